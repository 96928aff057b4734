#include "AtomicFile.h"
#include "ChildProcess.h"
#include "NativePath.h"
#include "RenameShimEnvironment.h"
#include "Replacement.h"
#include "SiteUser.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The child's mode: renames its first argument to its second without replacing and prints
// how that went.
constexpr char ChildRenameNew[] = "--rename-new";
// The child's mode: writes its second argument as the whole plain file at its first.
constexpr char ChildWrite[] = "--write";

int renameNewMain(char **argv)
{
    const Outcome renamed = Replacement::renameNew(argv[2], argv[3]);
    std::printf("%s\n", renamed ? "done" : renamed.isRefused() ? "refused"
                                                               : "failed");
    return 0;
}

int writeMain(char **argv)
{
    const Outcome written = AtomicFile::write(QFile::decodeName(argv[2]), argv[3], AtomicFile::Target::PlainFile);
    std::printf("%s\n", written ? "done" : "failed");
    return 0;
}
} // namespace

// Whole-file writes in folders others share: nothing is ever written through a link planted
// at the target's name or at a temporary name, and nothing is left behind.
class tst_AtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesAndReplaces();
    void plantedLinksAreNotWrittenThrough_data();
    void plantedLinksAreNotWrittenThrough();
    void everyLinkOnThePathIsJudged_data();
    void everyLinkOnThePathIsJudged();
    void plainFileAndNewFileRefuseWhatTheyMustNotReplace_data();
    void plainFileAndNewFileRefuseWhatTheyMustNotReplace();
    void keepsPermissionsOfTheReplacedFile_data();
    void keepsPermissionsOfTheReplacedFile();
    void leftTemporariesAreRemovedOnceNoWriterHoldsThem_data();
    void leftTemporariesAreRemovedOnceNoWriterHoldsThem();
    void oneFilesLeftoversAreLookedForOnlyAfterAWriterEnded();
    void writerPausedBeforeLockingItsTemporaryKeepsItsWork();
    void anotherUsersPassSparesALivingWritersTemporary_data();
    void anotherUsersPassSparesALivingWritersTemporary();
    void failureLeavesNothingBehind();
    void temporaryNamesAreFreshAndHidden();
    void copyToTemporaryCopiesWhole();
    void removeTemporariesTakesOnlyItsOwn();
    void createNewRefusesWhatIsThere();
    void renameNewNeverReplaces_data();
    void renameNewNeverReplaces();
    void renameNewEndedHalfwayIsFinishedByTheNextRename_data();
    void renameNewEndedHalfwayIsFinishedByTheNextRename();
    void renameNewKeepsAFileMovedOntoTheOldName();

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // Renames in a child program, as on a file system without a rename that refuses to
    // replace when `step` says so; what it printed.
    QByteArray renameNewInChild(const QString &from, const QString &to, const RenameShim::Step &step) const
    {
        QByteArray said;
        ChildProcess::runSelf({ChildRenameNew, from, to}, RenameShim::environment(step), &said);
        return said.trimmed();
    }
    static bool oneFile(const QString &a, const QString &b)
    {
        struct stat x;
        struct stat y;
        return ::lstat(QFile::encodeName(a).constData(), &x) == 0 && ::lstat(QFile::encodeName(b).constData(), &y) == 0
               && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    }
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The temporaries in the folder, by name.
    QStringList temporaries() const
    {
        return QDir(m_dir->path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    bool setAge(const QString &name, qint64 seconds) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadWrite)
               && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_AtomicFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_AtomicFile::writesAndReplaces()
{
    QVERIFY(AtomicFile::write(path("S0000001.REQ"), "first"));
    QCOMPARE(read(path("S0000001.REQ")), QByteArray("first"));
    QVERIFY(AtomicFile::write(path("S0000001.REQ"), "second, longer"));
    QCOMPARE(read(path("S0000001.REQ")), QByteArray("second, longer"));
    QVERIFY(AtomicFile::write(path("empty"), QByteArray()));
    QCOMPARE(QFileInfo(path("empty")).size(), 0);
    QCOMPARE(entries(), (QStringList{"S0000001.REQ", "empty"}));
}

void tst_AtomicFile::plantedLinksAreNotWrittenThrough_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::newRow("at the target's name") << "S0005078.REQ";
    QTest::newRow("at the old temporary name") << ".S0005078.REQ.tmp";
    QTest::newRow("at a guessed temporary name") << ".dkr-S0005078.REQ-aaaaaaaaaaaaaaaa.part";
}

void tst_AtomicFile::plantedLinksAreNotWrittenThrough()
{
    QFETCH(QString, linkName);
    const QString victim = path("DKR.MDB");
    QVERIFY(write(victim, "the database"));
    QVERIFY(QFile::link(victim, path(linkName)));
    // A dangling link too: it must not create the file it names.
    QVERIFY(QFile::link(path("nowhere"), path(".dkr-S0005078.REQ-zzzzzzzzzzzzzzzz.part")));

    const Outcome written = AtomicFile::write(path("S0005078.REQ"), "[CHECKIN]\r\n");
    QVERIFY2(written, qPrintable(written.reason()));
    QCOMPARE(read(victim), QByteArray("the database"));
    QVERIFY(!QFileInfo::exists(path("nowhere")));
    QVERIFY(!QFileInfo(path("S0005078.REQ")).isSymLink());
    QCOMPARE(read(path("S0005078.REQ")), QByteArray("[CHECKIN]\r\n"));
}

void tst_AtomicFile::everyLinkOnThePathIsJudged_data()
{
    // What stands in the test's folder, a line each, in the order it is made: "d PATH OWNER MODE"
    // a folder, "f PATH OWNER MODE" a file, "l PATH OWNER TARGET" a link (a target "@x" names x in
    // the test's folder by its full path). Every row has the writer's (53102) private folder
    // "private" with "notes.txt"; the write asked for is "top/site/DKR.INI". The owner of the
    // site's folders is 53101, the member 53103.
    QTest::addColumn<QStringList>("tree");
    // "reached PATH", "new PATH" (nothing there yet), "refused PATH" (naming the link at PATH)
    // or "failed WHY".
    QTest::addColumn<QString>("expect");
    const QString memberToPrivate = QStringLiteral("l top/site/DKR.INI 53103 @private/notes.txt");
    QTest::newRow("a member's link in the place of the settings folder: refused")
        << QStringList{"d top 53101 2770", "d mine 53103 0755", "l mine/DKR.INI 53103 @private/notes.txt", "l top/site 53103 @mine"}
        << "refused top/site";
    QTest::newRow("the link of the owner of the folder it lies in, at the settings folder: followed")
        << QStringList{"d top 53101 2770", "d real 53101 2770", "f real/DKR.INI 53101 0660", "l top/site 53101 @real"}
        << "reached real/DKR.INI";
    QTest::newRow("the writer's own link at the settings folder: followed")
        << QStringList{"d top 53101 2770", "f private/DKR.INI 53102 0600", "l top/site 53102 @private"}
        << "reached private/DKR.INI";
    QTest::newRow("a member's folder in the place of the settings folder, holding its link: refused")
        << QStringList{"d top 53101 2770", "d top/site 53103 2770", memberToPrivate} << "refused top/site/DKR.INI";
    QTest::newRow("a member's folder in a folder everyone may write, holding its link: refused")
        << QStringList{"d top 0 1777", "d top/site 53103 0755", memberToPrivate} << "refused top/site/DKR.INI";
    QTest::newRow("another user's folder where only the folder's owner puts folders: its links followed")
        << QStringList{"d top 53101 0755", "d top/site 53103 0755", "f real.ini 53103 0666", "l top/site/DKR.INI 53103 @real.ini"}
        << "reached real.ini";
    const QStringList ownersLink{"d top 53101 0755", "d top/site 53101 2770", "l top/site/DKR.INI 53101 @shared/windows/DKR.INI",
                                 "d shared 53101 2770"};
    QTest::newRow("past the folder owner's link, a member's folder on its path, holding its link: refused")
        << ownersLink + QStringList{"d shared/windows 53103 2770", "l shared/windows/DKR.INI 53103 @private/notes.txt"}
        << "refused shared/windows/DKR.INI";
    QTest::newRow("past the folder owner's link, its own folder and link: followed")
        << ownersLink + QStringList{"d shared/windows 53101 2770", "f real.ini 53101 0660", "l shared/windows/DKR.INI 53101 @real.ini"}
        << "reached real.ini";
    QTest::newRow("past the folder owner's link, a third user's folder where only root puts folders: refused")
        << QStringList{"d top 53101 0755", "d top/site 53101 2770", "l top/site/DKR.INI 53101 @home/windows/DKR.INI",
                       "d home 0 0755", "d home/windows 53103 0755", "f real.ini 53103 0666",
                       "l home/windows/DKR.INI 53103 @real.ini"}
        << "refused home/windows/DKR.INI";
    QTest::newRow("a link by a relative path through its folder's parents: followed")
        << QStringList{"d top 53101 0755", "d top/site 53101 2770", "d real 53101 0755", "f real/DKR.INI 53101 0660",
                       "l top/site/DKR.INI 53101 ../../real/DKR.INI"}
        << "reached real/DKR.INI";
    QTest::newRow("a trusted link to nothing: the place of a new file")
        << QStringList{"d top 53101 0755", "d top/site 53101 2770", "d real 53101 0755", "l top/site/DKR.INI 53101 @real/new.ini"}
        << "new real/new.ini";
    QTest::newRow("links that name each other: refused as the system refuses them")
        << QStringList{"d top 53101 0755", "d top/site 53101 2770", "l top/site/DKR.INI 53102 DKR.2", "l top/site/DKR.2 53102 DKR.INI"}
        << "failed " + SystemErrorText(ELOOP);
}

// The write of a settings file reached through links (openTrusted, a settings file written by
// a site's user) judges every link on the path, in a folder part as at the last
// name: a member who may write the folder above the settings folder, or a folder on the way of a
// trusted link, cannot put a folder or link of their own there to steer the write into another
// user's private file.
void tst_AtomicFile::everyLinkOnThePathIsJudged()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, expect);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr gid_t Site = 53100;
    constexpr uid_t Writer = 53102;
    const QString base = QFileInfo(m_dir->path()).canonicalFilePath();
    QCOMPARE(::chmod(QFile::encodeName(base).constData(), 0755), 0);
    for (const QString &line : QStringList{"d private 53102 0700", "f private/notes.txt 53102 0600"} + tree) {
        const QStringList part = line.split(QLatin1Char(' '));
        const QByteArray at = QFile::encodeName(QDir(base).filePath(part.at(1)));
        const uid_t owner = part.at(2).toUInt();
        const char kind = part.at(0).at(0).toLatin1();
        if (kind == 'l') {
            QString target = part.at(3);
            if (target.startsWith(QLatin1Char('@')))
                target = QDir(base).filePath(target.mid(1));
            QVERIFY2(::symlink(QFile::encodeName(target).constData(), at.constData()) == 0, at.constData());
            QCOMPARE(::lchown(at.constData(), owner, Site), 0);
            continue;
        }
        QVERIFY2(kind == 'd' ? ::mkdir(at.constData(), 0700) == 0 : write(QFile::decodeName(at), "[A]\r\nk=1\r\n"), at.constData());
        QCOMPARE(::chown(at.constData(), owner, Site), 0);
        QCOMPARE(::chmod(at.constData(), mode_t(part.at(3).toUInt(nullptr, 8))), 0);
    }

    const QByteArray asked = QFile::encodeName(QDir(base).filePath(QStringLiteral("top/site/DKR.INI")));
    int code = 0;
    const QByteArray said = SiteUser::run(
        Writer, Writer, Site, 022,
        [&] {
            const Result<AtomicFile::Reached> reached = AtomicFile::openTrusted(asked, O_PATH);
            if (!reached) {
                std::printf("%s %s\n", reached.outcome().isRefused() ? "refused" : "failed", qPrintable(reached.outcome().reason()));
                return 1;
            }
            const QString found = QFile::decodeName(reached->path);
            std::printf("%s %s\n", reached->fd >= 0 ? "reached" : "new",
                        qPrintable(found.startsWith(base + QLatin1Char('/')) ? found.mid(base.size() + 1) : found));
            return 0;
        },
        &code);
    const QString told = QString::fromUtf8(said);
    if (expect.startsWith(QLatin1String("refused "))) {
        // The refusal names the write asked for and the link refused.
        QVERIFY2(code == 1 && told.startsWith(QLatin1String("refused ")), said.constData());
        QVERIFY2(told.contains(QFile::decodeName(asked)), said.constData());
        QVERIFY2(told.contains(QStringLiteral("the link ") + QDir(base).filePath(expect.mid(8)) + QLatin1Char(' ')), said.constData());
    } else if (expect.startsWith(QLatin1String("failed "))) {
        QVERIFY2(code == 1 && told.startsWith(QLatin1String("failed ")) && told.endsWith(expect.mid(7)), said.constData());
    } else {
        QCOMPARE(told, expect);
    }
}

void tst_AtomicFile::plainFileAndNewFileRefuseWhatTheyMustNotReplace_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("there"); // what lies at the target's name
    QTest::addColumn<bool>("written");
    const int plain = int(AtomicFile::Target::PlainFile);
    const int fresh = int(AtomicFile::Target::NewFile);
    QTest::newRow("plain file: nothing there") << plain << "nothing" << true;
    QTest::newRow("plain file: a plain file") << plain << "file" << true;
    QTest::newRow("plain file: a link") << plain << "link" << false;
    QTest::newRow("plain file: a dangling link") << plain << "dangling" << false;
    QTest::newRow("plain file: a pipe") << plain << "pipe" << false;
    QTest::newRow("plain file: a folder") << plain << "folder" << false;
    QTest::newRow("new file: nothing there") << fresh << "nothing" << true;
    QTest::newRow("new file: a plain file") << fresh << "file" << false;
    QTest::newRow("new file: a link") << fresh << "link" << false;
}

void tst_AtomicFile::plainFileAndNewFileRefuseWhatTheyMustNotReplace()
{
    QFETCH(int, target);
    QFETCH(QString, there);
    QFETCH(bool, written);
    const QString victim = path("DKR.MDB");
    QVERIFY(write(victim, "the database"));
    const QString name = path("S0005078.ans");
    if (there == "file")
        QVERIFY(write(name, "an answer"));
    else if (there == "link")
        QVERIFY(QFile::link(victim, name));
    else if (there == "dangling")
        QVERIFY(QFile::link(path("nowhere"), name));
    else if (there == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    else if (there == "folder")
        QVERIFY(QDir(m_dir->path()).mkdir("S0005078.ans"));

    const Outcome outcome =
        AtomicFile::write(name, "[CHECKIN]\r\n", AtomicFile::Target(target), AtomicFile::Sync::Cached);
    QCOMPARE(outcome.isDone(), written);
    QCOMPARE(outcome.isRefused(), !written);
    QCOMPARE(read(victim), QByteArray("the database"));
    QVERIFY(!QFileInfo::exists(path("nowhere")));
    if (written) {
        QCOMPARE(read(name), QByteArray("[CHECKIN]\r\n"));
        return;
    }
    QVERIFY(outcome.reason().contains(name));
    // What was there is left as it was, and no temporary file stays behind.
    QCOMPARE(QFileInfo(name).isSymLink(), there == "link" || there == "dangling");
    if (there == "file")
        QCOMPARE(read(name), QByteArray("an answer"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             2);
}

void tst_AtomicFile::keepsPermissionsOfTheReplacedFile_data()
{
    QTest::addColumn<int>("before"); // -1: no file yet
    QTest::addColumn<int>("folder"); // the folder's mode
    QTest::addColumn<int>("after");
    QTest::newRow("owner alone") << 0600 << 0700 << 0600;
    QTest::newRow("group may read") << 0640 << 0700 << 0640;
    QTest::newRow("group may write, beyond the umask") << 0664 << 0700 << 0664;
    QTest::newRow("owner alone, in a folder the group may write: kept") << 0600 << 02770 << 0600;
    QTest::newRow("a new file where only its owner may write: what the umask leaves") << -1 << 0700 << 0644;
    // The site's: its group reads and writes it, whatever the maker's umask.
    QTest::newRow("a new file in a folder the group may write: the group's too") << -1 << 02770 << 0664;
}

// The finished file keeps the replaced file's permissions; its temporary, which holds the same
// bytes, is readable by nobody the finished file is not, from its first instant: a writer
// killed right after it made the temporary shows its permissions as made.
void tst_AtomicFile::keepsPermissionsOfTheReplacedFile()
{
    QFETCH(int, before);
    QFETCH(int, folder);
    QFETCH(int, after);
    const mode_t umaskBefore = ::umask(022);
    const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    const QByteArray folderPath = QFile::encodeName(m_dir->path());
    QCOMPARE(::chmod(folderPath.constData(), mode_t(folder)), 0);
    const auto restoreFolder = qScopeGuard([folderPath] { ::chmod(folderPath.constData(), 0700); });
    const QString file = path("S0000011.REQ.dialling");
    if (before >= 0) {
        QVERIFY(write(file, "[CHECKOUT]\r\nSCPW=5150\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(before)), 0);
    }
    const auto modeOf = [](const QString &name) {
        struct stat info;
        return ::lstat(QFile::encodeName(name).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };

    RenameShim::Step step;
    step.refusal.clear();
    step.at = QStringLiteral("/.dkr-S0000011.REQ.dialling-");
    step.kill = RenameShim::Kill::AfterCreate;
    QCOMPARE(ChildProcess::runSelf({ChildWrite, file, "[CHECKOUT]\r\nSCPW=5150\r\nResult=OK\r\n"},
                                   RenameShim::environment(step)),
             -2);
    const QStringList left = temporaries();
    QCOMPARE(left.size(), 1);
    const int made = modeOf(path(left.first()));
    QVERIFY2((made & ~after) == 0, qPrintable(QStringLiteral("made %1, finished %2").arg(made, 0, 8).arg(after, 0, 8)));

    QVERIFY(AtomicFile::write(file, "[CHECKOUT]\r\nSCPW=5150\r\nResult=OK\r\n", AtomicFile::Target::PlainFile));
    QCOMPARE(modeOf(file), after);
}

void tst_AtomicFile::leftTemporariesAreRemovedOnceNoWriterHoldsThem_data()
{
    QTest::addColumn<int>("writer"); // how the writer is found: ended or paused before its rename
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("oneFile"); // removed by the file's own writer, else by the folder's
    QTest::addColumn<bool>("removed");
    const int killed = int(RenameShim::Kill::BeforeRename);
    const int paused = int(RenameShim::Kill::StopBeforeRename);
    for (const bool oneFile : {false, true}) {
        const char *by = oneFile ? "the file's writer" : "the folder's writer";
        QTest::addRow("killed, left long ago; %s", by) << killed << 60 << oneFile << true;
        QTest::addRow("killed just now; %s", by) << killed << 0 << oneFile << false;
        // Around the longest a writer pauses (WriterPauseMs, 5 s).
        QTest::addRow("killed 4 s ago: kept; %s", by) << killed << 4 << oneFile << false;
        QTest::addRow("killed 6 s ago: removed; %s", by) << killed << 6 << oneFile << true;
        QTest::addRow("alive, paused for long; %s", by) << paused << 60 << oneFile << false;
    }
}

// A writer ended halfway leaves its temporary. Its kind of writer removes it once it has stood
// unchanged for longer than a writer pauses and no living writer holds it: never a living
// writer's, however long it has paused; never another file's.
void tst_AtomicFile::leftTemporariesAreRemovedOnceNoWriterHoldsThem()
{
    QFETCH(int, writer);
    QFETCH(int, ageSeconds);
    QFETCH(bool, oneFile);
    QFETCH(bool, removed);
    const QString file = path("S0000011.ans");
    QVERIFY(write(path(".dkr-S0000012.ans-aaaaaaaaaaaaaaaa.part"), "another file's"));
    QVERIFY(setAge(".dkr-S0000012.ans-aaaaaaaaaaaaaaaa.part", 3600));

    RenameShim::Step step;
    step.refusal.clear();
    step.at = QStringLiteral("/S0000011.ans");
    step.kill = RenameShim::Kill(writer);
    std::unique_ptr<QProcess> child;
    if (step.kill == RenameShim::Kill::StopBeforeRename) {
        child = ChildProcess::startSelf({ChildWrite, file, "[CHECKIN]\r\nResult=OK\r\n"}, RenameShim::environment(step));
        QVERIFY(ChildProcess::waitForLine(*child, "stopped"));
    } else {
        QCOMPARE(ChildProcess::runSelf({ChildWrite, file, "[CHECKIN]\r\nResult=OK\r\n"}, RenameShim::environment(step)), -2);
    }
    const auto stopChild = qScopeGuard([&child] {
        if (child) {
            child->kill();
            child->waitForFinished();
        }
    });
    QStringList left = temporaries();
    QCOMPARE(left.size(), 2);
    left.removeOne(".dkr-S0000012.ans-aaaaaaaaaaaaaaaa.part");
    const QString temporary = left.first();
    QVERIFY2(temporary.startsWith(".dkr-S0000011.ans-"), qPrintable(temporary));
    QVERIFY(setAge(temporary, ageSeconds));

    const auto removeLeftovers = [&] {
        if (oneFile)
            AtomicFile::removeLeftoverTemporaries(file, AtomicFile::WriterPauseMs, true);
        else
            AtomicFile::removeLeftoverTemporaries(m_dir->path(), [](QByteArrayView name) { return name == "S0000011.ans"; });
    };
    removeLeftovers();
    QCOMPARE(temporaries().contains(temporary), !removed);
    QVERIFY(temporaries().contains(".dkr-S0000012.ans-aaaaaaaaaaaaaaaa.part"));
    QVERIFY(!QFile::exists(file));
    if (!child)
        return;
    // Once its writer is gone, nothing holds it.
    child->kill();
    QVERIFY(child->waitForFinished());
    removeLeftovers();
    QVERIFY(!temporaries().contains(temporary));
}

// Whether the process is stopped by a signal: the state letter of /proc/<pid>/stat, which
// follows the program's name in parentheses.
static bool stoppedBySignal(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end >= 0 && text.size() > end + 2 && text.at(end + 2) == 'T';
}

// A writer that pauses right after it made its temporary, before it could lock it, finds it
// taken by a pass that removes leftovers (unlocked and stood long enough, it is no living
// writer's by what the pass can tell): it makes another and ends its write as asked.
void tst_AtomicFile::writerPausedBeforeLockingItsTemporaryKeepsItsWork()
{
    const QString file = path("S0000011.ans");
    const QByteArray answer = "[CHECKIN]\r\nResult=OK\r\n";
    RenameShim::Step step;
    step.refusal.clear();
    step.at = QStringLiteral("/.dkr-S0000011.ans-");
    step.kill = RenameShim::Kill::StopAfterCreate;
    const std::unique_ptr<QProcess> child =
        ChildProcess::startSelf({ChildWrite, file, QString::fromLatin1(answer)}, RenameShim::environment(step));
    const auto stopChild = qScopeGuard([&child] {
        child->kill();
        child->waitForFinished();
    });
    QVERIFY(ChildProcess::waitForLine(*child, "stopped"));
    // It says so just before it stops itself: a continue sent before the stop is lost, and the
    // writer would then stay stopped.
    QTRY_VERIFY_WITH_TIMEOUT(stoppedBySignal(child->processId()), 30000);
    const QStringList left = temporaries();
    QCOMPARE(left.size(), 1);
    QVERIFY(setAge(left.first(), 60));
    AtomicFile::removeLeftoverTemporaries(m_dir->path(), [](QByteArrayView name) { return name == "S0000011.ans"; });
    QVERIFY(temporaries().isEmpty());

    QCOMPARE(::kill(pid_t(child->processId()), SIGCONT), 0);
    QVERIFY(child->waitForFinished(60000));
    QCOMPARE(child->readAllStandardOutput().trimmed(), QByteArray("done"));
    QCOMPARE(read(file), answer);
    QVERIFY(temporaries().isEmpty());
}

void tst_AtomicFile::anotherUsersPassSparesALivingWritersTemporary_data()
{
    // The mode of the file the writer replaces, which its temporary takes.
    QTest::addColumn<uint>("mode");
    // Whether another user of the site may open the temporary, and so test its lock.
    QTest::addColumn<bool>("othersOpen");
    QTest::newRow("0600, as umask 077 makes it") << 0600u << false;
    QTest::newRow("0640, its group may read it") << 0640u << true;
}

// In a folder that the site's users share, user A's writer (umask 077) is stopped in the middle
// of its write, its temporary locked, for longer than a writer pauses. User B's pass over the
// folder leaves that temporary, whether or not B may open it. Once A's writer is gone, B's pass
// removes it only where B may open it (and see that nobody holds it); A's own pass removes it.
void tst_AtomicFile::anotherUsersPassSparesALivingWritersTemporary()
{
    QFETCH(uint, mode);
    QFETCH(bool, othersOpen);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr gid_t Site = 53100;
    constexpr uid_t UserA = 53102;
    constexpr uid_t UserB = 53103;
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    const QString folder = path("outbox");
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), 53101, Site), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
    const QString file = QDir(folder).filePath(QStringLiteral("out.eml"));
    QVERIFY(write(file, "old"));
    QCOMPARE(::chown(QFile::encodeName(file).constData(), UserA, Site), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode), 0);

    RenameShim::Step step;
    step.refusal.clear();
    step.at = QStringLiteral("/out.eml");
    step.kill = RenameShim::Kill::StopBeforeRename;
    QProcess writer;
    SiteUser::startProgram(writer, UserA, UserA, Site, 077, QCoreApplication::applicationFilePath(),
                           {QString::fromLatin1(ChildWrite), file, QStringLiteral("new")}, RenameShim::environment(step));
    const auto stopWriter = qScopeGuard([&writer] {
        writer.kill();
        writer.waitForFinished();
    });
    QVERIFY2(ChildProcess::waitForLine(writer, "stopped"), writer.readAllStandardError().constData());
    const QStringList left = QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 1);
    const QString temporary = QDir(folder).filePath(left.first());
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(temporary).constData(), &info), 0);
    QCOMPARE(info.st_uid, UserA);
    QCOMPARE(info.st_mode & 0777, mode_t(mode));
    {
        QFile aged(temporary);
        QVERIFY(aged.open(QIODevice::ReadWrite));
        QVERIFY(aged.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
    }
    const auto passAs = [&folder](uid_t user) {
        int code = 0;
        SiteUser::run(
            user, user, Site, 077, [&folder] {
                AtomicFile::removeLeftoverTemporaries(folder, [](QByteArrayView name) { return name == "out.eml"; });
                return 0;
            },
            &code);
        return code == 0;
    };
    QVERIFY(passAs(UserB));
    QVERIFY2(QFile::exists(temporary), "another user's pass removed a living writer's temporary");

    writer.kill();
    QVERIFY(writer.waitForFinished());
    QVERIFY(passAs(UserB));
    QCOMPARE(QFile::exists(temporary), !othersOpen);
    QVERIFY(passAs(UserA));
    QVERIFY(!QFile::exists(temporary));
    QCOMPARE(read(file), QByteArray("old"));
}

// The writers of one file (settings) look through the folder only when a writer may have
// ended halfway (their lock was found left), or when an earlier look left a temporary too new
// to be removed: a write costs no listing of the folder, however many files it holds.
void tst_AtomicFile::oneFilesLeftoversAreLookedForOnlyAfterAWriterEnded()
{
    const QString file = path("DKR.INI");
    const QString left = QStringLiteral(".dkr-DKR.INI-aaaaaaaaaaaaaaaa.part");
    const QString newer = QStringLiteral(".dkr-DKR.INI-bbbbbbbbbbbbbbbb.part");
    QVERIFY(write(path(left), "half"));
    QVERIFY(setAge(left, 60));
    AtomicFile::removeLeftoverTemporaries(file, AtomicFile::WriterPauseMs, false);
    QCOMPARE(temporaries(), QStringList{left});
    AtomicFile::removeLeftoverTemporaries(file, AtomicFile::WriterPauseMs, true);
    QCOMPARE(temporaries(), QStringList());

    // One too new to be removed: a later write looks again, without a sign of its own.
    QVERIFY(write(path(newer), "half"));
    AtomicFile::removeLeftoverTemporaries(file, AtomicFile::WriterPauseMs, true);
    QCOMPARE(temporaries(), QStringList{newer});
    AtomicFile::removeLeftoverTemporaries(file, AtomicFile::WriterPauseMs, false);
    QCOMPARE(temporaries(), QStringList{newer});
    QVERIFY(setAge(newer, 60));
    AtomicFile::removeLeftoverTemporaries(file, AtomicFile::WriterPauseMs, false);
    QCOMPARE(temporaries(), QStringList());
    // Nothing is left to say so: the folder is as it was.
    QCOMPARE(entries(), QStringList());
}

void tst_AtomicFile::failureLeavesNothingBehind()
{
    // A folder in the way of the name: the rename fails, and the old folder stays.
    QVERIFY(QDir(m_dir->path()).mkdir("E0000002.REQ"));
    const Outcome inTheWay = AtomicFile::write(path("E0000002.REQ"), "text");
    QVERIFY(inTheWay.isFailed());
    QVERIFY2(inTheWay.reason().contains(path("E0000002.REQ")), qPrintable(inTheWay.reason()));
    QCOMPARE(entries(), QStringList{"E0000002.REQ"});
    QVERIFY(AtomicFile::write(path("missing/x.REQ"), "text").isFailed());
    QCOMPARE(entries(), QStringList{"E0000002.REQ"});
}

void tst_AtomicFile::temporaryNamesAreFreshAndHidden()
{
    const Result<QString> first = AtomicFile::createTemporary(m_dir->path(), QStringLiteral("DKR.MDB.repairing"));
    const Result<QString> second = AtomicFile::createTemporary(m_dir->path(), QStringLiteral("DKR.MDB.repairing"));
    QVERIFY(first && second && !first->isEmpty() && !second->isEmpty() && *first != *second);
    for (const QString &made : {*first, *second}) {
        const QString name = QFileInfo(made).fileName();
        QVERIFY2(name.startsWith(".DKR.MDB.repairing-") && name.endsWith(".part"), qPrintable(name));
        // No reader of request or answer files ever takes it for one.
        QVERIFY(!QDir::match({QStringLiteral("*.req"), QStringLiteral("*.ans")}, name.toLower()));
        QCOMPARE(QFileInfo(made).size(), 0);
    }
    const Result<QString> none = AtomicFile::createTemporary(path("missing"), QStringLiteral("x"));
    QVERIFY(!none);
    QVERIFY(!none.reason().isEmpty());
}

void tst_AtomicFile::copyToTemporaryCopiesWhole()
{
    // More than one read's worth, so the copy goes on past its first chunk.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 % 251);
    QVERIFY(write(path("DKRBASE.MDB"), bytes));
    const Result<QString> copy = AtomicFile::copyToTemporary(path("DKRBASE.MDB"), m_dir->path(), "DKR.MDB.dbmigrate");
    QVERIFY2(copy && !copy->isEmpty(), qPrintable(copy.reason()));
    QVERIFY(QFileInfo(*copy).fileName().startsWith(".DKR.MDB.dbmigrate-"));
    QCOMPARE(read(*copy), bytes);
    // A source that cannot be read leaves nothing behind and says which file.
    const Result<QString> unread = AtomicFile::copyToTemporary(path("missing"), m_dir->path(), "x");
    QVERIFY(!unread);
    QVERIFY2(unread.reason().contains(path("missing")), qPrintable(unread.reason()));
    QCOMPARE(entries().size(), 2);
}

void tst_AtomicFile::removeTemporariesTakesOnlyItsOwn()
{
    const QString victim = path("victim");
    QVERIFY(write(victim, "kept"));
    for (const char *name : {".p-aaaa.part", ".p-aaaa.part-wal", ".q-bbbb.part", "p-cccc.part", ".p-dddd.txt"})
        QVERIFY(write(path(name), "x"));
    // A link among the remains is removed itself; what it names stays.
    QVERIFY(QFile::link(victim, path(".p-eeee.part")));
    QVERIFY(QFile::link(path("nowhere"), path(".p-ffff.part-journal")));
    AtomicFile::removeTemporaries(m_dir->path(), "p");
    QCOMPARE(entries(), (QStringList{".p-dddd.txt", ".q-bbbb.part", "p-cccc.part", "victim"}));
    QCOMPARE(read(victim), QByteArray("kept"));
}

void tst_AtomicFile::createNewRefusesWhatIsThere()
{
    const Outcome made = AtomicFile::createNew(path("DBMIGRATE.RUN"), "first");
    QVERIFY2(made, qPrintable(made.reason()));
    QCOMPARE(read(path("DBMIGRATE.RUN")), QByteArray("first"));
    const Outcome again = AtomicFile::createNew(path("DBMIGRATE.RUN"), "second");
    QVERIFY(!again);
    QVERIFY(!again.reason().isEmpty());
    QCOMPARE(read(path("DBMIGRATE.RUN")), QByteArray("first"));
    // Links, to a file or to nothing, are not written through.
    QVERIFY(write(path("victim"), "kept"));
    QVERIFY(QFile::link(path("victim"), path("one")));
    QVERIFY(QFile::link(path("nowhere"), path("two")));
    QVERIFY(!AtomicFile::createNew(path("one"), "x"));
    QVERIFY(!AtomicFile::createNew(path("two"), "x"));
    QCOMPARE(read(path("victim")), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(path("nowhere")));
}

void tst_AtomicFile::renameNewNeverReplaces_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QByteArray>("said");
    for (const QString refusal : {"", "EINVAL", "ENOSYS"}) {
        const QString system = refusal.isEmpty() ? QStringLiteral("rename") : QStringLiteral("link, ") + refusal;
        QTest::addRow("%s: name free", qPrintable(system)) << refusal << "" << QByteArray("done");
        QTest::addRow("%s: name taken by a file", qPrintable(system)) << refusal << "file" << QByteArray("refused");
        QTest::addRow("%s: name taken by a link to nowhere", qPrintable(system)) << refusal << "link" << QByteArray("refused");
    }
}

// On a file system with the rename that refuses to replace, and on one without, where the
// program falls back to a link and the old name's removal.
void tst_AtomicFile::renameNewNeverReplaces()
{
    QFETCH(QString, refusal);
    QFETCH(QString, holder);
    QFETCH(QByteArray, said);
    QVERIFY(write(path("S0000011.REQ.dialling"), "the answer"));
    if (holder == QLatin1String("file"))
        QVERIFY(write(path("S0000011.ans"), "an answer not collected"));
    else if (holder == QLatin1String("link"))
        QVERIFY(QFile::link(path("nowhere"), path("S0000011.ans")));
    RenameShim::Step step;
    step.refusal = refusal;
    QCOMPARE(renameNewInChild(path("S0000011.REQ.dialling"), path("S0000011.ans"), step), said);
    if (holder.isEmpty()) {
        QCOMPARE(entries(), QStringList{"S0000011.ans"});
        QCOMPARE(read(path("S0000011.ans")), QByteArray("the answer"));
        return;
    }
    QCOMPARE(read(path("S0000011.REQ.dialling")), QByteArray("the answer"));
    if (holder == QLatin1String("file"))
        QCOMPARE(read(path("S0000011.ans")), QByteArray("an answer not collected"));
    else
        QCOMPARE(QFileInfo(path("S0000011.ans")).symLinkTarget(), path("nowhere"));
    QVERIFY(!QFileInfo::exists(path("nowhere")));
}

void tst_AtomicFile::renameNewEndedHalfwayIsFinishedByTheNextRename_data()
{
    QTest::addColumn<int>("kill");
    QTest::newRow("killed after the link") << int(RenameShim::Kill::AfterLink);
    QTest::newRow("killed before the old name's removal") << int(RenameShim::Kill::BeforeUnlink);
}

// Killed between its two steps, the rename leaves one file under both names; the next
// rename of it finishes it, whether or not that one has to fall back.
void tst_AtomicFile::renameNewEndedHalfwayIsFinishedByTheNextRename()
{
    QFETCH(int, kill);
    QVERIFY(write(path("S0000011.REQ.dialling"), "the answer"));
    RenameShim::Step step;
    step.at = QStringLiteral("/S0000011.ans");
    step.kill = RenameShim::Kill(kill);
    QCOMPARE(renameNewInChild(path("S0000011.REQ.dialling"), path("S0000011.ans"), step), QByteArray());
    QVERIFY(oneFile(path("S0000011.REQ.dialling"), path("S0000011.ans")));

    step.kill = RenameShim::Kill::Never;
    QCOMPARE(renameNewInChild(path("S0000011.REQ.dialling"), path("S0000011.ans"), step), QByteArray("done"));
    QCOMPARE(entries(), QStringList{"S0000011.ans"});
    QCOMPARE(read(path("S0000011.ans")), QByteArray("the answer"));

    // The same in this program, on its own file system's rename.
    QVERIFY(write(path("E0000015.REQ"), "a request"));
    QCOMPARE(::link(QFile::encodeName(path("E0000015.REQ")).constData(),
                    QFile::encodeName(path("E0000015.REQ.dialling")).constData()),
             0);
    QVERIFY(oneFile(path("E0000015.REQ"), path("E0000015.REQ.dialling")));
    QVERIFY(Replacement::renameNew(QFile::encodeName(path("E0000015.REQ")), QFile::encodeName(path("E0000015.REQ.dialling"))));
    QCOMPARE(entries(), (QStringList{"E0000015.REQ.dialling", "S0000011.ans"}));
}

// Another program moves a file onto the old name between the link and the removal: that
// file stays, and the renamed one is under its new name.
void tst_AtomicFile::renameNewKeepsAFileMovedOntoTheOldName()
{
    QVERIFY(write(path("S0000011.ANS"), "too large"));
    QVERIFY(write(path(".writer-1.part"), "a new answer"));
    RenameShim::Step step;
    step.at = QStringLiteral("/S0000011.ANS.too-large");
    step.moveOntoOld = path(".writer-1.part");
    QCOMPARE(renameNewInChild(path("S0000011.ANS"), path("S0000011.ANS.too-large"), step), QByteArray("done"));
    QCOMPARE(entries(), (QStringList{"S0000011.ANS", "S0000011.ANS.too-large"}));
    QCOMPARE(read(path("S0000011.ANS")), QByteArray("a new answer"));
    QCOMPARE(read(path("S0000011.ANS.too-large")), QByteArray("too large"));
}

int main(int argc, char **argv)
{
    if (argc > 3 && std::strcmp(argv[1], ChildRenameNew) == 0)
        return renameNewMain(argv);
    if (argc > 3 && std::strcmp(argv[1], ChildWrite) == 0)
        return writeMain(argv);
    QCoreApplication app(argc, argv);
    tst_AtomicFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_atomicfile.moc"
