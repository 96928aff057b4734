// A site of several users: whatever one user's program makes in the site's folders, another
// user's program uses, whatever umask the maker had and whether it was killed. Each row starts
// user A's real program (or the library routine the program runs, in a child process of its
// own) as that user with the row's umask, then user B's, as setpriv starts them; the test
// runs as root, as CI runs it.

#include "AnswerFile.h"
#include "BuildTree.h"
#include "CallForwardSettings.h"
#include "CallHopLog.h"
#include "Clock.h"
#include "Database.h"
#include "DataFolder.h"
#include "DatabaseUpdate.h"
#include "ForwardDialler.h"
#include "GatewayFiles.h"
#include "LocatorLog.h"
#include "MailTransport.h"
#include "RequestHandler.h"
#include "ScriptedPrompt.h"
#include "SiteUser.h"
#include "SharedFolderFiles.h"
#include "Shutdown.h"
#include "SwitchLog.h"
#include "TestDataDir.h"
#include "UpdateFixture.h"
#include "UpdateMarker.h"
#include "UpdateProgress.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The users of the site: each has a group of its own and is a member of the site's group.
constexpr uid_t UserA = 53201;
constexpr uid_t UserB = 53202;
constexpr uid_t UserC = 53203;
// This is handed to runAs as an extra group; a user's primary group has the same number as the
// user. A file one of them makes therefore gets a private group, unless the folder hands down its
// own or the program sets it.
constexpr gid_t SiteGroup = 53100;

// Reservation 11 matches the digits of S0000011.REQ, the name the request is written under.
const QByteArray Forward = "[CHECKIN]\r\nReservation=11\r\nUser Name=KOWALSKI, PIOTR\r\n"
                           "User Extension=4111\r\nDesk Extension=4101\r\nSCPW=5150\r\n";

QString program(const QString &name)
{
    return BuildTree::program(name);
}

// --- The child's modes: what a user's program does, run as that user -------------------

void say(const QString &text)
{
    // Standard output is a pipe here, so it is buffered in full. Without the flush a parent
    // waiting for a line would not see it, and a killed child would lose it.
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Both calls return 0 at once and reach no telephone switch, so the answering pass runs through to
// its files, which are what the rows look at.
class Dialler : public ForwardDialler
{
public:
    int forward(const QString &, const QString &, const QString &) override { return 0; }
    int cancel(const QString &, const QString &) override { return 0; }
};

// What a booking does to a database: a write.
int writeDatabase(const QString &path)
{
    // A reason for failure goes to standard output, because the parent collects it and shows it as
    // the message of the failing check.
    Result<std::unique_ptr<Database>> db = Database::open(path);
    if (!db) {
        say(QStringLiteral("cannot open: ") + db.reason());
        return 1;
    }
    const std::unique_ptr<Database> open = db.take();
    // Setting user_version changes the database's header and needs no table, so the same write
    // serves DKR.MDB and DKRLOG.MDB whatever they hold. SQLite must be able to write the file for
    // it, and the folder too where it keeps a rollback journal.
    if (const Result<DbChange> written = open->execute(QStringLiteral("PRAGMA user_version = 7")); !written) {
        say(QStringLiteral("cannot write: ") + written.reason());
        return 1;
    }
    return 0;
}

// dbmigrate's run, answering its final box; stopped for good at `stopAt` when given.
int migrate(const QString &dir, const QString &stopAt)
{
    // The run meets one message, which the script answers with OK, so no person is needed at the
    // prompt.
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update"));
    NoProgress progress;
    DatabaseUpdate update(dir, QString(), progress, prompt);
    // The hook is told the name of every step it is called for. Without a second argument stopAt
    // is empty, matches no named step, and the update runs to its end.
    update.setStepHook([&](const QString &reached) {
        if (reached != stopAt)
            return;
        // The parent waits for this "at:" before it kills the process, so it has to be printed
        // before the endless sleep starts.
        say(QStringLiteral("at:") + reached);
        // Returning or exiting would let destructors tidy up. Sleeping keeps the update halfway
        // through its work until the kill, which runs no clean-up at all.
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    const DatabaseUpdate::UpdateReport report = update.run();
    say(QStringLiteral("message:") + report.message);
    // The way the update ended becomes the exit code, and the parent compares it with the same
    // enumeration. An exit code carries eight bits, so the values must stay within 0 to 255.
    return int(report.end);
}

// Runs one mode and gives its exit code: 0 for done, 1 for a failure, 2 for a mode it does not
// know, except that --dbmigrate gives the update's end as a number. The first argument picks the
// mode and those after it are its operands.
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QStringList args = app.arguments().mid(2);
    // An argument that was not given reads as an empty string and not as an error, which is how
    // --dbmigrate goes without its stopping step.
    const auto arg = [&](int i) { return args.value(i); };
    if (mode == QLatin1String("--write-database"))
        return writeDatabase(arg(0));
    if (mode == QLatin1String("--dbmigrate"))
        return migrate(arg(0), arg(1));
    if (mode == QLatin1String("--write-exchange")) // a request, or a copy of an answer
        return WriteWholeFile(arg(0), arg(1).toUtf8()) ? 0 : 1;
    if (mode == QLatin1String("--answer")) {
        // As callhopc's pass: in the folder judged for it.
        Result<DataFolder> folder = JudgeGatewayFolder(arg(0), SiteFolder::OnRefusal::GoesOn);
        if (!folder) {
            say(folder.reason());
            return 1;
        }
        // Log and handler both work on the folder named in the argument. The handler is given the
        // judged folder before it answers anything, and a refused folder has already ended the
        // mode with 1.
        CallHopLog log(arg(0), Clock::instance());
        RequestHandler handler(CallForwardSettings(), arg(0), log, Clock::instance());
        handler.workIn(*folder);
        Dialler dialler;
        handler.answerClaims();
        handler.answerRequests(dialler);
        return 0;
    }
    if (mode == QLatin1String("--read")) { // as the answer pass and the kiosk read a file
        // The limit is 1 << 20, or 1,048,576 bytes, and a symbolic link at the name is to be
        // refused and not followed.
        const BoundedRead read = ReadBoundedFile(arg(0), 1 << 20, LinkAtName::Refuse);
        if (read.status != BoundedRead::Read) {
            say(QStringLiteral("cannot read: ") + read.error);
            return 1;
        }
        return 0;
    }
    if (mode == QLatin1String("--call-back")) {
        // The notes are printed before the result is looked at, so the parent also sees them when
        // nothing was claimed.
        SettleWatch watch;
        QStringList notes;
        const Result<std::optional<Telephony::AnswerFile>> claimed =
            Telephony::AnswerFile::claimNext(arg(0), QStringLiteral("1-line1"), watch, Clock::instance().instant(), &notes);
        for (const QString &note : std::as_const(notes))
            say(note);
        // There are two ways to have no answer: the claim itself failed, or it worked and found
        // nothing to take. Both count as failure here, since the row has put an answer in the
        // folder.
        if (!claimed || !claimed->has_value())
            return 1;
        say(QStringLiteral("claimed ") + (*claimed)->name());
        return (*claimed)->dispose() ? 0 : 1;
    }
    if (mode == QLatin1String("--switch-log")) {
        // The three log modes end with 0 whether or not the line reached the file. Their rows
        // therefore look for "cannot be written" in the output and read the log itself.
        SwitchLog(arg(0)).append(arg(1), Clock::instance().now());
        return 0;
    }
    if (mode == QLatin1String("--callhop-log")) {
        CallHopLog(arg(0), Clock::instance()).PostMessage(arg(1));
        return 0;
    }
    if (mode == QLatin1String("--locator-log")) {
        LocatorLog(arg(0), arg(1)).write(arg(2));
        return 0;
    }
    if (mode == QLatin1String("--outbox")) {
        QString path;
        if (const Outcome written = MailTransport::writeToOutbox(arg(0), "Subject: booked\r\n\r\nDesk 5\r\n", &path);
            !written) {
            say(written.reason());
            return 1;
        }
        // The row finds the message by this line: it looks for "wrote " and takes the rest of the
        // line as the path, so the wording and the line end are part of an agreement with it.
        say(QStringLiteral("wrote ") + path);
        return 0;
    }
    // A picture that cannot be opened and one that cannot be decoded both give a null image, so
    // exit code 0 means the user could read it and it was whole.
    if (mode == QLatin1String("--load-picture")) // as the kiosk loads a level
        return QImage(arg(0)).isNull() ? 1 : 0;
    return 2;
}

} // namespace

// Every row gets a new root folder from init, so no file, owner or mode is carried from one row to
// the next. The helpers here start a program as a user and judge what it left; the test functions
// decide who runs what, and in which order.
class tst_SiteUsers : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // Set by each test function and not by init, so file() and makeDatabase() may be called only
    // after that.
    QString m_site;

    QString file(const QString &name) const { return QDir(m_site).filePath(name); }
    QString home(uid_t user) const { return m_root->filePath(QStringLiteral("home-%1").arg(user)); }

    // `command` run as `user` (a member of the site's group) with `mask` as its umask; its
    // exit code (-2 when killed), what it printed to *output. With `stopLine`, the program is
    // killed once it has printed that line.
    int runAs(uid_t user, int mask, const QStringList &command, QByteArray *output = nullptr,
              const QByteArray &stopLine = QByteArray()) const
    {
        QProcess child;
        // The environment starts as root's. HOME and the settings folder are moved to the user's
        // own home, and root's runtime folder is dropped, because a program running as another
        // user could not use them.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home(user));
        // The offscreen platform lets a program that draws, such as dkfloors, run where there is
        // no display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home(user));
        // Error output is joined to standard output, so checks on *output also see what a program
        // complains of there.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The user's number is passed twice, as user and as primary group, and the site's group
        // comes after it. Access to the site's files thus rests on membership, as it does for real
        // users.
        SiteUser::startProgram(child, user, user, SiteGroup, mode_t(mask), command.first(), command.mid(1), environment);
        QByteArray said;
        if (!stopLine.isEmpty()) {
            // The loop ends when the line has come, when the program falls silent for 60 seconds
            // or when it ends. The kill follows in every case, so the caller has to check for -2
            // to know that the program was still running when it was stopped.
            while (!said.contains(stopLine) && child.waitForReadyRead(60000))
                said += child.readAll();
            child.kill();
        }
        const bool ended = child.waitForFinished(120000);
        // Output that arrived between the last read and the end of the process is still waiting in
        // the pipe buffer and is collected here.
        said += child.readAll();
        if (output)
            *output = said;
        // A failed wait, such as a program still running after two minutes, gives -1. This keeps
        // it apart from the exit codes and from the -2 of a killed program.
        if (!ended) {
            child.kill();
            child.waitForFinished();
            return -1;
        }
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    }
    // The test starts its own executable again; main sees the leading mode and goes to childMain.
    QStringList self(const QStringList &arguments) const
    {
        return QStringList{QCoreApplication::applicationFilePath()} + arguments;
    }
    // Looks at the name itself and not at what a link points to. The mask 07777 keeps the
    // set-group-id and sticky bits beside the permissions; a missing file gives -1.
    int modeOf(const QString &path) const
    {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
    gid_t groupOf(const QString &path) const
    {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_gid : gid_t(-1);
    }
    // The file is the site's: its group is the site's, which may read and write it.
    void checkSites(const QString &path) const
    {
        // The group is compared first for a reason: a missing file has mode -1, and -1 & 0660 is
        // 0660, which would pass. Its group of gid_t(-1) does not. A failed comparison returns
        // from this helper alone, so the row is marked failed but its function goes on.
        QCOMPARE(groupOf(path), SiteGroup);
        // Other bits are left out of account: 0664 & 0660 is 0660 and passes, while 0640 gives
        // 0640 and fails because the group may not write.
        QCOMPARE(modeOf(path) & 0660, 0660);
    }
    // The same for a file that names people: others get nothing, whatever the maker's umask.
    void checkPeoples(const QString &path) const
    {
        checkSites(path);
        // The last octal digit is what everybody else may do: 0660 & 07 is 0, but 0664 & 07 is 4
        // and fails.
        QCOMPARE(modeOf(path) & 07, 0);
    }
    // A database of the current design made by root, as the site's administrator leaves it.
    void makeDatabase(const QString &name) const
    {
        // Two names are in use, DKR.MDB and DKRBASE.MDB. Any name but the first makes the
        // template, so a third would leave the owner change below without its file.
        if (name == QLatin1String("DKR.MDB"))
            QVERIFY(UpdateFixture::makeOldDatabase(m_site));
        else
            QVERIFY(UpdateFixture::makeTemplate(m_site));
        // UserC owns the database, so UserA and UserB reach it through the group and not as
        // owners.
        QCOMPARE(::chown(QFile::encodeName(file(name)).constData(), UserC, SiteGroup), 0);
        QCOMPARE(::chmod(QFile::encodeName(file(name)).constData(), 0660), 0);
    }

private slots:
    void init();
    void aFileOfOneUserServesAnother_data();
    void aFileOfOneUserServesAnother();
    void aMarkerOfAMemberRemovesNothing_data();
    void aMarkerOfAMemberRemovesNothing();
};

// Runs before every row. A failure here keeps the test function from running for that row, so the
// rows may count on the users and homes being there.
void tst_SiteUsers::init()
{
    // Starting programs as other users and giving files away both need root. Failing, and not
    // skipping, keeps a run without root from looking like a pass.
    if (::geteuid() != 0)
        QFAIL("the users of a site are made by root: run this test as root, as CI does");
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // QTemporaryDir makes its folder for its maker alone, here root. Without 0755 the users could
    // not pass through it to the site or to their homes.
    QCOMPARE(::chmod(QFile::encodeName(m_root->path()).constData(), 0755), 0);
    for (const uid_t user : {UserA, UserB, UserC}) {
        QVERIFY(SiteUser::giveEntry(user, user, SiteGroup)); // members by the user database
        QVERIFY(QDir().mkpath(home(user)));
        QCOMPARE(::chown(QFile::encodeName(home(user)).constData(), user, user), 0);
    }
}

// Makes 28 rows: eleven kinds of file under two umasks, and six special cases. The first column
// picks the branch of the test function, so a new value there needs a branch too.
void tst_SiteUsers::aFileOfOneUserServesAnother_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("umask");   // the maker's
    QTest::addColumn<bool>("killed"); // the maker was killed
    QTest::addColumn<bool>("setgid"); // the folder hands its group down itself
    // A file asked for as 0666 comes out as 0644 under umask 022 and as 0600 under 077. Neither
    // gives the group 0660, so a program that leaves the mode to the umask fails under both.
    for (const int mask : {022, 077}) {
        const char *m = mask == 022 ? "022" : "077";
        QTest::addRow("DKRLOG.MDB of dkschema, umask %s", m) << "dkrlog" << mask << false << true;
        QTest::addRow("DKR.MDB of dbmigrate, umask %s", m) << "migrated" << mask << false << true;
        QTest::addRow("DBMIGRATE.RUN and dbmigrate.LOG of a killed dbmigrate, umask %s: undone", m)
            << "undo" << mask << true << true;
        QTest::addRow("a request of pbxlink, umask %s: answered, collected", m) << "gateway" << mask << false << true;
        QTest::addRow("a copy of an answer, umask %s: called back", m) << "copy" << mask << false << true;
        QTest::addRow("Switch.Log, umask %s: rotated by B, written by A", m) << "switchlog" << mask << false << true;
        QTest::addRow("CALLHOP.LOG, umask %s", m) << "callhoplog" << mask << false << true;
        QTest::addRow("wherabout.Log, umask %s: rotated by B, written by A", m) << "locatorlog" << mask << false << true;
        QTest::addRow("an outbox message, umask %s", m) << "outbox" << mask << false << true;
        QTest::addRow("a level picture of dkfloors, umask %s", m) << "picture" << mask << false << true;
        QTest::addRow("a level picture of dkfloors in a folder it makes, umask %s", m)
            << "picture, new folder" << mask << false << true;
    }
    // Without the set-group-id bit a new file gets its maker's primary group, so these rows pass
    // if the program itself gives the file to the site's group.
    QTest::newRow("DKRLOG.MDB of dkschema, umask 077, a folder that is not set-group-id")
        << "dkrlog" << 077 << false << false;
    QTest::newRow("an outbox message, umask 077, a folder that is not set-group-id") << "outbox" << 077 << false << false;
    QTest::newRow("a request of pbxlink, umask 077, a folder that is not set-group-id")
        << "gateway" << 077 << false << false;
    QTest::newRow("a request left for its maker alone, answered by its maker: the answer is the site's")
        << "own request" << 077 << false << true;
    // The same closed log has two outcomes. Here an unfinished update must still be undone; in the
    // next row nothing has begun, so the update stops before it changes anything.
    QTest::newRow("dbmigrate.LOG that B may not write, of a killed dbmigrate: undone all the same")
        << "undo, closed log" << 077 << true << true;
    QTest::newRow("dbmigrate.LOG that B may not write: an update stops") << "update, closed log" << 077 << false << true;
}

void tst_SiteUsers::aFileOfOneUserServesAnother()
{
    QFETCH(QString, what);
    QFETCH(int, umask);
    QFETCH(bool, killed);
    QFETCH(bool, setgid);
    m_site = m_root->filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(m_site));
    QCOMPARE(::chown(QFile::encodeName(m_site).constData(), UserC, SiteGroup), 0);
    // Others get no access to the folder, so membership of the group is the one way in for UserA
    // and UserB. The leading 2 makes new files take the folder's group.
    QCOMPARE(::chmod(QFile::encodeName(m_site).constData(), setgid ? 02770 : 0770), 0);
    QByteArray said;

    if (what == QLatin1String("dkrlog")) {
        QVERIFY2(runAs(UserA, umask, {program(QStringLiteral("dkschema")), m_site}, &said) == 0, said.constData());
        checkSites(file(QStringLiteral("DKRLOG.MDB")));
        checkSites(file(QStringLiteral("DKR.MDB")));
        // Beside the look at group and mode, B makes a real write, which also shows that the
        // folder and the files SQLite needs there let B work.
        QVERIFY2(runAs(UserB, 022, self({"--write-database", file(QStringLiteral("DKRLOG.MDB"))}), &said) == 0,
                 said.constData());
        QVERIFY2(runAs(UserB, 022, self({"--write-database", file(QStringLiteral("DKR.MDB"))}), &said) == 0,
                 said.constData());
    } else if (what == QLatin1String("migrated")) {
        makeDatabase(QStringLiteral("DKR.MDB"));
        makeDatabase(QStringLiteral("DKRBASE.MDB"));
        const int end = runAs(UserA, umask, self({"--dbmigrate", m_site}), &said);
        // The child's exit code is the update's end, so anything but Complete shows here with all
        // that the program printed.
        QVERIFY2(end == int(DatabaseUpdate::UpdateEnd::Complete), said.constData());
        // The new database takes the old one's owner's group and mode, whoever ran the update.
        QCOMPARE(modeOf(file(QStringLiteral("DKR.MDB"))), 0660);
        QCOMPARE(groupOf(file(QStringLiteral("DKR.MDB"))), SiteGroup);
        checkSites(file(QStringLiteral("dbmigrate.LOG")));
        QVERIFY2(runAs(UserB, 022, self({"--write-database", file(QStringLiteral("DKR.MDB"))}), &said) == 0,
                 said.constData());
    } else if (what.startsWith(QLatin1String("undo"))) {
        makeDatabase(QStringLiteral("DKR.MDB"));
        makeDatabase(QStringLiteral("DKRBASE.MDB"));
        // The column says what the row is about; the killing itself comes from the stop step and
        // the "at:" line passed below.
        QVERIFY(killed);
        // The update halts at the step "Template In Place", says so and is killed there, which
        // gives -2. An update that ended by itself would give another number and fail the row.
        QCOMPARE(runAs(UserA, umask, self({"--dbmigrate", m_site, "Template In Place"}), &said, "at:"), -2);
        // The marker and the backup left behind are what the next run needs to undo the update.
        // They are checked first, so that the undoing is not tested on a folder with nothing to
        // undo.
        QVERIFY2(QFileInfo::exists(file(QStringLiteral("DBMIGRATE.RUN"))), said.constData());
        QVERIFY(QFileInfo::exists(file(QStringLiteral("DKR.BAK"))));
        checkSites(file(QStringLiteral("DBMIGRATE.RUN")));
        checkSites(file(QStringLiteral("dbmigrate.LOG")));
        // The log still belongs to UserA, so 0600 shuts out UserB although the group is right.
        if (what.endsWith(QLatin1String("closed log")))
            QCOMPARE(::chmod(QFile::encodeName(file(QStringLiteral("dbmigrate.LOG"))).constData(), 0600), 0);
        QByteArray undone;
        // The same command without a stop step. It has to end as Recovered and not as Complete:
        // this run puts the old state back and does not go on to update.
        const int end = runAs(UserB, 022, self({"--dbmigrate", m_site}), &undone);
        QVERIFY2(end == int(DatabaseUpdate::UpdateEnd::Recovered), undone.constData());
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("DBMIGRATE.RUN"))));
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("DKR.BAK"))));
        // A third user writes to the database, since one that served just the user who undid the
        // update would not be the site's.
        QVERIFY2(runAs(UserC, 022, self({"--write-database", file(QStringLiteral("DKR.MDB"))}), &said) == 0,
                 said.constData());
        if (what.endsWith(QLatin1String("closed log"))) {
            // Its own log, which the final box names, holds the run.
            const QString own = QDir(home(UserB)).filePath(QStringLiteral("dbmigrate.LOG"));
            QVERIFY2(undone.contains(("See " + own).toUtf8()), undone.constData());
            // And standard error names the site's log and why it could not be written.
            QVERIFY2(undone.contains("dbmigrate.LOG cannot be written (Permission denied)"), undone.constData());
            QFile ownLog(own);
            QVERIFY(ownLog.open(QIODevice::ReadOnly));
            QVERIFY(ownLog.readAll().contains("Interrupted Data Update Undone"));
        } else {
            QFile log(file(QStringLiteral("dbmigrate.LOG")));
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(log.readAll().contains("Interrupted Data Update Undone"));
        }
    } else if (what == QLatin1String("update, closed log")) {
        makeDatabase(QStringLiteral("DKR.MDB"));
        makeDatabase(QStringLiteral("DKRBASE.MDB"));
        // The unnamed QFile is destroyed at the end of the statement, which closes it and leaves
        // an empty log for the owner and mode to be set on.
        QVERIFY(QFile(file(QStringLiteral("dbmigrate.LOG"))).open(QIODevice::WriteOnly));
        QCOMPARE(::chown(QFile::encodeName(file(QStringLiteral("dbmigrate.LOG"))).constData(), UserA, SiteGroup), 0);
        QCOMPARE(::chmod(QFile::encodeName(file(QStringLiteral("dbmigrate.LOG"))).constData(), 0600), 0);
        const int end = runAs(UserB, umask, self({"--dbmigrate", m_site}), &said);
        QVERIFY2(end == int(DatabaseUpdate::UpdateEnd::Stopped), said.constData());
        QVERIFY2(said.contains("dbmigrate.LOG cannot be written (Permission denied). Nothing was changed."), said.constData());
        // With no backup in the folder, the update stopped before it made its copy of DKR.MDB.
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("DKR.BAK"))));
    } else if (what == QLatin1String("gateway") || what == QLatin1String("own request")) {
        const QString request = file(QStringLiteral("S0000011.REQ"));
        QVERIFY2(runAs(UserA, umask, self({"--write-exchange", request, QString::fromUtf8(Forward)}), &said) == 0,
                 said.constData());
        checkSites(request);
        // As an older version left it: its maker alone may read it, and its maker answers it.
        const bool own = what == QLatin1String("own request");
        // The mode is narrowed after checkSites has passed on it. Only UserA, its owner, can then
        // read it besides root, which is why UserA answers in this row.
        if (own)
            QCOMPARE(::chmod(QFile::encodeName(request).constData(), 0600), 0);
        // The request is dated back, so that a fresh time of change cannot be why the answering
        // pass leaves it alone.
        QVERIFY(TestDataDir::setModified(request, TestDataDir::longAgo()));
        // The answering user has umask 077 in both kinds of row, so the answer would be closed to
        // the group if its mode were left to the umask.
        QVERIFY2(runAs(own ? UserA : UserB, 077, self({"--answer", m_site}), &said) == 0, said.constData());
        const QString answer = file(QStringLiteral("S0000011.ans"));
        QVERIFY2(QFileInfo::exists(answer), qPrintable(QDir(m_site).entryList().join(QLatin1Char(' '))));
        checkSites(answer);
        // UserC made neither the request nor the answer, so this read succeeds through the group.
        QVERIFY2(runAs(UserC, 077, self({"--read", answer}), &said) == 0, said.constData());
    } else if (what == QLatin1String("copy")) {
        const QString copy = file(QStringLiteral("S0000011.ANS"));
        QVERIFY2(runAs(UserA, umask,
                       self({"--write-exchange", copy, "[CHECKIN]\r\nUser Extension=11\r\nDesk Extension=1\r\nResult=OK\r\n"}),
                       &said)
                     == 0,
                 said.constData());
        checkSites(copy);
        QVERIFY(TestDataDir::setModified(copy, TestDataDir::longAgo()));
        // Calling back takes more than reading: B must claim a file that A made and then dispose
        // of it, and either failure gives exit code 1.
        QVERIFY2(runAs(UserB, 077, self({"--call-back", m_site}), &said) == 0, said.constData());
        QVERIFY2(said.contains("claimed S0000011.ANS"), said.constData());
    } else if (what == QLatin1String("switchlog")) {
        // A's line alone fills the log past its size; B's next line moves it aside.
        const QString big(SwitchLog::RotateAbove, QLatin1Char('x'));
        QVERIFY(runAs(UserA, umask, self({"--switch-log", m_site, big})) == 0);
        checkPeoples(file(QStringLiteral("Switch.Log")));
        // B moves aside a file that A owns, which Linux allows by write access to the folder. The
        // new Switch.Log is then B's, and A has to be able to add to it below.
        QVERIFY(runAs(UserB, umask, self({"--switch-log", m_site, "from B"})) == 0);
        QVERIFY(QFileInfo::exists(file(QStringLiteral("Switch2.log"))));
        checkPeoples(file(QStringLiteral("Switch.Log")));
        QVERIFY2(runAs(UserA, umask, self({"--switch-log", m_site, "from A"}), &said) == 0, said.constData());
        QVERIFY2(!said.contains("cannot be written"), said.constData());
        QFile log(file(QStringLiteral("Switch.Log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // Starting with B's line shows that the long line went away with the old file. The line
        // end before A's text shows that A added to B's file and did not replace it.
        QVERIFY2(text.startsWith("from B ") && text.contains("\r\nfrom A "), text.constData());
    } else if (what == QLatin1String("callhoplog")) {
        QVERIFY(runAs(UserA, umask, self({"--callhop-log", m_site, "from A"})) == 0);
        checkPeoples(file(QStringLiteral("CALLHOP.LOG")));
        QVERIFY2(runAs(UserB, umask, self({"--callhop-log", m_site, "from B"}), &said) == 0, said.constData());
        QVERIFY2(!said.contains("cannot be written"), said.constData());
        QFile log(file(QStringLiteral("CALLHOP.LOG")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // A's line must still stand before B's, as the line end in front of the text shows.
        QVERIFY(log.readAll().contains("\r\nfrom B "));
    } else if (what == QLatin1String("locatorlog")) {
        const QString path = file(QStringLiteral("wherabout.Log"));
        const QString rotated = file(QStringLiteral("wherabout2.Log"));
        // A's line holds MaxBytes characters by itself, so the file is at its limit before B
        // writes and B's line has to rotate it.
        const QString big(LocatorLog::MaxBytes, QLatin1Char('x'));
        QVERIFY(runAs(UserA, umask, self({"--locator-log", path, rotated, big})) == 0);
        checkPeoples(path);
        QVERIFY(runAs(UserB, umask, self({"--locator-log", path, rotated, "from B"})) == 0);
        QVERIFY(QFileInfo::exists(rotated));
        checkPeoples(path);
        QVERIFY2(runAs(UserA, umask, self({"--locator-log", path, rotated, "from A"}), &said) == 0, said.constData());
        QVERIFY2(!said.contains("cannot be written"), said.constData());
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.startsWith("from B ") && text.contains("\r\nfrom A "), text.constData());
    } else if (what == QLatin1String("outbox")) {
        QVERIFY2(runAs(UserA, umask, self({"--outbox", m_site}), &said) == 0, said.constData());
        const qsizetype at = said.indexOf("wrote ");
        QVERIFY2(at >= 0, said.constData());
        // The 6 is the length of "wrote ". Other output may stand before or after it, so the path
        // is cut out up to the next line end.
        const QString message = QString::fromUtf8(said.mid(at + 6).split('\n').first());
        checkSites(message);
        QVERIFY2(runAs(UserB, 077, self({"--read", message}), &said) == 0, said.constData());
    } else if (what == QLatin1String("picture")) {
        // The databases are made with the harmless umask 022, so the row's umask bears on dkfloors
        // and its picture alone.
        QVERIFY2(runAs(UserA, 022, {program(QStringLiteral("dkschema")), m_site}, &said) == 0, said.constData());
        const QString pictures = file(QStringLiteral("levels"));
        QVERIFY(QDir().mkpath(pictures));
        QCOMPARE(::chown(QFile::encodeName(pictures).constData(), UserC, SiteGroup), 0);
        QCOMPARE(::chmod(QFile::encodeName(pictures).constData(), 02770), 0);
        QVERIFY2(runAs(UserA, umask, {program(QStringLiteral("dkfloors")), m_site, pictures}, &said) == 0, said.constData());
        const QString level = QDir(pictures).filePath(QStringLiteral("Level1.png"));
        checkSites(level);
        QVERIFY2(runAs(UserB, 077, self({"--load-picture", level}), &said) == 0, said.constData());
    } else if (what == QLatin1String("picture, new folder")) {
        // The folder is the site's as the pictures in it are: another member enters it.
        QVERIFY2(runAs(UserA, 022, {program(QStringLiteral("dkschema")), m_site}, &said) == 0, said.constData());
        // The folder is not made here, so dkfloors has to make it and give it the right group and
        // mode.
        const QString pictures = file(QStringLiteral("floors"));
        QVERIFY2(runAs(UserA, umask, {program(QStringLiteral("dkfloors")), m_site, pictures}, &said) == 0, said.constData());
        QCOMPARE(groupOf(pictures), SiteGroup);
        // The mask includes the set-group-id bit: a folder of 0770 gives 0770 and fails, since
        // files added later would not take the site's group from it.
        QCOMPARE(modeOf(pictures) & 02770, 02770);
        const QString level = QDir(pictures).filePath(QStringLiteral("Level1.png"));
        checkSites(level);
        QVERIFY2(runAs(UserB, 077, self({"--load-picture", level}), &said) == 0, said.constData());
    } else {
        // A row whose first column matches no branch fails here and does not pass without having
        // tested anything.
        QFAIL("no such row");
    }
}

namespace {

// What a file is: where it lies on the disk and a digest of its bytes.
QByteArray fileIdentity(const QString &path)
{
    // Both halves are needed: the inode number changes when another file with the same bytes takes
    // the name, and the digest changes when the same file is written to.
    struct stat info;
    QFile file(path);
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !file.open(QIODevice::ReadOnly))
        return "<missing>";
    return QByteArray::number(quint64(info.st_ino)) + ' '
           + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// dbmigrate's run in this process, as the user a SiteUser child has become: its message.
int migrateHere(const QString &dir)
{
    // There is no step hook here, because this update is not stopped halfway; its end and its
    // message go back to the test through the exit code and the output.
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update"));
    NoProgress progress;
    DatabaseUpdate update(dir, QString(), progress, prompt);
    const DatabaseUpdate::UpdateReport report = update.run();
    say(QStringLiteral("message:") + report.message);
    return int(report.end);
}

} // namespace

void tst_SiteUsers::aMarkerOfAMemberRemovesNothing_data()
{
    QTest::addColumn<QString>("marker"); // what the member puts at DBMIGRATE.RUN
    QTest::addColumn<QString>("told");
    // The folder is refused before any marker is looked at.
    const QString refused = QStringLiteral("may not be used: it has the sticky bit");
    // Both markers must lead to the same refusal. An empty file and a record that fits the real
    // files differ in what they claim, which must not matter in a folder that is refused.
    QTest::newRow("touched") << "touch" << refused;
    QTest::newRow("a record naming DKR.MDB and DKR.BAK as they are") << "record" << refused;
}

// A site's folder made sticky: a member who may not remove DKR.MDB may still make a file
// beside it. The marker they make holds the programs, but another member's dbmigrate refuses
// the folder, naming it and the remedy, and takes nothing away: DKR.MDB, with everything
// booked since the last update, stays.
void tst_SiteUsers::aMarkerOfAMemberRemovesNothing()
{
    QFETCH(QString, marker);
    QFETCH(QString, told);
    // These numbers differ from those init enters in the user database. Their membership comes
    // from the SiteGroup argument of SiteUser::run.
    constexpr uid_t Owner = 53101;
    constexpr uid_t Runner = 53102;
    constexpr uid_t Member = 53103;
    m_site = m_root->filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(m_site));
    QCOMPARE(::chown(QFile::encodeName(m_site).constData(), Owner, SiteGroup), 0);
    // The folder is not sticky yet, since the owner's update has to run to its end before the
    // folder is changed.
    QCOMPARE(::chmod(QFile::encodeName(m_site).constData(), 02770), 0);
    QVERIFY(UpdateFixture::makeOldDatabase(m_site));
    QVERIFY(UpdateFixture::makeTemplate(m_site));
    for (const QString &name : {QStringLiteral("DKR.MDB"), QStringLiteral("DKRBASE.MDB")}) {
        QCOMPARE(::chown(QFile::encodeName(file(name)).constData(), Owner, SiteGroup), 0);
        QCOMPARE(::chmod(QFile::encodeName(file(name)).constData(), 0660), 0);
    }
    // A copy is made so that the functions below can capture the path by value, without reaching
    // through the test object.
    const QString site = m_site;
    int code = -1;
    // The owner's update, run to its end, and a booking since.
    QByteArray said = SiteUser::run(
        Owner, Owner, SiteGroup, 022, [site] { return migrateHere(site); }, &code);
    QVERIFY2(code == int(DatabaseUpdate::UpdateEnd::Complete), said.constData());
    const QString mdb = file(QStringLiteral("DKR.MDB"));
    const QString bak = file(QStringLiteral("DKR.BAK"));
    said = SiteUser::run(
        Owner, Owner, SiteGroup, 022, [mdb] { return writeDatabase(mdb); }, &code);
    QVERIFY2(code == 0, said.constData());
    // Taken after the booking, so putting back the backup or an earlier state of DKR.MDB would
    // show as a difference.
    const QByteArray database = fileIdentity(mdb);
    const QByteArray backup = fileIdentity(bak);
    // 03770 is 02770 with the sticky bit 01000 added: members can still make files, but a file may
    // be removed or renamed only by its owner, the folder's owner or root.
    QCOMPARE(::chmod(QFile::encodeName(m_site).constData(), 03770), 0);

    // The member may not remove DKR.MDB, but puts a marker beside it.
    said = SiteUser::run(
        Member, Member, SiteGroup, 022, [mdb, site, marker] {
            // The attempt must fail with EPERM, which shows that the sticky bit is at work.
            // Success, or another error such as a missing file, means the scene is not the one to
            // be tested.
            if (::unlink(QFile::encodeName(mdb).constData()) == 0 || errno != EPERM) {
                say(QStringLiteral("the member could remove DKR.MDB"));
                return 1;
            }
            QByteArray text;
            if (marker == QLatin1String("record")) {
                // The record is made from the two files as they stand now, so it agrees with the
                // folder in every detail. For the touched marker the text stays empty and the
                // write of 0 bytes matches its size of 0.
                const Result<UpdateMarker::Identity> now = UpdateMarker::identify(mdb);
                const Result<UpdateMarker::Identity> kept = UpdateMarker::identify(QDir(site).filePath(QStringLiteral("DKR.BAK")));
                if (!now || !kept)
                    return 1;
                text = "[Update]\r\nBackup=" + kept->text() + "\r\nDatabase=" + now->text() + "\r\n";
            }
            // NewOnly fails if the name is taken, so this also shows that the owner's finished
            // update left no marker behind.
            QFile planted(QDir(site).filePath(QStringLiteral("DBMIGRATE.RUN")));
            return planted.open(QIODevice::NewOnly) && planted.write(text) == text.size() ? 0 : 1;
        },
        &code);
    QVERIFY2(code == 0, said.constData());

    // Another member runs dbmigrate, as the programs' message says to.
    said = SiteUser::run(
        Runner, Runner, SiteGroup, 022, [site] { return migrateHere(site); }, &code);
    QVERIFY2(code == int(DatabaseUpdate::UpdateEnd::Stopped), said.constData());
    QVERIFY2(said.contains(told.toUtf8()), said.constData());
    // The message has to name the folder and give the command that clears the sticky bit, so that
    // the person running the update knows what to change.
    QVERIFY2(said.contains(("The data folder " + m_site + " may not be used").toUtf8()), said.constData());
    QVERIFY2(said.contains(("chmod -t " + m_site).toUtf8()), said.constData());
    QVERIFY2(said.contains("Nothing was changed"), said.constData());
    // Compared with what was noted before the marker was put down: neither file may have been
    // replaced or written to by the refused run.
    QCOMPARE(fileIdentity(mdb), database);
    QCOMPARE(fileIdentity(bak), backup);
    QVERIFY(QFileInfo::exists(file(QStringLiteral("DBMIGRATE.RUN"))));
}

// One executable plays both parts: the test itself, and the program started as a user of the site.
int main(int argc, char **argv)
{
    // A mode such as --read goes to childMain. A bare --, a word with three dashes, one with an
    // equals sign and Qt Test's options with a single dash, such as -v1, go to the test. Ruling
    // out the bare -- first means there is a third character to look at.
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0 && std::strcmp(argv[1], "--") != 0
        && QByteArray(argv[1]).at(2) != '-' && !QByteArray(argv[1]).contains('='))
        return childMain(argc, argv);
    // Made after the choice above, because childMain makes an application object of its own and a
    // process may have just one.
    QCoreApplication app(argc, argv);
    tst_SiteUsers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_siteusers.moc"
