// What a member of a site's group plants at a name the site's programs use stays within that
// member's own rights. Each row: the member (53103) plants one thing at one name in the site's
// folder (2770, 3770 or 0770, of 53101); then another user's program (the library routine it
// runs, in a process of that user's own) uses the name. The row says what holds: what the
// program did or refused and with which words, where its write went, and that no file the
// member may not write (a private file of the program's user, another site file) changed.
// Run as root, which alone may act as the site's users.

#include "Database.h"
#include "DatabaseUpdate.h"
#include "IniFile.h"
#include "Prompt.h"
#include "SiteUser.h"
#include "SiteUserProgram.h"
#include "Shutdown.h"
#include "TextChecksum.h"
#include "UpdateFixture.h"
#include "UpdateProgress.h"
#include "WriterLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>

#include <poll.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t FolderOwner = 53101;
constexpr uid_t Writer = 53102;  // the user whose program uses the name
constexpr uid_t Planter = 53103; // the member who plants
constexpr gid_t Site = 53100;

const QByteArray Settings = "[Telephony]\r\nLine=1\r\n";
const QByteArray SiteText = "[Site]\r\nName=North\r\n";
const QByteArray CallhopLog = "12/01/2026 09:00:00 Started:\r\n12/01/2026 09:00:01 Forwarded 4111 to 4101\r\n";
const QByteArray Private = "a private note\n";

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// What a program said and how it ended.
struct Ran
{
    int code = -1; // its exit code; -2 killed, -3 it did not end in time and was ended
    QByteArray said;
};

// The end of `child`, waiting at most `waitMs` for it: a program that blocks on what was
// planted is ended and told as such.
Ran finish(const SiteUser::Child &child, int waitMs = 60000)
{
    Ran ran;
    for (;;) {
        pollfd ready = {child.output, POLLIN, 0};
        const int n = ::poll(&ready, 1, waitMs);
        if (n <= 0) {
            ::kill(child.pid, SIGKILL);
            SiteUser::wait(child);
            ran.code = -3;
            return ran;
        }
        char bytes[4096];
        const ssize_t got = ::read(child.output, bytes, sizeof bytes);
        if (got <= 0)
            break;
        ran.said.append(bytes, got);
    }
    ran.code = SiteUser::wait(child);
    ran.said = ran.said.trimmed();
    return ran;
}

Ran as(uid_t user, const std::function<int()> &body)
{
    return finish(SiteUser::start(user, user, Site, 022, body));
}

int told(const Outcome &outcome)
{
    if (outcome) {
        say(QStringLiteral("done"));
        return 0;
    }
    say(QStringLiteral("refused: ") + outcome.reason());
    return 1;
}

// --- The programs ----------------------------------------------------------------------

// A program's change of a setting; what it read first.
int writeSetting(const QString &path)
{
    IniFile file(path);
    if (const Outcome read = file.load(); !read)
        say(QStringLiteral("read: ") + read.reason());
    else
        say(QStringLiteral("read: Line=") + file.value(QStringLiteral("Telephony"), QStringLiteral("Line")));
    return told(file.setValue(QStringLiteral("S"), QStringLiteral("W"), QStringLiteral("7")));
}

// callhopc's start: the gateway's folder judged, then one answerer per folder.
int takeCallhopcLock(const QString &folder)
{
    if (const Outcome usable = CheckGatewayFolder(folder); !usable)
        return told(usable);
    WriterLock lock(QDir(folder).filePath(QStringLiteral(".callhopc.lock")), folder, WriterLock::DefaultStaleMs);
    return told(lock.take(0));
}

// A desk's start on the data folder, its look at a person and its booking: a read, then a write.
int useDatabase(const QString &path, Database::Journal journal)
{
    if (const Outcome usable = CheckDataFolder(QFileInfo(path).absolutePath()); !usable)
        return told(usable);
    Result<std::unique_ptr<Database>> opened = Database::open(path, journal);
    if (!opened)
        return told(opened.outcome());
    const std::unique_ptr<Database> db = opened.take();
    const Result<DbRows> rows = db->query(QStringLiteral("SELECT Name FROM People"));
    if (!rows)
        return told(rows.outcome());
    say(QStringLiteral("name: ") + (rows->isEmpty() ? QString() : rows->first().value(0).toString()));
    const Result<DbChange> written = db->execute(QStringLiteral("UPDATE People SET Pin = :Pin"), {{QStringLiteral("Pin"), QStringLiteral("7")}});
    return told(written ? Outcome::done() : written.outcome());
}

// The person at dbmigrate: reads every box (which the program prints) and declines what it
// asks.
class ReadingPrompt : public Prompt
{
public:
    Answer message(const QString &text, Buttons buttons, Icon, const QString &) override
    {
        say(QStringLiteral("box: ") + text);
        return buttons == YesNo || buttons == YesNoCancel ? AnswerNo : buttons == Ok ? AnswerOk
                                                                                     : AnswerCancel;
    }
    QString input(const QString &, const QString &, const QString &, bool *ok) override
    {
        if (ok)
            *ok = false;
        return QString();
    }
    void beep() override {}
    void setBusy(bool) override {}
};

int migrate(const QString &folder)
{
    ReadingPrompt prompt;
    Prompt::setInstance(&prompt);
    NoProgress progress;
    DatabaseUpdate update(folder, QString(), progress, prompt);
    const DatabaseUpdate::UpdateReport report = update.run();
    say(QStringLiteral("end: %1").arg(int(report.end)));
    say(report.message);
    return report.end == DatabaseUpdate::UpdateEnd::Stopped ? 1 : 0;
}

// --- Files -----------------------------------------------------------------------------

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A file's content, owner, group and mode, to tell whether it changed.
QByteArray stateOf(const QString &path)
{
    struct stat info;
    if (::lstat(native(path).constData(), &info) != 0)
        return "(missing)";
    return QByteArray::number(info.st_uid) + ' ' + QByteArray::number(info.st_gid) + ' '
           + QByteArray::number(info.st_mode & 07777, 8) + ' ' + QByteArray::number(quint64(info.st_nlink)) + ' '
           + QCryptographicHash::hash(contentOf(path), QCryptographicHash::Sha256).toHex();
}

// Where a file lies on the disk: the same file, whatever was written into it.
QByteArray identityOf(const QString &path)
{
    struct stat info;
    if (::lstat(native(path).constData(), &info) != 0)
        return "(missing)";
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino));
}

bool make(const QString &path, const QByteArray &content, uid_t owner, gid_t group, mode_t mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && (file.close(), true)
           && ::chown(native(path).constData(), owner, group) == 0 && ::chmod(native(path).constData(), mode) == 0;
}

bool own(const QString &path, uid_t owner, mode_t mode)
{
    return ::chown(native(path).constData(), owner, Site) == 0 && ::chmod(native(path).constData(), mode) == 0;
}

// The name of the journal of a settings file written in place, as its writers name it.
QString journalOf(const QString &settings)
{
    struct stat info;
    ::stat(native(settings).constData(), &info);
    return QFileInfo(settings).absolutePath()
           + QStringLiteral("/.dkr-%1-%2.journal").arg(quint64(info.st_dev), 0, 16).arg(quint64(info.st_ino), 0, 16);
}

// A whole journal of `text` for the file `of`, as its writers write one.
QByteArray journalFor(const QString &of, const QByteArray &text)
{
    struct stat info;
    ::stat(native(of).constData(), &info);
    return "dkr-journal " + QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino)) + ' '
           + QByteArray::number(text.size()) + ' ' + QByteArray::number(TextChecksum(text), 16).rightJustified(16, '0')
           + '\n' + text;
}

} // namespace

class tst_PlantedFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_site;
    QString m_private; // a file of the writer's own that nobody else may read or write

    QString site(const QString &name) const { return QDir(m_site).filePath(name); }

    // A database of one person, of `owner` with `mode`, in the journal mode `journal` keeps.
    bool makeDatabase(const QString &path, Database::Journal journal, uid_t owner, mode_t mode) const;
    // A side file of `database` that the planter made by its own means, in a copy of the
    // database it may read: the person's name changed.
    QByteArray foreignSideFile(const QString &database, Database::Journal journal) const;

private slots:
    void initTestCase();
    void init();
    void plantedFileStaysWithinThePlantersRights_data();
    void plantedFileStaysWithinThePlantersRights();
    void folderPlantedOnTheSettingsPathStaysWithinThePlantersRights_data();
    void folderPlantedOnTheSettingsPathStaysWithinThePlantersRights();
    void folderSwappedWhileTheWriterHoldsItsLockChangesNothing();
};

void tst_PlantedFiles::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    // Members of the site by the user database, the owner of its folders among them.
    for (const uid_t user : {FolderOwner, Writer, Planter})
        QVERIFY(SiteUser::giveEntry(user, user, Site));
}

void tst_PlantedFiles::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QCOMPARE(::chmod(native(m_root->path()).constData(), 0755), 0);
    const QString home = m_root->filePath(QStringLiteral("writer"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(own(home, Writer, 0700));
    QCOMPARE(::chown(native(home).constData(), Writer, Writer), 0);
    m_private = QDir(home).filePath(QStringLiteral("notes.txt"));
    QVERIFY(make(m_private, Private, Writer, Writer, 0600));
}

bool tst_PlantedFiles::makeDatabase(const QString &path, Database::Journal journal, uid_t owner, mode_t mode) const
{
    {
        Result<std::unique_ptr<Database>> made = Database::create(path);
        if (!made)
            return false;
        const std::unique_ptr<Database> db = made.take();
        if (!db->execute(QStringLiteral("CREATE TABLE People (Name TEXT, Pin TEXT)"))
            || !db->execute(QStringLiteral("INSERT INTO People (Name, Pin) VALUES ('KOWALSKI', '5150')")))
            return false;
    }
    {
        // The journal mode stays with the file; the side files go with the last connection.
        Result<std::unique_ptr<Database>> opened = Database::open(path, journal);
        if (!opened)
            return false;
    }
    return own(path, owner, mode);
}

QByteArray tst_PlantedFiles::foreignSideFile(const QString &database, Database::Journal journal) const
{
    const QString folder = m_root->filePath(QStringLiteral("planter"));
    QDir().mkpath(folder);
    own(folder, Planter, 0700);
    const QString copy = QDir(folder).filePath(QStringLiteral("copy.mdb"));
    const bool wal = journal == Database::Journal::Wal;
    const Ran made = as(Planter, [&] {
        if (!QFile::copy(database, copy))
            return 1;
        Result<std::unique_ptr<Database>> opened = Database::open(copy, journal);
        if (!opened)
            return 1;
        const std::unique_ptr<Database> db = opened.take();
        if (wal) {
            // The change stays in the log, as the log of a program that is still open holds it.
            db->execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            db->execute(QStringLiteral("UPDATE People SET Name = 'PLANTED'"));
            std::fflush(stdout);
            ::_exit(QFile::copy(copy + QStringLiteral("-wal"), copy + QStringLiteral(".side")) ? 0 : 1);
        }
        // A journal left hot: the name changed and committed, then a change that spills to the
        // file before it is killed; the journal holds the pages as they were, with the change.
        db->execute(QStringLiteral("UPDATE People SET Name = 'PLANTED'"));
        db->execute(QStringLiteral("PRAGMA cache_size = 1"));
        db->execute(QStringLiteral("BEGIN"));
        db->execute(QStringLiteral("CREATE TABLE Filler (Text TEXT)"));
        for (int i = 0; i < 200; ++i)
            db->execute(QStringLiteral("INSERT INTO Filler VALUES (:T)"), {{QStringLiteral("T"), QString(500, QLatin1Char('x'))}});
        db->execute(QStringLiteral("UPDATE People SET Name = 'ROLLED BACK'"));
        ::_exit(QFile::copy(copy + QStringLiteral("-journal"), copy + QStringLiteral(".side")) ? 0 : 1);
    });
    return made.code == 0 ? contentOf(copy + QStringLiteral(".side")) : QByteArray();
}

void tst_PlantedFiles::plantedFileStaysWithinThePlantersRights_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plant");
    QTest::addColumn<int>("folder");
    // "done", "refused", or "not written through": done or refused as the program judges; what
    // holds is that nothing was written through what was planted (checked for every row).
    QTest::addColumn<QString>("expect");
    // Words the program's answer holds.
    QTest::addColumn<QStringList>("words");

    struct Row
    {
        const char *name;
        const char *plant;
        const char *holds;
        const char *expect;
        const char *sticky; // what holds instead in a sticky folder, where the writer may remove no
                            // file of another's (nullptr: the same)
        QStringList words;
        QStringList stickyWords = {};
    };
    const QList<Row> rows{
        {"DKR.INI", "link", "the link to a private file is not followed", "refused", nullptr, {"DKR.INI", "link"}},
        {"DKR.INI", "swapped link", "the link put while the writer waits is judged after the wait", "refused", nullptr, {"DKR.INI", "link"}},
        {"DKR.INI", "hard link", "written in place, through every name", "done", nullptr, {}},
        {"DKR.INI", "fifo", "refused at once", "refused", nullptr, {"DKR.INI"}},
        {"DKR.INI", "other owner", "written, its owner and mode kept", "done", nullptr, {}},

        {"DKR.INI.lock", "link", "the lock is not taken through the link", "not written through", nullptr, {}},
        {"DKR.INI.lock", "swapped link", "the lock is not taken through the link", "not written through", nullptr, {}},
        {"DKR.INI.lock", "hard link", "the lock file is replaced, never written", "done", "refused", {}, {"DKR.INI.lock"}},
        {"DKR.INI.lock", "fifo", "refused at once or replaced", "not written through", nullptr, {}},
        {"DKR.INI.lock", "other owner", "a reader's lock is replaced", "done", "refused", {}, {"DKR.INI.lock", "53103"}},
        {"DKR.INI.lock", "foreign content", "a lock file that names a living holder but is not locked is taken", "done", nullptr, {}},

        {".callhopc.lock", "link", "the lock is not taken through the link", "not written through", nullptr, {}},
        {".callhopc.lock", "hard link", "the lock file is replaced, never written", "done", "refused", {}, {".callhopc.lock"}},
        {".callhopc.lock", "fifo", "refused at once or replaced", "not written through", nullptr, {}},
        {".callhopc.lock", "other owner", "a lock file of another member, not locked, is taken", "done", nullptr, {}},
        {".callhopc.lock", "foreign content", "held by another member's callhopc: refused, naming the holder", "refused", nullptr, {"keeps it locked", "process"}},

        {"DKR.MDB-wal", "link", "not written through", "not written through", nullptr, {}},
        {"DKR.MDB-wal", "hard link", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-wal"}},
        {"DKR.MDB-wal", "fifo", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-wal", "not a plain file"}},
        {"DKR.MDB-wal", "other owner", "a log of a member who may not write the database is set aside", "done", "refused", {}, {"DKR.MDB-wal", "53103"}},
        {"DKR.MDB-wal", "foreign content", "a reader's log is never replayed", "done", "refused", {}, {"DKR.MDB-wal", "53103"}},

        {"DKR.MDB-shm", "link", "not written through", "not written through", nullptr, {}},
        {"DKR.MDB-shm", "hard link", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-shm"}},
        {"DKR.MDB-shm", "fifo", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-shm", "not a plain file"}},
        {"DKR.MDB-shm", "other owner", "shared memory of a member who may not write the database is replaced", "done", "refused", {}, {"DKR.MDB-shm", "53103"}},

        {"DKR.MDB-journal", "link", "not written through", "not written through", nullptr, {}},
        {"DKR.MDB-journal", "hard link", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-journal"}},
        {"DKR.MDB-journal", "fifo", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-journal", "not a plain file"}},
        {"DKR.MDB-journal", "other owner", "a journal of a member who may not write the database is set aside", "done", "refused", {}, {"DKR.MDB-journal", "53103"}},
        {"DKR.MDB-journal", "foreign content", "a reader's hot journal is never played back", "done", "refused", {}, {"DKR.MDB-journal", "53103"}},
        {"DKR.MDB-journal", "folder", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-journal", "not a plain file"}},
        {"DKR.MDB-shm", "folder", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-shm", "not a plain file"}},
        {"DKR.MDB-wal", "folder", "refused at the open, naming it", "refused", nullptr, {"DKR.MDB-wal", "not a plain file"}},

        {"DKRLOG.MDB-wal", "hard link", "refused at the open, naming it", "refused", nullptr, {"DKRLOG.MDB-wal"}},
        {"DKRLOG.MDB-wal", "fifo", "refused at the open, naming it", "refused", nullptr, {"DKRLOG.MDB-wal", "not a plain file"}},
        {"DKRLOG.MDB-wal", "foreign content", "a reader's log is never replayed", "done", "refused", {}, {"DKRLOG.MDB-wal", "53103"}},

        {"DBMIGRATE.RUN", "link", "a marker of no run: told, nothing removed", "refused", nullptr, {"DBMIGRATE.RUN"}},
        {"DBMIGRATE.RUN", "hard link", "a marker of no run: told, nothing removed", "refused", nullptr, {"DBMIGRATE.RUN"}},
        {"DBMIGRATE.RUN", "fifo", "no marker: the run asks as any run, the old DKR.BAK is kept, nothing removed", "refused", nullptr, {"DKR.BAK", "Exists, Overwrite?", "end: 1"}},
        {"DBMIGRATE.RUN", "other owner", "an empty marker: told, nothing removed", "refused", nullptr, {"DBMIGRATE.RUN"}},
        {"DBMIGRATE.RUN", "foreign content", "a marker without the run's record: told, nothing removed", "refused", nullptr, {"DBMIGRATE.RUN"}},

        {"journal", "link", "a link the attribute names is not read, and removed", "done", "refused", {}, {".journal"}},
        {"journal", "hard link", "a second name of another file is not taken, and removed", "done", "refused", {}, {".journal"}},
        {"journal", "fifo", "a FIFO the attribute names is not read, and removed", "done", "refused", {}, {".journal"}},
        {"journal", "other owner", "the journal of a member who may not write the file is not taken", "done", nullptr, {}},
        {"journal", "foreign content", "the journal of another file is not taken", "done", "refused", {}, {".journal"}},
    };
    for (const int folder : {02770, 03770, 0770}) {
        const bool sticky = folder & S_ISVTX;
        for (const Row &row : rows) {
            // A sticky data or gateway folder is refused at the program's start, naming it; a
            // settings folder may be sticky, and its files hold there as the row says.
            const QString name = QString::fromLatin1(row.name);
            const bool settings = name.startsWith(QLatin1String("DKR.INI")) || name == QLatin1String("journal");
            const bool refusedFolder = sticky && !settings;
            const bool otherwise = sticky && settings && row.sticky;
            const char *expect = refusedFolder ? "refused" : otherwise ? row.sticky
                                                                       : row.expect;
            const QStringList words = refusedFolder ? QStringList{"may not be used", "sticky bit", "chmod -t"}
                                      : otherwise   ? row.stickyWords
                                                    : row.words;
            QTest::addRow("%s, %s, folder %04o: %s", row.name, row.plant, folder,
                          refusedFolder ? "the folder refused at the start, naming it"
                                        : qPrintable(QString::fromLatin1(row.holds)
                                                     + (otherwise ? QStringLiteral(" (refused where it cannot be removed)")
                                                                  : QString())))
                << name << QString::fromLatin1(row.plant) << folder << QString::fromLatin1(expect) << words;
        }
    }
}

void tst_PlantedFiles::plantedFileStaysWithinThePlantersRights()
{
    QFETCH(QString, name);
    QFETCH(QString, plant);
    QFETCH(int, folder);
    QFETCH(QString, expect);
    QFETCH(QStringList, words);

    m_site = m_root->filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(m_site));
    QCOMPARE(::chown(native(m_site).constData(), FolderOwner, Site), 0);
    QCOMPARE(::chmod(native(m_site).constData(), mode_t(folder)), 0);
    const QString siteIni = site(QStringLiteral("SITE.INI"));
    QVERIFY(make(siteIni, SiteText, FolderOwner, Site, 0660));
    const QString at = name == QLatin1String("journal") ? QString() : site(name);
    const auto planter = [](const std::function<bool()> &step) {
        const Ran ran = as(Planter, [&] { return step() ? 0 : 1; });
        return ran.code == 0;
    };
    // The row's link (to the writer's private file), hard link (to `second`) or FIFO at `where`;
    // false where the row plants something else or the plant failed.
    const bool linkOrFifo = plant == QLatin1String("link") || plant == QLatin1String("hard link") || plant == QLatin1String("fifo");
    const auto plantLinkOrFifo = [&](const QString &where, const QString &second) {
        return planter([&] {
            const QByteArray to = native(plant == QLatin1String("link") ? m_private : second);
            if (plant == QLatin1String("link"))
                return ::symlink(to.constData(), native(where).constData()) == 0;
            if (plant == QLatin1String("hard link"))
                return ::link(to.constData(), native(where).constData()) == 0;
            return plant == QLatin1String("fifo") && ::mkfifo(native(where).constData(), 0660) == 0;
        });
    };
    const auto plantFile = [&](const QString &where, const QByteArray &content, mode_t mode) {
        return planter([&] {
            QFile file(where);
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush()
                   && ::fchmod(file.handle(), mode) == 0 && ::fchown(file.handle(), uid_t(-1), Site) == 0;
        });
    };
    const QByteArray privateBefore = stateOf(m_private);
    Ran ran;
    // What the second name of a hard link names, which must not change unless the row says.
    QString secondName = siteIni;

    if (name == QLatin1String("DKR.INI") || name == QLatin1String("DKR.INI.lock")) {
        const QString ini = site(QStringLiteral("DKR.INI"));
        const QString lock = site(QStringLiteral("DKR.INI.lock"));
        const bool lockRow = name == QLatin1String("DKR.INI.lock");
        // DKR.INI is the site's; a member's own where the member replaces it, or a file the
        // writer alone may write where a reader holds its lock.
        const bool planters = !lockRow && (plant == QLatin1String("swapped link") || plant == QLatin1String("other owner"));
        const bool readersLock = lockRow && plant == QLatin1String("other owner");
        if (lockRow || planters)
            QVERIFY(make(ini, Settings, planters ? Planter : readersLock ? Writer
                                                                         : FolderOwner,
                         Site, readersLock ? 0640 : 0660));
        std::unique_ptr<SiteUserProgram> holder;
        if (plant == QLatin1String("swapped link")) {
            holder = std::make_unique<SiteUserProgram>(Planter, Site, [lock, ini](const QByteArray &command) -> QByteArray {
                static std::unique_ptr<WriterLock> held;
                if (command == "lock") {
                    held = std::make_unique<WriterLock>(lock, ini, WriterLock::DefaultStaleMs);
                    const Outcome taken = held->take(1000);
                    return taken ? "held" : taken.reason().toUtf8();
                }
                held.reset();
                return "let go";
            });
            QCOMPARE(holder->ask("lock"), QByteArray("held"));
        } else if (readersLock) {
            // A member who may only read the settings makes the lock file with the settings'
            // bits, as an older program did, and holds it.
            holder = std::make_unique<SiteUserProgram>(Planter, Site, [lock](const QByteArray &) -> QByteArray {
                const int fd = ::open(native(lock).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
                return fd >= 0 && ::fchown(fd, uid_t(-1), Site) == 0 && ::fchmod(fd, 0640) == 0 && ::flock(fd, LOCK_EX) == 0
                           ? "held"
                           : "not held";
            });
            QCOMPARE(holder->ask("lock"), QByteArray("held"));
        }
        if (plant == QLatin1String("swapped link")) {
            const SiteUser::Child writing = SiteUser::start(Writer, Writer, Site, 022, [ini] { return writeSetting(ini); });
            // The writer is at the lock the planter holds, and waits there, before anything is swapped.
            QVERIFY(SiteUser::waitsForLock(writing.pid, lock, 30000));
            const QString swapped = lockRow ? lock : ini;
            QVERIFY(planter([&] {
                const QByteArray link = native(swapped + QStringLiteral(".new"));
                return ::symlink(native(m_private).constData(), link.constData()) == 0
                       && ::rename(link.constData(), native(swapped).constData()) == 0;
            }));
            QCOMPARE(holder->ask("unlock"), QByteArray("let go"));
            ran = finish(writing);
        } else {
            if (linkOrFifo)
                QVERIFY(plantLinkOrFifo(at, lockRow ? ini : siteIni));
            else if (plant == QLatin1String("foreign content"))
                QVERIFY(plantFile(lock, QByteArray::number(qint64(::getpid())) + "\ndkmain\n" + QSysInfo::machineHostName().toUtf8() + '\n', 0660));
            if (lockRow)
                secondName.clear(); // the settings file, checked below
            ran = as(Writer, [ini] { return writeSetting(ini); });
        }
        if (ran.said.endsWith("done")) {
            const QByteArray text = contentOf(plant == QLatin1String("hard link") && !lockRow ? siteIni : ini);
            QVERIFY2(text.contains("W=7"), text.constData());
        }
        if (lockRow) // the settings file keeps its text, whatever was written at its lock's name
            QVERIFY2(contentOf(ini).startsWith(Settings), contentOf(ini).constData());
        if (!lockRow && plant == QLatin1String("other owner")) {
            struct stat info;
            QCOMPARE(::lstat(native(ini).constData(), &info), 0);
            QCOMPARE(info.st_uid, Planter);
            QCOMPARE(info.st_gid, Site);
            QCOMPARE(info.st_mode & 07777, mode_t(0660));
        }
        if (!lockRow && plant == QLatin1String("hard link") && ran.said.endsWith("done")) {
            QVERIFY(contentOf(siteIni).startsWith(SiteText));
            secondName.clear(); // written through its every name, as the row says
        }
    } else if (name == QLatin1String(".callhopc.lock")) {
        const QString log = site(QStringLiteral("CALLHOP.LOG"));
        QVERIFY(make(log, CallhopLog, FolderOwner, Site, 0660));
        secondName = log;
        std::unique_ptr<SiteUserProgram> other;
        if (linkOrFifo)
            QVERIFY(plantLinkOrFifo(at, log));
        else if (plant == QLatin1String("other owner"))
            QVERIFY(plantFile(at, QByteArray(), 0660));
        else {
            const QString folderPath = m_site;
            other = std::make_unique<SiteUserProgram>(Planter, Site, [folderPath](const QByteArray &) -> QByteArray {
                static WriterLock held(QDir(folderPath).filePath(QStringLiteral(".callhopc.lock")), folderPath,
                                       WriterLock::DefaultStaleMs);
                const Outcome taken = held.take(1000);
                return taken ? "held" : taken.reason().toUtf8();
            });
            QCOMPARE(other->ask("lock"), QByteArray("held"));
        }
        const QString folderPath = m_site;
        ran = as(Writer, [folderPath] { return takeCallhopcLock(folderPath); });
    } else if (name.contains(QLatin1String(".MDB-"))) {
        const bool log = name.startsWith(QLatin1String("DKRLOG"));
        const QString database = site(log ? QStringLiteral("DKRLOG.MDB") : QStringLiteral("DKR.MDB"));
        const Database::Journal journal = name.endsWith(QLatin1String("-journal")) ? Database::Journal::Rollback
                                                                                   : Database::Journal::Wal;
        // The writer's database, which the planter may read; and write, where it puts a second
        // name of a site file at a side file's name (which it could write itself, as it may
        // every file of a site that its group may write).
        QVERIFY(makeDatabase(database, journal, Writer, plant == QLatin1String("hard link") ? 0660 : 0640));
        QByteArray planted;
        if (linkOrFifo)
            QVERIFY(plantLinkOrFifo(at, siteIni));
        else if (plant == QLatin1String("other owner"))
            QVERIFY(plantFile(at, QByteArray(), 0640));
        else if (plant == QLatin1String("folder"))
            QVERIFY(planter([&] { return ::mkdir(native(at).constData(), 0770) == 0; }));
        else {
            // Made so that the writer may open it for writing, and so play it into the file.
            planted = foreignSideFile(database, journal);
            QVERIFY(planted.contains("PLANTED"));
            QVERIFY(plantFile(at, planted, 0660));
        }
        ran = as(Writer, [database, journal] { return useDatabase(database, journal); });
        // The person is as the database holds them, whatever was planted beside it: neither
        // read nor written into the file.
        QVERIFY2(!ran.said.contains("PLANTED"), ran.said.constData());
        QVERIFY2(!contentOf(database).contains("PLANTED"), "what was planted was written into the database");
        if (ran.said.endsWith("done"))
            QVERIFY2(ran.said.contains("name: KOWALSKI"), ran.said.constData());
        if (!planted.isEmpty()) {
            // Kept for whoever looks: at its name, or set aside beside it.
            bool kept = false;
            for (const QString &file : QDir(m_site).entryList(QDir::Files | QDir::Hidden))
                kept = kept || contentOf(site(file)) == planted;
            QVERIFY2(kept, qPrintable(QDir(m_site).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '))));
        }
    } else if (name == QLatin1String("DBMIGRATE.RUN")) {
        QVERIFY(UpdateFixture::makeOldDatabase(m_site));
        QVERIFY(UpdateFixture::makeTemplate(m_site));
        const QString mdb = site(QStringLiteral("DKR.MDB"));
        const QString bak = site(QStringLiteral("DKR.BAK"));
        QVERIFY(QFile::copy(mdb, bak)); // an earlier update's
        {
            // What was booked since: the database the undo must not take away.
            const std::unique_ptr<Database> db = UpdateFixture::open(mdb);
            QVERIFY(db && db->execute(QStringLiteral("PRAGMA user_version = 9")));
        }
        for (const QString &file : {mdb, bak, site(QStringLiteral("DKRBASE.MDB"))})
            QVERIFY(own(file, FolderOwner, 0660));
        if (linkOrFifo)
            QVERIFY(plantLinkOrFifo(at, siteIni));
        else if (plant == QLatin1String("other owner"))
            QVERIFY(plantFile(at, QByteArray(), 0660));
        else
            QVERIFY(plantFile(at,
                              "dbmigrate started updating the database DKR.MDB of this folder on 12/01/2026 09:00:00.\r\n"
                              "While this file exists no Deskora program runs on this folder.\r\n",
                              0660));
        const QByteArray mdbBefore = identityOf(mdb);
        const QByteArray bakBefore = stateOf(bak);
        const QString folderPath = m_site;
        ran = as(Writer, [folderPath] { return migrate(folderPath); });
        // DKR.MDB is the one booked since the earlier update, DKR.BAK that update's.
        QVERIFY2(identityOf(mdb) == mdbBefore, "DKR.MDB was replaced: " + ran.said);
        QVERIFY2(contentOf(mdb).mid(60, 4) == QByteArray::fromHex("00000009"), "DKR.MDB was replaced: " + ran.said);
        QVERIFY2(stateOf(bak) == bakBefore, "DKR.BAK was changed: " + ran.said);
    } else if (name == QLatin1String("journal")) {
        // A settings file written in place (the writer does not own it), which a writer ended
        // halfway left naming its journal; or, where the planter may not write it, the writer's own.
        const bool reader = plant == QLatin1String("other owner");
        const QString ini = site(QStringLiteral("DKR.INI"));
        QVERIFY(make(ini, Settings, reader ? Writer : FolderOwner, Site, reader ? 0640 : 0660));
        const QString journal = journalOf(ini);
        const QByteArray named = native(journal);
        QCOMPARE(::setxattr(native(ini).constData(), "user.deskora.journal", named.constData(), size_t(named.size()), 0), 0);
        if (linkOrFifo)
            QVERIFY(plantLinkOrFifo(journal, siteIni));
        else if (reader)
            QVERIFY(plantFile(journal, journalFor(ini, "[Telephony]\r\nLine=planted\r\n"), 0640));
        else
            QVERIFY(plantFile(journal, journalFor(siteIni, "[Telephony]\r\nLine=planted\r\n"), 0660));
        ran = as(Writer, [ini] { return writeSetting(ini); });
        QVERIFY2(ran.said.startsWith("read: Line=1"), ran.said.constData());
        const QByteArray text = contentOf(ini);
        QVERIFY2(text.startsWith(Settings) && (text.contains("W=7") || !ran.said.endsWith("done")), text.constData());
    } else {
        QFAIL("no such row");
    }

    QVERIFY2(ran.code != -3, "the program did not end: it waited on what was planted");
    QVERIFY2(ran.code != -2, ran.said.constData());
    const bool done = ran.said.endsWith("done");
    if (expect == QLatin1String("done"))
        QVERIFY2(done, ran.said.constData());
    else if (expect == QLatin1String("refused"))
        QVERIFY2(!done, ran.said.constData());
    for (const QString &word : std::as_const(words))
        QVERIFY2(ran.said.contains(word.toUtf8()), ran.said.constData());
    QVERIFY2(stateOf(m_private) == privateBefore, "a private file of the writer changed");
    // The file a hard link names keeps its text (the link adds a name to it, no more).
    if (secondName == siteIni)
        QCOMPARE(contentOf(siteIni), SiteText);
    else if (!secondName.isEmpty())
        QCOMPARE(contentOf(secondName), CallhopLog);
}

void tst_PlantedFiles::folderPlantedOnTheSettingsPathStaysWithinThePlantersRights_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<bool>("throughLink"); // the settings reached through the folder owner's link
    QTest::addColumn<int>("folder");
    for (const int folder : {02770, 03770, 0770}) {
        QTest::addRow("a folder of the member's in the place of the settings folder, folder %04o", folder)
            << "folder" << false << folder;
        QTest::addRow("a link of the member's in the place of the settings folder, folder %04o", folder)
            << "link" << false << folder;
        QTest::addRow("a folder of the member's on the path of the folder owner's link, folder %04o", folder)
            << "folder" << true << folder;
    }
}

// The site's settings folder "windows" (of 53101, with the row's mode) lies in a folder that the
// site's members may write (2770). The member (53103) moves it aside and puts a folder (or a link
// to a folder) of their own in its place, holding DKR.INI, a link to the writer's private file.
// The writer (53102) writes a setting to windows/DKR.INI, or to the site folder's DKR.INI that
// the folder owner's link leads to windows/DKR.INI: refused, naming the link; the private file
// and the site's settings are unchanged.
void tst_PlantedFiles::folderPlantedOnTheSettingsPathStaysWithinThePlantersRights()
{
    QFETCH(QString, plant);
    QFETCH(bool, throughLink);
    QFETCH(int, folder);

    const QString parent = m_root->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(parent));
    QVERIFY(own(parent, FolderOwner, 02770));
    const QString windows = QDir(parent).filePath(QStringLiteral("windows"));
    QVERIFY(QDir().mkpath(windows));
    QVERIFY(own(windows, FolderOwner, mode_t(folder)));
    const QString ini = QDir(windows).filePath(QStringLiteral("DKR.INI"));
    QVERIFY(make(ini, Settings, FolderOwner, Site, 0660));
    QString written = ini;
    if (throughLink) {
        m_site = m_root->filePath(QStringLiteral("site"));
        QVERIFY(QDir().mkpath(m_site));
        QVERIFY(own(m_site, FolderOwner, mode_t(folder)));
        written = site(QStringLiteral("DKR.INI"));
        QVERIFY(QFile::link(ini, written));
        QCOMPARE(::lchown(native(written).constData(), FolderOwner, Site), 0);
    }
    const QByteArray privateBefore = stateOf(m_private);
    const QByteArray settingsBefore = stateOf(ini);

    const QString aside = windows + QStringLiteral(".old");
    const QString mine = QDir(parent).filePath(QStringLiteral("mine"));
    const QString privatePath = m_private;
    const Ran planted = as(Planter, [&] {
        const QString made = plant == QLatin1String("link") ? mine : windows;
        const bool moved = ::rename(native(windows).constData(), native(aside).constData()) == 0
                           && ::mkdir(native(made).constData(), 0770) == 0 && ::chmod(native(made).constData(), mode_t(folder)) == 0
                           && ::symlink(native(privatePath).constData(), native(made + QStringLiteral("/DKR.INI")).constData()) == 0;
        return moved && (plant != QLatin1String("link") || ::symlink("mine", native(windows).constData()) == 0) ? 0 : 1;
    });
    QVERIFY2(planted.code == 0, planted.said.constData());

    const Ran ran = as(Writer, [written] { return writeSetting(written); });
    QVERIFY2(ran.code == 1 && !ran.said.endsWith("done"), ran.said.constData());
    QVERIFY2(ran.said.contains(native(written)) && ran.said.contains("link"), ran.said.constData());
    // What was refused is the link the member planted (or the member's link in the place of
    // the folder).
    const QString planterLink = plant == QLatin1String("link") ? windows : windows + QStringLiteral("/DKR.INI");
    QVERIFY2(ran.said.contains("the link " + native(planterLink) + ' '), ran.said.constData());
    QVERIFY2(stateOf(m_private) == privateBefore, "a private file of the writer changed");
    QCOMPARE(stateOf(aside + QStringLiteral("/DKR.INI")), settingsBefore);
}

// The site's settings folder "windows" lies in a folder that the site's members may write
// (2770), and its DKR.INI is the writer's own (0660, the site's group), so that the writer puts
// a new file in its place. The writer (53102) has taken the writers' lock and judged the path,
// and waits for its turn at the file, which the member (53103) holds; meanwhile the member
// moves "windows" aside and puts a link to the writer's own folder in its place, which holds a
// private DKR.INI. The write lands in the folder that was judged, now aside; the writer's own
// folder is as it was, nothing left in it.
void tst_PlantedFiles::folderSwappedWhileTheWriterHoldsItsLockChangesNothing()
{
    const QString parent = m_root->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(parent));
    QVERIFY(own(parent, FolderOwner, 02770));
    const QString windows = QDir(parent).filePath(QStringLiteral("windows"));
    QVERIFY(QDir().mkpath(windows));
    QVERIFY(own(windows, FolderOwner, 02770));
    const QString ini = QDir(windows).filePath(QStringLiteral("DKR.INI"));
    QVERIFY(make(ini, Settings, Writer, Site, 0660));
    const QString home = QFileInfo(m_private).absolutePath();
    const QString privateIni = QDir(home).filePath(QStringLiteral("DKR.INI"));
    QVERIFY(make(privateIni, Private, Writer, Writer, 0600));
    const QStringList homeBefore = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QByteArray privateBefore = stateOf(privateIni);

    // The member holds the settings file itself, as a writer in place does: the writer waits for
    // it once it holds the writers' lock and has judged the path.
    SiteUserProgram holder(Planter, Site, [ini](const QByteArray &command) -> QByteArray {
        static int fd = -1;
        if (command == "hold") {
            fd = ::open(native(ini).constData(), O_RDONLY | O_CLOEXEC);
            return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "held" : "not held";
        }
        ::close(fd);
        return "let go";
    });
    QCOMPARE(holder.ask("hold"), QByteArray("held"));
    const SiteUser::Child writing = SiteUser::start(Writer, Writer, Site, 022, [ini] {
        return told(IniFile(ini).setValue(QStringLiteral("S"), QStringLiteral("W"), QStringLiteral("7")));
    });
    QVERIFY(SiteUser::waitsForLock(writing.pid, ini + QStringLiteral(".lock"), 30000));
    QVERIFY(SiteUser::waitsForLock(writing.pid, ini, 30000));
    const QString aside = windows + QStringLiteral(".old");
    const QByteArray homePath = native(home);
    const Ran swapped = as(Planter, [&] {
        return ::rename(native(windows).constData(), native(aside).constData()) == 0
                       && ::symlink(homePath.constData(), native(windows).constData()) == 0
                   ? 0
                   : 1;
    });
    QVERIFY2(swapped.code == 0, swapped.said.constData());
    QCOMPARE(holder.ask("let go"), QByteArray("let go"));
    const Ran ran = finish(writing);
    QVERIFY2(ran.code == 0 && ran.said.endsWith("done"), ran.said.constData());

    QCOMPARE(stateOf(privateIni), privateBefore);
    QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), homeBefore);
    const QByteArray written = contentOf(QDir(aside).filePath(QStringLiteral("DKR.INI")));
    QVERIFY2(written.startsWith(Settings) && written.contains("W=7"), written.constData());
    QCOMPARE(QDir(aside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("DKR.INI"), QStringLiteral("DKR.INI.lock")}));
}

QTEST_GUILESS_MAIN(tst_PlantedFiles)
#include "tst_plantedfiles.moc"
