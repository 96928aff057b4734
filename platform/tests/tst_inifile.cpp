#include "AtomicFile.h"
#include "ChildProcess.h"
#include "IniFile.h"
#include "RenameShimEnvironment.h"
#include "SiteUser.h"
#include "SiteUserProgram.h"
#include "LockHoldingSwapper.h"
#include "SmallDisk.h"
#include "TextChecksum.h"
#include "WriterLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QThread>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/file.h>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <grp.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <new>

// Verifies that an operation was done, showing why when it was not.
#define QVERIFY_DONE(operation) \
    do { \
        const Outcome outcome_ = (operation); \
        QVERIFY2(outcome_, qPrintable(outcome_.reason())); \
    } while (false)

// The INI rules that settings files shared with other installations rely on.
class tst_IniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void read_data();
    void read();
    void emptyValueIsPresent();
    void longValueCutForProfileReads();

    void write_data();
    void write();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void writeRejectsWhatCannotBeStored_data();
    void writeRejectsWhatCannotBeStored();
    void writeCreatesMissingFolders();
    void writeLeavesNoHelperFiles();
    void largeFileReadsInItsOwnSize();
    void writeKeepsChangesOfOtherWriters();
    void writeFailureInReadOnlyFolderIsReported();
    void utf16FilesAreReadAndWrittenBack_data();
    void utf16FilesAreReadAndWrittenBack();
    void fileThatIsNoTextIsRefusedNamingTheFile_data();
    void fileThatIsNoTextIsRefusedNamingTheFile();
    void currentFileIsReadAgainOnlyWhenChanged_data();
    void currentFileIsReadAgainOnlyWhenChanged();
    void writeOfAnotherProcessIsSeenOnceItReturns_data();
    void writeOfAnotherProcessIsSeenOnceItReturns();
    void freshFileIsReadAtEveryUse_data();
    void freshFileIsReadAtEveryUse();
    void missingFileIsSeenOnceCreated();
    void fileOfMissingFolderIsSeenOnceMade_data();
    void fileOfMissingFolderIsSeenOnceMade();
    void fileBeingReplacedNeverReadsAsMissing();
    void fileThatIsNoPlainFileOrTooLargeIsRefusedAtOnce_data();
    void fileThatIsNoPlainFileOrTooLargeIsRefusedAtOnce();
    void writeRemovesLeftoversOfWritersEndedHalfway_data();
    void writeRemovesLeftoversOfWritersEndedHalfway();
    void changeThatOnlyTheStatusChangeOrTheDeviceTellsIsSeen_data();
    void changeThatOnlyTheStatusChangeOrTheDeviceTellsIsSeen();
    void siteUsersKeepTheirSettingsFileAfterOneOfThemWrites();
    void writeThroughOneNameIsReadThroughTheOthers_data();
    void writeThroughOneNameIsReadThroughTheOthers();
    void writerKilledWritingInPlaceLeavesTheOldOrTheNewText();
    void busyWritersWaitTheirTurn();
    void lockHeldPastTheWaitIsRefusedNamingItsHolder();
    void writerKilledInsideTheOverwriteLosesNothingThroughAnyName_data();
    void writerKilledInsideTheOverwriteLosesNothingThroughAnyName();
    void siteUserKilledWritingKeepsNoOtherUserFromWriting();
    void linkAtTheFileNameIsFollowedOnlyWhenTrusted_data();
    void linkAtTheFileNameIsFollowedOnlyWhenTrusted();
    void journalCountsOnlyFromAUserWhoMayWriteTheFile_data();
    void journalCountsOnlyFromAUserWhoMayWriteTheFile();
    void journalCountsOnlyWhole_data();
    void journalCountsOnlyWhole();
    void whatAMemberPutsAtTheNamesIsJudgedWhenWritten_data();
    void whatAMemberPutsAtTheNamesIsJudgedWhenWritten();
    void writerWaitsItsTurnAtTheFileTheLinkNamesOnceItHasTheLock();
    void writerGivesUpWhenTheFileMovesAtEveryTurn();
    void severalKeysAreStoredInOneWrite();

    void locations();
    void profilePathFindsFileWithoutRegardToCase();
    void joinPath_data();
    void joinPath();

private:
    // Mounts a small file system of its own (tmpfs) at `folder`, unmounted when the test
    // ends; false, with why, when this machine does not let the test mount one.
    bool mountSmallDisk(const QString &folder, QString *why);
    QString writeFile(const QString &name, const QByteArray &bytes);
    // The site's shared folder "site", of its first user and its group, with `mode`, the
    // folders on its way open to all (only root can make it); its path.
    QString makeSiteFolder(mode_t mode);
    // The file `name` of the site's folder holding `bytes`, of `owner` and the site's group,
    // with `mode`; its path.
    QString makeSiteFile(const QString &name, const QByteArray &bytes, uid_t owner, mode_t mode);
    QByteArray readBytes(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_mounts;
};

namespace {
// The site's group and the owner of its shared folder and settings file.
constexpr gid_t SiteGroup = 53100;
constexpr uid_t SiteOwner = 53101;

// The child's modes: sets one key (prints "done" or why not), reads one key (prints its
// value), or writes one key of its own section as fast as it can, `count` times (prints
// how many writes were refused, and the last reason).
constexpr char ChildSet[] = "--set";
constexpr char ChildGet[] = "--get";
constexpr char ChildSetMany[] = "--set-many";
// Writes one of two texts in turn, in place (the file has a second name), until it is
// killed.
constexpr char ChildAlternate[] = "--alternate";

int childMain(int argc, char **argv)
{
    const QString path = QFile::decodeName(argv[2]);
    if (std::strcmp(argv[1], ChildSet) == 0 && argc == 6) {
        IniFile ini(path);
        const Outcome set = ini.setValue(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]), QString::fromUtf8(argv[5]));
        std::printf("%s\n", set ? "done" : qPrintable(set.reason()));
        return set ? 0 : 1;
    }
    if (std::strcmp(argv[1], ChildGet) == 0 && argc == 5) {
        const std::shared_ptr<const IniFile> ini = IniFile::current(path);
        std::printf("%s\n", ini->status() ? qPrintable(ini->value(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]))) : qPrintable(ini->status().reason()));
        return ini->status() ? 0 : 1;
    }
    if (std::strcmp(argv[1], ChildSetMany) == 0 && argc == 5) {
        const QString section = QStringLiteral("Writer") + QString::fromUtf8(argv[3]);
        const int count = std::atoi(argv[4]);
        int refused = 0;
        QString why;
        for (int n = 0; n < count; ++n) {
            IniFile ini(path);
            if (const Outcome set = ini.setValue(section, QStringLiteral("Count"), QString::number(n)); !set) {
                ++refused;
                why = set.reason();
            }
        }
        std::printf("%d refused %s\n", refused, qPrintable(why));
        return 0;
    }
    if (std::strcmp(argv[1], ChildAlternate) == 0 && argc == 4) {
        const int size = std::atoi(argv[3]);
        std::puts("writing");
        std::fflush(stdout);
        for (int n = 0;; ++n) {
            IniFile ini(path);
            const QString value(n % 2 == 0 ? size : size / 2, QLatin1Char(n % 2 == 0 ? 'y' : 'x'));
            if (!ini.setValue(QStringLiteral("A"), QStringLiteral("k"), value))
                return 1;
        }
    }
    return 2;
}

// Runs the child's mode `arguments` as the user `uid` with the primary group `gid`, the one
// other group `group` and the umask `mask` (see SiteUser).
SiteUser::Child startAs(uid_t uid, gid_t gid, gid_t group, const QList<QByteArray> &arguments, mode_t mask = 022)
{
    return SiteUser::start(uid, gid, group, mask, [arguments] {
        QList<QByteArray> all = arguments;
        all.prepend("tst_inifile");
        std::vector<char *> argv;
        for (QByteArray &argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        return childMain(int(all.size()), argv.data());
    });
}

// What the child's mode `arguments` printed, run as the user `uid` (see startAs); with its exit
// code.
QByteArray runAs(uid_t uid, gid_t gid, gid_t group, const QList<QByteArray> &arguments, int *exitCode, mode_t mask = 022)
{
    const SiteUser::Child child = startAs(uid, gid, group, arguments, mask);
    const QByteArray said = SiteUser::read(child).trimmed();
    *exitCode = SiteUser::wait(child);
    return said;
}

// Where a writer of the file `info` tells keeps its journal in `folder`, and the first line it
// writes there for `text`, as a writer killed after it leaves them.
QByteArray journalPathFor(const QString &folder, const struct stat &info)
{
    return QFile::encodeName(folder) + "/.dkr-" + QByteArray::number(quint64(info.st_dev), 16) + '-'
           + QByteArray::number(quint64(info.st_ino), 16) + ".journal";
}

QByteArray journalHeadFor(const struct stat &info, const QByteArray &text)
{
    return "dkr-journal " + QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino))
           + ' ' + QByteArray::number(text.size()) + ' '
           + QByteArray::number(TextChecksum(text), 16).rightJustified(16, '0') + '\n';
}

// A writer of the site's owner (SiteOwner) that holds the writers' locks of files of the site's
// folder `folder` as a writer holds one through its turn: "hold NAME" takes the lock of the file
// NAME and reads the file; "write NAME" writes what it read with a key of its own ([Holder]
// NAME=1), as a writer that read the file at the start of its turn writes it at the end, and
// lets the lock go.
std::unique_ptr<SiteUserProgram> lockHolder(const QString &folder)
{
    struct Turn
    {
        std::unique_ptr<WriterLock> lock;
        QByteArray read;
    };
    auto turns = std::make_shared<std::map<QByteArray, Turn>>();
    return std::make_unique<SiteUserProgram>(SiteOwner, SiteGroup, [folder, turns](const QByteArray &command) -> QByteArray {
        const qsizetype blank = command.indexOf(' ');
        const QByteArray name = command.mid(blank + 1);
        const QString path = QDir(folder).filePath(QString::fromUtf8(name));
        if (command.left(blank) == "hold") {
            auto lock = std::make_unique<WriterLock>(path + QStringLiteral(".lock"), path, WriterLock::DefaultStaleMs);
            if (const Outcome taken = lock->take(0); !taken)
                return taken.reason().toUtf8();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return "unreadable";
            (*turns)[name] = Turn{std::move(lock), file.readAll()};
            return "held";
        }
        const auto turn = turns->find(name);
        if (turn == turns->end())
            return "not held";
        const Outcome written = AtomicFile::write(path, turn->second.read + "[Holder]\n" + name + "=1\n");
        turns->erase(turn);
        return written ? "let go" : written.reason().toUtf8();
    });
}

// Points the link `link` at `target` in one step, as the site's owner re-points the site's
// settings: a link of the owner of its folder, which its writers follow.
bool pointLink(const QByteArray &link, const QByteArray &target)
{
    const QByteArray fresh = link + ".new";
    return ::symlink(target.constData(), fresh.constData()) == 0 && ::lchown(fresh.constData(), SiteOwner, SiteGroup) == 0
           && ::rename(fresh.constData(), link.constData()) == 0;
}
} // namespace

bool tst_IniFile::mountSmallDisk(const QString &folder, QString *why)
{
    if (!SmallDisk::mount(folder, 1, why))
        return false;
    m_mounts.append(folder);
    return true;
}

void tst_IniFile::cleanup()
{
    for (const QString &mount : std::as_const(m_mounts))
        SmallDisk::unmount(mount);
    m_mounts.clear();
}

void tst_IniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Never the developer's own settings: every test gets its own locations.
    qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
    qunsetenv("DKR_WINDIR");
}

QString tst_IniFile::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString tst_IniFile::makeSiteFolder(mode_t mode)
{
    const QString folder = m_dir->filePath(QStringLiteral("site"));
    if (::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) != 0 || !QDir().mkpath(folder)
        || ::chown(QFile::encodeName(folder).constData(), SiteOwner, SiteGroup) != 0
        || ::chmod(QFile::encodeName(folder).constData(), mode) != 0)
        qFatal("cannot make the site's folder %s", qPrintable(folder));
    return folder;
}

QString tst_IniFile::makeSiteFile(const QString &name, const QByteArray &bytes, uid_t owner, mode_t mode)
{
    const QString path = writeFile(QStringLiteral("site/") + name, bytes);
    if (::chown(QFile::encodeName(path).constData(), owner, SiteGroup) != 0 || ::chmod(QFile::encodeName(path).constData(), mode) != 0)
        qFatal("cannot give %s to the site", qPrintable(path));
    return path;
}

QByteArray tst_IniFile::readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void tst_IniFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray dup = "[Files]\r\nDatabase=first\r\nDATABASE=second\r\n[FILES]\r\nDatabase=third\r\nHelp=h\r\n";
    QTest::newRow("section and key without regard to case")
        << QByteArray("[Files]\r\nDatabase=/srv/dkr\r\n") << "fILES"
        << "DATABASE"
        << "/srv/dkr";
    QTest::newRow("first matching key wins") << dup << "files"
                                             << "database"
                                             << "first";
    QTest::newRow("later duplicate section is not read") << dup << "Files"
                                                         << "Help"
                                                         << "DEF";
    QTest::newRow("blanks around key and value trimmed")
        << QByteArray("[A]\n  \tkey  =   two words \t\n") << "A"
        << "key"
        << "two words";
    QTest::newRow("section name blanks trimmed") << QByteArray("  [ A ]  \nk=1\n") << "a"
                                                 << "k"
                                                 << "1";
    QTest::newRow("double quotes removed once") << QByteArray("[A]\nk=\"\"x\"\"\n") << "A"
                                                << "k"
                                                << "\"x\"";
    QTest::newRow("single quotes removed") << QByteArray("[A]\nk='x y'\n") << "A"
                                           << "k"
                                           << "x y";
    QTest::newRow("quoted blanks kept") << QByteArray("[A]\nk=\" x \"\n") << "A"
                                        << "k"
                                        << " x ";
    QTest::newRow("unmatched quotes kept") << QByteArray("[A]\nk=\"x'\n") << "A"
                                           << "k"
                                           << "\"x'";
    QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << "A"
                                     << "k"
                                     << "\"";
    QTest::newRow("semicolon, backslash and comma are raw")
        << QByteArray("[A]\nk=a;b \\\\srv\\share\\,c ; not a comment\n") << "A"
        << "k"
        << "a;b \\\\srv\\share\\,c ; not a comment";
    QTest::newRow("equals sign in value") << QByteArray("[A]\nk=a=b\n") << "A"
                                          << "k"
                                          << "a=b";
    QTest::newRow("missing key gives default") << QByteArray("[A]\nk=1\n") << "A"
                                               << "j"
                                               << "DEF";
    QTest::newRow("missing section gives default") << QByteArray("[A]\nk=1\n") << "B"
                                                   << "k"
                                                   << "DEF";
    QTest::newRow("key before any section is not in a section")
        << QByteArray("k=0\n[A]\nj=1\n") << "A"
        << "k"
        << "DEF";
    QTest::newRow("comment line skipped") << QByteArray("[A]\n;k=1\nk=2\n") << "A"
                                          << "k"
                                          << "2";
    QTest::newRow("malformed lines skipped")
        << QByteArray("[A]\nstray text\n[broken\n=no key\n]\nk=1\n[B]\nj=2\n") << "A"
        << "k"
        << "1";
    QTest::newRow("section after malformed lines") << QByteArray("[A]\n[broken\n\x01\x02\n[B]\nj=2\n")
                                                   << "B"
                                                   << "j"
                                                   << "2";
    QTest::newRow("last line without line end") << QByteArray("[A]\r\nk=last") << "A"
                                                << "k"
                                                << "last";
    QTest::newRow("Windows-1252 text") << QByteArray("[A]\nk=caf\xe9 \x80 \x9f\n") << "A"
                                       << "k"
                                       << QString::fromUtf8("café € Ÿ");
    QTest::newRow("Windows-1252 names without regard to case") << QByteArray("[Gr\xfc\xdf"
                                                                             "e]\nSch\xe9ma=1\n")
                                                               << QString::fromUtf8("GRÜßE") << QString::fromUtf8("SCHÉMA") << "1";
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF[A]\r\nk=caf\xc3\xa9 \xe2\x82\xac\r\n")
                                                << "a"
                                                << "K" << QString::fromUtf8("café €");
    QTest::newRow("UTF-8 without mark is read as Windows-1252")
        << QByteArray("[A]\nk=caf\xc3\xa9\n") << "A"
        << "k" << QString::fromUtf8("cafÃ©");
    QTest::newRow("junk") << QByteArray("\x01\xff[\x01=\n\r\r\n[A]\nk=1", 16) << "A"
                          << "k"
                          << "1";
}

void tst_IniFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    IniFile ini(writeFile(QStringLiteral("test.ini"), content));
    QVERIFY(ini.load());
    QCOMPARE(ini.value(section, key, QStringLiteral("DEF")), expected);
    QCOMPARE(ini.contains(section, key), expected != QLatin1String("DEF"));
}

void tst_IniFile::emptyValueIsPresent()
{
    IniFile ini(writeFile(QStringLiteral("test.ini"), "[A]\nempty=\nblank=   \nquotes=\"\"\n"));
    QVERIFY(ini.load());
    for (const char *key : {"empty", "blank", "quotes"}) {
        const QString value = ini.value(QStringLiteral("A"), QLatin1String(key), QStringLiteral("DEF"));
        QVERIFY2(value.isEmpty() && !value.isNull(), key);
        QCOMPARE(ini.profileString(QStringLiteral("A"), QLatin1String(key), QStringLiteral("DEF")), QString());
    }

    IniFile missing(m_dir->filePath(QStringLiteral("none.ini")));
    QVERIFY(missing.load());
    QVERIFY(!missing.exists());
    QCOMPARE(missing.value(QStringLiteral("A"), QStringLiteral("empty"), QStringLiteral("DEF")), QStringLiteral("DEF"));
}

void tst_IniFile::longValueCutForProfileReads()
{
    const QString longValue = QString(250, QLatin1Char('a')) + QString(50, QLatin1Char('b'));
    IniFile ini(writeFile(QStringLiteral("test.ini"),
                          "[A]\nlong=" + longValue.toLatin1() + "\nexact=" + QByteArray(254, 'x')
                              + "\nquoted=\"" + QByteArray(254, 'q') + "\"\n"));
    QVERIFY(ini.load());
    QCOMPARE(ini.value(QStringLiteral("A"), QStringLiteral("long")), longValue);
    QCOMPARE(ini.profileString(QStringLiteral("A"), QStringLiteral("long"), QString()), longValue.left(254));
    QCOMPARE(ini.profileString(QStringLiteral("A"), QStringLiteral("exact"), QString()), QString(254, QLatin1Char('x')));
    QCOMPARE(ini.profileString(QStringLiteral("A"), QStringLiteral("quoted"), QString()), QString(254, QLatin1Char('q')));
}

void tst_IniFile::write_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QByteArray site = "; site settings\r\n[Files]\r\nDatabase = old value ; x\r\nHelp=\\\\srv\\help\r\n\r\n"
                            "  [Actions]\r\nLogoff=600\r\nstray line\r\n\r\n[Other]\r\nx=1";
    QTest::newRow("replace changes only its own line")
        << true << site << "FILES"
        << "database"
        << "new"
        << QByteArray(site).replace("Database = old value ; x", "Database = new");
    QTest::newRow("insert after the last line of its section")
        << true << site << "actions"
        << "Warn"
        << "5"
        << QByteArray(site).replace("stray line\r\n", "stray line\r\nWarn=5\r\n");
    QTest::newRow("insert into last section without final line end")
        << true << site << "Other"
        << "y"
        << "2" << site + "\r\ny=2\r\n";
    QTest::newRow("new section appended") << true << QByteArray("[A]\nk=1\n") << "B"
                                          << "j"
                                          << "2"
                                          << QByteArray("[A]\nk=1\n\n[B]\nj=2\n");
    QTest::newRow("new section after a blank last line") << true << QByteArray("[A]\r\nk=1\r\n\r\n") << "B"
                                                         << "j"
                                                         << "2"
                                                         << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n");
    QTest::newRow("new section, file without line end") << true << QByteArray("[A]\nk=1") << "B"
                                                        << "j"
                                                        << "2"
                                                        << QByteArray("[A]\nk=1\n\n[B]\nj=2\n");
    QTest::newRow("new file uses CR LF") << false << QByteArray() << "Files"
                                         << "Database"
                                         << "/srv/dkr"
                                         << QByteArray("[Files]\r\nDatabase=/srv/dkr\r\n");
    QTest::newRow("empty file") << true << QByteArray() << "A"
                                << "k"
                                << ""
                                << QByteArray("[A]\r\nk=\r\n");
    QTest::newRow("first of duplicate sections and keys") << true << QByteArray("[A]\nk=1\nK=2\n[a]\nk=3\n")
                                                          << "a"
                                                          << "k"
                                                          << "9"
                                                          << QByteArray("[A]\nk=9\nK=2\n[a]\nk=3\n");
    QTest::newRow("quoted value replaced") << true << QByteArray("[A]\nk=\"old\"\n") << "A"
                                           << "k"
                                           << "new"
                                           << QByteArray("[A]\nk=new\n");
    QTest::newRow("empty value replaced") << true << QByteArray("[A]\nk=\nj=1\n") << "A"
                                          << "k"
                                          << "v"
                                          << QByteArray("[A]\nk=v\nj=1\n");
    QTest::newRow("value with blanks at its ends is quoted") << true << QByteArray("[A]\nk=1\n") << "A"
                                                             << "k"
                                                             << " v "
                                                             << QByteArray("[A]\nk=\" v \"\n");
    QTest::newRow("null value removes the key") << true << QByteArray("[A]\r\nk=1\r\nj=2\r\n") << "A"
                                                << "K" << QString()
                                                << QByteArray("[A]\r\nj=2\r\n");
    QTest::newRow("removing a missing key changes nothing") << true << QByteArray("[A]\nj=2") << "A"
                                                            << "k" << QString()
                                                            << QByteArray("[A]\nj=2");
    QTest::newRow("Windows-1252 file") << true << QByteArray("[A]\nk=\xe9\n") << "A"
                                       << "k" << QString::fromUtf8("é€")
                                       << QByteArray("[A]\nk=\xe9\x80\n");
    QTest::newRow("UTF-8 file keeps its mark") << true << QByteArray("\xEF\xBB\xBF[A]\nk=1\n") << "A"
                                               << "k"
                                               << QString::fromUtf8("Ω") << QByteArray("\xEF\xBB\xBF[A]\nk=\xCE\xA9\n");
    QTest::newRow("new file for text outside Windows-1252") << false << QByteArray() << "A"
                                                            << "k"
                                                            << QString::fromUtf8("Ω")
                                                            << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xCE\xA9\r\n");
}

void tst_IniFile::write()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    const QString path = exists ? writeFile(QStringLiteral("test.ini"), before) : m_dir->filePath(QStringLiteral("test.ini"));
    IniFile ini(path);
    QVERIFY_DONE(ini.setValue(section, key, value));
    QCOMPARE(readBytes(path), after);

    IniFile reread(path);
    QVERIFY(reread.load());
    QCOMPARE(reread.contains(section, key), !value.isNull());
    if (!value.isNull())
        QCOMPARE(reread.value(section, key), value);
}

void tst_IniFile::utf16FilesAreReadAndWrittenBack_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("little-endian") << int(QStringConverter::Utf16LE);
    QTest::newRow("big-endian") << int(QStringConverter::Utf16BE);
}

void tst_IniFile::utf16FilesAreReadAndWrittenBack()
{
    QFETCH(int, encoding);
    // As Notepad saves a file as "Unicode": byte-order mark first.
    const auto utf16 = [&](const QString &text) {
        QStringEncoder encode(QStringConverter::Encoding(encoding), QStringConverter::Flag::WriteBom);
        return QByteArray(encode(text));
    };
    const QString path = writeFile(QStringLiteral("DKR.INI"), utf16(QStringLiteral("[TeleCallback]\r\nWeekday=1\r\nName=Zoë\r\n")));
    IniFile ini(path);
    QVERIFY_DONE(ini.load());
    QCOMPARE(ini.value(QStringLiteral("TeleCallback"), QStringLiteral("Weekday")), QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("telecallback"), QStringLiteral("name")), QStringLiteral("Zoë"));

    // A write keeps the file's encoding and every other line.
    QVERIFY_DONE(ini.setValue(QStringLiteral("TeleCallback"), QStringLiteral("Weekend"), QStringLiteral("0")));
    QCOMPARE(readBytes(path), utf16(QStringLiteral("[TeleCallback]\r\nWeekday=1\r\nName=Zoë\r\nWeekend=0\r\n")));
}

namespace {
// "[A]", a line end and "k=" as UTF-16 code units of the byte order `big`, behind the
// byte-order mark, followed by `value` (code units too).
QByteArray utf16Key(bool big, const QList<char16_t> &value)
{
    QList<char16_t> units{0xFEFF, u'[', u'A', u']', u'\n', u'k', u'='};
    units << value;
    QByteArray bytes;
    for (const char16_t unit : std::as_const(units)) {
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        bytes.append(big ? high : low).append(big ? low : high);
    }
    return bytes;
}
// Every byte of a string literal, NULs inside it included, without the terminating one.
template<std::size_t N>
QByteArray literalBytes(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}

} // namespace

void tst_IniFile::fileThatIsNoTextIsRefusedNamingTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QString utf16 = QStringLiteral("not valid UTF-16");
    QTest::newRow("odd length") << utf16Key(false, {u'1'}) + '\n'
                                << utf16;
    QTest::newRow("lone high surrogate") << utf16Key(false, {0xD83D, u'1'}) << utf16;
    QTest::newRow("lone low surrogate") << utf16Key(false, {0xDE00, u'1'}) << utf16;
    QTest::newRow("high surrogate at the end") << utf16Key(false, {0xD83D}) << utf16;
    QTest::newRow("big-endian, lone surrogate") << utf16Key(true, {u'1', 0xDE00}) << utf16;
    const QString nul = QStringLiteral("NUL bytes");
    QTest::newRow("binary file") << literalBytes("\x7f"
                                                 "ELF\x02\x01\x00\x00[A]\nk=1\n")
                                 << nul;
    QTest::newRow("one NUL in a value") << literalBytes("[A]\nk=1\x00\n") << nul;
    QTest::newRow("UTF-16 holding NUL") << utf16Key(false, {u'1', 0}) << nul;
}

void tst_IniFile::fileThatIsNoTextIsRefusedNamingTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString path = writeFile(QStringLiteral("DKR.INI"), bytes);
    IniFile ini(path);
    const Outcome refused = ini.load();
    QVERIFY2(!refused && refused.reason().contains(path) && refused.reason().contains(why), qPrintable(refused.reason()));
    QVERIFY(!ini.containsSection(QStringLiteral("A")));
    QCOMPARE(IniFile::current(path)->status().reason(), refused.reason());
    // Nothing is written into it: a write would lose what it holds.
    QVERIFY(!ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    QCOMPARE(readBytes(path), bytes);

    // A pair of surrogates is one character, and reads.
    IniFile good(writeFile(QStringLiteral("GOOD.INI"), utf16Key(false, {0xD83D, 0xDE00})));
    QVERIFY_DONE(good.load());
    QCOMPARE(good.value(QStringLiteral("A"), QStringLiteral("k")), QString::fromUcs4(U"\U0001F600"));
}

void tst_IniFile::writtenValuesReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("blanks at the ends") << "  padded\t";
    QTest::newRow("surrounding double quotes") << "\"quoted\"";
    QTest::newRow("surrounding single quotes") << "'quoted'";
    QTest::newRow("one quote") << "\"";
    QTest::newRow("UNC path") << "\\\\server\\share\\";
    QTest::newRow("separators") << "a;b,c=d#e";
    QTest::newRow("empty") << "";
    QTest::newRow("long") << QString(400, QLatin1Char('L'));
}

void tst_IniFile::writtenValuesReadBack()
{
    QFETCH(QString, value);
    const QString path = writeFile(QStringLiteral("test.ini"), "[A]\nk=old\n");
    IniFile ini(path);
    QVERIFY_DONE(ini.setValue(QStringLiteral("A"), QStringLiteral("k"), value));
    QVERIFY_DONE(ini.setValue(QStringLiteral("B"), QStringLiteral("k"), value));
    IniFile reread(path);
    QVERIFY(reread.load());
    QCOMPARE(reread.value(QStringLiteral("A"), QStringLiteral("k")), value);
    QCOMPARE(reread.value(QStringLiteral("B"), QStringLiteral("k")), value);
}

void tst_IniFile::writeRejectsWhatCannotBeStored_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("before"); // empty: a small file
    QTest::addColumn<QString>("why");       // empty: any reason
    const QByteArray small = "[A]\r\nk=\xe9\r\n";
    const QString tooLarge = QStringLiteral("more than %1 bytes").arg(IniFile::MaxFileBytes);
    // Every reader refuses a file past the bound: a write that would take it there is refused.
    QTest::newRow("file one byte short of the bound, a key added")
        << "A"
        << "added"
        << "v" << small + QByteArray(IniFile::MaxFileBytes - 1 - small.size(), '\n') << tooLarge;
    QTest::newRow("file one byte short of the bound, a value made longer")
        << "A"
        << "k"
        << "xyz" << small + QByteArray(IniFile::MaxFileBytes - 1 - small.size(), '\n') << tooLarge;
    // Written back as UTF-16, two bytes a character: the bound holds for the bytes written.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray wide = utf16(QStringLiteral("[A]\r\nk=1\r\n"));
    QTest::newRow("UTF-16 file four bytes short of the bound, a key added")
        << "A"
        << "b"
        << "1" << wide + QByteArray("\n\0", 2).repeated((IniFile::MaxFileBytes - 4 - wide.size()) / 2) << tooLarge;
    QTest::newRow("line break in value") << "A"
                                         << "k"
                                         << "one\r\n[Evil]\r\nk=two" << QByteArray() << QString();
    QTest::newRow("bare CR in value") << "A"
                                      << "k"
                                      << "one\rtwo" << QByteArray() << QString();
    QTest::newRow("character outside Windows-1252") << "A"
                                                    << "k" << QString::fromUtf8("Ω") << QByteArray() << QString();
    QTest::newRow("'=' in key") << "A"
                                << "k=x"
                                << "v" << QByteArray() << QString();
    QTest::newRow("empty key") << "A"
                               << " "
                               << "v" << QByteArray() << QString();
    QTest::newRow("']' in section") << "A]x"
                                    << "k"
                                    << "v" << QByteArray() << QString();
    QTest::newRow("line break in section") << "A\n[B"
                                           << "k"
                                           << "v" << QByteArray() << QString();
}

void tst_IniFile::writeRejectsWhatCannotBeStored()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, before);
    QFETCH(QString, why);
    if (before.isEmpty())
        before = "[A]\r\nk=\xe9\r\n";
    const QString path = writeFile(QStringLiteral("test.ini"), before);
    IniFile ini(path);
    QVERIFY_DONE(ini.load());
    const Outcome refused = ini.setValue(section, key, value);
    QVERIFY(refused.isRefused());
    QVERIFY(!refused.reason().isEmpty());
    QVERIFY2(refused.reason().contains(path) && refused.reason().contains(why), qPrintable(refused.reason()));
    QCOMPARE(readBytes(path), before);
    // Composed alone, the text is held to the same rules.
    QVERIFY(ini.edit(section, key, value).isRefused());
    QVERIFY_DONE(IniFile::current(path)->status());
}

void tst_IniFile::writeCreatesMissingFolders()
{
    const QString path = m_dir->filePath(QStringLiteral("a/b/c.ini"));
    IniFile ini(path);
    QVERIFY_DONE(ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    QCOMPARE(readBytes(path), QByteArray("[S]\r\nk=v\r\n"));
}

void tst_IniFile::writeLeavesNoHelperFiles()
{
    const QString path = writeFile(QStringLiteral("test.ini"), "[A]\nk=1\n");
    IniFile ini(path);
    QVERIFY(ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    QVERIFY(ini.setValue(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("3")));
    // Beside the file only its writers' lock file, which stays, let go: it names no holder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("test.ini"), QStringLiteral("test.ini.lock")}));
    QCOMPARE(QFileInfo(path + QStringLiteral(".lock")).size(), 0);
}

void tst_IniFile::writeKeepsChangesOfOtherWriters()
{
    const QString path = writeFile(QStringLiteral("test.ini"), "[A]\nk=1\n");
    IniFile first(path);
    QVERIFY(first.load());
    IniFile second(path);
    QVERIFY(second.setValue(QStringLiteral("A"), QStringLiteral("other"), QStringLiteral("x")));
    // `first` still holds the old text; its write must not undo the other program's change.
    QVERIFY(first.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    QCOMPARE(readBytes(path), QByteArray("[A]\nk=2\nother=x\n"));
    QCOMPARE(first.value(QStringLiteral("A"), QStringLiteral("other")), QStringLiteral("x"));
}

void tst_IniFile::writeFailureInReadOnlyFolderIsReported()
{
    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/test.ini");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[A]\nk=1\n");
    }
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    {
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            RERUN_WITHOUT_OVERRIDES(); // root writes into it
        }
    }
    IniFile ini(path);
    const Outcome refused = ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    QVERIFY(!refused);
    QVERIFY(refused.reason().contains(path));
    QCOMPARE(readBytes(path), QByteArray("[A]\nk=1\n"));

    IniFile missingFolder(folder + QStringLiteral("/sub/new.ini"));
    const Outcome notMade = missingFolder.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    QVERIFY(!notMade);
    QVERIFY(!notMade.reason().isEmpty());
}

void tst_IniFile::locations()
{

    QCOMPARE(IniFile::windowsDirectory(), m_dir->path() + QStringLiteral("/deskora/windows"));
    QCOMPARE(IniFile::userStorePath(QStringLiteral("DKR")), m_dir->path() + QStringLiteral("/deskora/user/DKR.ini"));

    qputenv("DKR_WINDIR", "/srv/site/windows");
    QCOMPARE(IniFile::windowsDirectory(), QStringLiteral("/srv/site/windows"));
    QCOMPARE(IniFile::profilePath(QStringLiteral("DKR.INI")), QStringLiteral("/srv/site/windows/DKR.INI"));
    QCOMPARE(IniFile::profilePath(QStringLiteral("/etc/x\\y.ini")), QStringLiteral("/etc/x/y.ini"));

    qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
    QCOMPARE(IniFile::userStoreDirectory(), QDir::homePath() + QStringLiteral("/.config/deskora/user"));
}

void tst_IniFile::profilePathFindsFileWithoutRegardToCase()
{
    qputenv("DKR_WINDIR", m_dir->path().toUtf8());

    writeFile(QStringLiteral("dkr.ini"), "[Files]\nDatabase=/x\n");
    const QString found = IniFile::profilePath(QStringLiteral("DKR.INI"));
    QCOMPARE(found, m_dir->filePath(QStringLiteral("dkr.ini")));
    IniFile ini(found);
    QVERIFY(ini.load());
    QCOMPARE(ini.value(QStringLiteral("files"), QStringLiteral("database")), QStringLiteral("/x"));

    QCOMPARE(IniFile::findFile(m_dir->path() + QLatin1Char('\\'), QStringLiteral("Dkr.Ini")), found);
    QCOMPARE(IniFile::findFile(m_dir->path(), QStringLiteral("HOLD.TXT")), m_dir->filePath(QStringLiteral("HOLD.TXT")));
}

void tst_IniFile::joinPath_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/srv/dkr"
                           << "DKR.MDB"
                           << "/srv/dkr/DKR.MDB";
    QTest::newRow("trailing slash") << "/srv/dkr/"
                                    << "DKR.MDB"
                                    << "/srv/dkr/DKR.MDB";
    QTest::newRow("trailing backslash") << "/srv/dkr\\"
                                        << "DKR.MDB"
                                        << "/srv/dkr/DKR.MDB";
    QTest::newRow("backslashes") << "\\\\srv\\dkr"
                                 << "\\reports\\x.rpt"
                                 << "//srv/dkr/reports/x.rpt";
    QTest::newRow("root") << "/"
                          << "DKR.MDB"
                          << "/DKR.MDB";
    QTest::newRow("empty dir") << ""
                               << "DKR.MDB"
                               << "DKR.MDB";
}

void tst_IniFile::joinPath()
{
    QFETCH(QString, dir);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(IniFile::joinPath(dir, name), expected);
}

namespace {

// Runs `work` while the process may map no more than it has mapped already and `room` bytes
// besides; whether it ran out of memory.
bool runsOutOfMemory(qint64 room, const std::function<void()> &work)
{
    qint64 mappedKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            mappedKb = line.mid(7).trimmed().split(' ').first().toLongLong();
    }
    if (mappedKb <= 0)
        qFatal("no VmSize in /proc/self/status");
    rlimit before;
    getrlimit(RLIMIT_AS, &before);
    rlimit tight = before;
    tight.rlim_cur = rlim_t(mappedKb * 1024 + room);
    setrlimit(RLIMIT_AS, &tight);
    bool outOfMemory = false;
    try {
        work();
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    setrlimit(RLIMIT_AS, &before);
    return outOfMemory;
}

} // namespace

// A settings file as large as one may be, of blank lines (half a million of them) with a key
// at its end, read while the process may take no more memory than a few times the file:
// reading must cost memory (and time) in proportion to the file, not a record per line.
void tst_IniFile::largeFileReadsInItsOwnSize()
{
    const QByteArray tail = "[PbxGateway]\r\nSeconds=45\r\n";
    const QByteArray added = "StopAfter=20\r\n";
    const qsizetype size = (IniFile::MaxFileBytes - tail.size() - added.size()) / 2 * 2;
    QByteArray bytes = QByteArray("\r\n").repeated(size / 2);
    bytes.append(tail);
    const QString path = writeFile(QStringLiteral("DKR.INI"), bytes);
    bytes.clear();
    bytes.squeeze();

    bool found = false;
    QVERIFY2(!runsOutOfMemory(8 * IniFile::MaxFileBytes,
                              [&] {
                                  IniFile ini(path);
                                  found = bool(ini.load());
                                  for (int i = 0; found && i < 20; ++i)
                                      found = ini.value(QStringLiteral("pbxgateway"), QStringLiteral("SECONDS")) == "45";
                                  found = found
                                          && ini.value(QStringLiteral("PbxGateway"), QStringLiteral("Missing"),
                                                       QStringLiteral("d"))
                                                 == "d";
                              }),
             "the reader ran out of memory");
    QVERIFY(found);

    // A write to it keeps every line.
    IniFile ini(path);
    QVERIFY_DONE(ini.setValue(QStringLiteral("PbxGateway"), QStringLiteral("StopAfter"), QStringLiteral("20")));
    QCOMPARE(QFileInfo(path).size(), size + tail.size() + added.size());
}

void tst_IniFile::currentFileIsReadAgainOnlyWhenChanged_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("in a folder of its own") << "plain";
    QTest::newRow("through a link at the file") << "file link";
    QTest::newRow("through a link at its folder, re-pointed") << "folder link";
    QTest::newRow("a folder on its way replaced") << "folder replaced";
    QTest::newRow("its own folder replaced") << "own folder replaced";
    QTest::newRow("written in place through a hard link in another folder") << "hard link";
}

// A kept reading is taken again while the file at its path stays as read, and a read that
// begins after a change has ended sees it, whatever changed on the path: every change below
// keeps the file's size and last change, so only the file the path leads to now tells it.
void tst_IniFile::currentFileIsReadAgainOnlyWhenChanged()
{
    QFETCH(QString, shape);
    const QByteArray bytes = "[A]\nk=one\n" + QByteArray("\n").repeated(100000);
    QDir root(m_dir->path());
    // Another file of the same size and last change as the one at `path`, holding k=`value`.
    const auto twin = [&](const QString &name, const QByteArray &value, const QString &like) {
        QVERIFY(QDir().mkpath(QFileInfo(root.filePath(name)).path()));
        writeFile(name, "[A]\nk=" + value + "\n" + bytes.mid(10));
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QFileInfo(like).lastModified(), QFileDevice::FileModificationTime));
    };
    QString path;
    if (shape == QLatin1String("plain") || shape == QLatin1String("hard link")) {
        QVERIFY(root.mkpath(QStringLiteral("windows")));
        path = writeFile(QStringLiteral("windows/DKR.INI"), bytes);
        if (shape == QLatin1String("hard link")) {
            QVERIFY(root.mkpath(QStringLiteral("backup")));
            QCOMPARE(::link(QFile::encodeName(path).constData(),
                            QFile::encodeName(root.filePath(QStringLiteral("backup/DKR.INI"))).constData()),
                     0);
        }
    } else if (shape == QLatin1String("file link")) {
        QVERIFY(root.mkpath(QStringLiteral("windows")));
        path = root.filePath(QStringLiteral("windows/DKR.INI"));
        QVERIFY(QFile::link(writeFile(QStringLiteral("DKR.INI"), bytes), path));
    } else if (shape == QLatin1String("folder link")) {
        QVERIFY(root.mkpath(QStringLiteral("siteA")));
        writeFile(QStringLiteral("siteA/DKR.INI"), bytes);
        QVERIFY(QFile::link(QStringLiteral("siteA"), root.filePath(QStringLiteral("windows"))));
        path = root.filePath(QStringLiteral("windows/DKR.INI"));
    } else {
        QVERIFY(root.mkpath(QStringLiteral("site/windows")));
        path = writeFile(QStringLiteral("site/windows/DKR.INI"), bytes);
    }
    const auto value = [&path] { return IniFile::current(path)->value(QStringLiteral("A"), QStringLiteral("k")); };

    // Written just now, a file could change again under the same stamps: it is read at
    // every use until its stamps lie far enough back.
    quint64 reads = IniFile::diskReads();
    QCOMPARE(value(), QStringLiteral("one"));
    QCOMPARE(value(), QStringLiteral("one"));
    QCOMPARE(IniFile::diskReads() - reads, 2u);
    QTest::qSleep(2100);
    reads = IniFile::diskReads();
    const quint64 checks = IniFile::statusChecks();
    for (int i = 0; i < 50; ++i)
        QCOMPARE(value(), QStringLiteral("one"));
    QCOMPARE(IniFile::diskReads() - reads, 1u);
    // A kept reading costs one question to the system, of the file's status.
    QCOMPARE(IniFile::statusChecks() - checks, 49u);

    if (shape == QLatin1String("folder link")) {
        // A site switched as administrators do: a new link renamed over the old one.
        twin(QStringLiteral("siteB/DKR.INI"), "two", path);
        const QString next = root.filePath(QStringLiteral("windows.new"));
        QVERIFY(QFile::link(QStringLiteral("siteB"), next));
        QCOMPARE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(root.filePath(QStringLiteral("windows"))).constData()), 0);
    } else if (shape.endsWith(QLatin1String("folder replaced"))) {
        // Moved away and another put in its place.
        const QString folder = shape == QLatin1String("folder replaced") ? QStringLiteral("site") : QStringLiteral("site/windows");
        twin(QStringLiteral("new/") + QFileInfo(path).absoluteFilePath().mid(root.filePath(folder).size() + 1), "two", path);
        QVERIFY(root.rename(folder, QStringLiteral("old")));
        QVERIFY(root.rename(QStringLiteral("new"), folder));
    } else {
        // Written in place, of the same size, its last change set back to what it was: the
        // status change tells. Through the other name where the file has one.
        const QString writtenThrough = shape == QLatin1String("hard link") ? root.filePath(QStringLiteral("backup/DKR.INI")) : path;
        const QDateTime modified = QFileInfo(path).lastModified();
        QFile file(writtenThrough);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.write("[A]\nk=two\n") == 10);
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QCOMPARE(QFileInfo(path).size(), bytes.size());
    QCOMPARE(value(), QStringLiteral("two"));

    // Replaced by another file of the same size and stamps: another inode.
    QTest::qSleep(2100);
    QCOMPARE(value(), QStringLiteral("two"));
    const QString target = QFileInfo(path).canonicalFilePath();
    twin(QStringLiteral("other.ini"), "six", path);
    QVERIFY(::rename(QFile::encodeName(root.filePath(QStringLiteral("other.ini"))).constData(), QFile::encodeName(target).constData()) == 0);
    QCOMPARE(value(), QStringLiteral("six"));

    // This program's own write shows at once.
    IniFile writer(path);
    QVERIFY_DONE(writer.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("ten")));
    QCOMPARE(value(), QStringLiteral("ten"));
}

void tst_IniFile::writeOfAnotherProcessIsSeenOnceItReturns_data()
{
    QTest::addColumn<bool>("readerForked");
    QTest::newRow("read in a child forked after the reading was kept") << true;
    QTest::newRow("written by another program, which tells this one when done") << false;
}

// Another process writes a settings file and tells the reader once its write has returned: the
// reader's next read sees the write, though its reading of the file was kept. Many files, each
// kept before it is written, each written and read in turn, as quickly as the two can.
void tst_IniFile::writeOfAnotherProcessIsSeenOnceItReturns()
{
    QFETCH(bool, readerForked);
    constexpr int Files = 20;
    const auto pathOf = [&](int n) { return m_dir->filePath(QStringLiteral("user%1/DKR.INI").arg(n)); };
    for (int n = 0; n < Files; ++n) {
        QVERIFY(QDir().mkpath(QFileInfo(pathOf(n)).path()));
        writeFile(QStringLiteral("user%1/DKR.INI").arg(n), "[A]\nk=old\n");
    }
    QTest::qSleep(2100); // stamps far enough back for the readings to be kept
    const auto value = [&](int n) { return IniFile::current(pathOf(n))->value(QStringLiteral("A"), QStringLiteral("k")); };
    const quint64 reads = IniFile::diskReads();
    for (int n = 0; n < Files; ++n) {
        QCOMPARE(value(n), QStringLiteral("old"));
        QCOMPARE(value(n), QStringLiteral("old"));
    }
    QCOMPARE(IniFile::diskReads() - reads, quint64(Files));

    // The writer tells the reader the file it wrote once the write has returned, and writes
    // the next once the reader has read: false when anything failed.
    const auto writer = [&](int tell, int heard) {
        for (int n = 0; n < Files; ++n) {
            IniFile ini(pathOf(n));
            if (!ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("new")))
                return false;
            const char byte = char(n);
            char done = 0;
            if (::write(tell, &byte, 1) != 1 || ::read(heard, &done, 1) != 1)
                return false;
        }
        return true;
    };
    // How many of the files the reader read as they were before the write it was told of
    // (-1: something failed).
    const auto reader = [&](int told, int answer) {
        int stale = 0;
        // Waiting without sleeping, so that it reads the moment it is told.
        if (::fcntl(told, F_SETFL, O_NONBLOCK) != 0)
            return -1;
        for (int n = 0; n < Files; ++n) {
            char byte = 0;
            ssize_t got = 0;
            while ((got = ::read(told, &byte, 1)) < 0 && errno == EAGAIN) {
            }
            if (got != 1 || byte != char(n))
                return -1;
            const QString now = value(n);
            if (now != QLatin1String("new") && now != QLatin1String("old"))
                return -1;
            stale += now == QLatin1String("old");
            if (::write(answer, "r", 1) != 1)
                return -1;
        }
        return stale;
    };
    int toReader[2];
    int toWriter[2];
    QCOMPARE(::pipe(toReader), 0);
    QCOMPARE(::pipe(toWriter), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child holds this process's kept readings as they were at the fork.
        const int stale = readerForked ? reader(toReader[0], toWriter[1]) : (writer(toReader[1], toWriter[0]) ? 0 : -1);
        ::_exit(stale < 0 ? 100 : stale);
    }
    // Closed on every way out, so that a child waiting for this process sees it gone.
    const auto closePipes = qScopeGuard([&] {
        for (const int fd : {toReader[0], toReader[1], toWriter[0], toWriter[1]})
            ::close(fd);
    });
    int stale = 0;
    if (readerForked)
        QVERIFY(writer(toReader[1], toWriter[0]));
    else
        stale = reader(toReader[0], toWriter[1]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (readerForked)
        stale = WEXITSTATUS(status);
    QVERIFY2(stale >= 0 && stale != 100, "the reader or the writer failed");
    QCOMPARE(stale, 0);
}

void tst_IniFile::freshFileIsReadAtEveryUse_data()
{
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("lastChangeSetBack");
    QTest::newRow("written half a second ago") << 500 << false;
    QTest::newRow("written now, its last change set an hour back") << 0 << true;
}

// A file system's stamps may be as coarse as two seconds: a file changed within that of its
// reading could change again, of the same size, under the same stamps, so it is read anew at
// every use until its stamps lie that far back. Its status change counts as well as its last
// change, which any writer may set back.
void tst_IniFile::freshFileIsReadAtEveryUse()
{
    QFETCH(int, waitMs);
    QFETCH(bool, lastChangeSetBack);
    const QString path = writeFile(QStringLiteral("DKR.INI"), "[A]\nk=1\n");
    if (lastChangeSetBack) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QTest::qSleep(waitMs);
    const quint64 reads = IniFile::diskReads();
    QCOMPARE(IniFile::current(path)->value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
    QCOMPARE(IniFile::current(path)->value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
    QCOMPARE(IniFile::diskReads() - reads, 2u);
}

// A settings file that is not there (a per-user store never written) is looked for once
// while its folder stays unchanged, which costs a question of the folder's status at each
// use, and read at the first use after it is made, under any letter case.
void tst_IniFile::missingFileIsSeenOnceCreated()
{
    const QString folder = m_dir->filePath(QStringLiteral("deskora/user"));
    const QString path = folder + QStringLiteral("/DKR.ini");
    QVERIFY(QDir().mkpath(folder));
    const auto value = [&] {
        return IniFile::current(path)->value(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none"));
    };
    // A folder changed just now could change again unseen by its stamps.
    quint64 reads = IniFile::diskReads();
    QCOMPARE(value(), QStringLiteral("none"));
    QCOMPARE(value(), QStringLiteral("none"));
    QCOMPARE(IniFile::diskReads() - reads, 2u);
    QTest::qSleep(2100);
    reads = IniFile::diskReads();
    const quint64 checks = IniFile::statusChecks();
    for (int i = 0; i < 20; ++i)
        QCOMPARE(value(), QStringLiteral("none"));
    QCOMPARE(IniFile::diskReads() - reads, 1u);
    QCOMPARE(IniFile::statusChecks() - checks, 19u);

    writeFile(QStringLiteral("deskora/user/dkr.INI"), "[A]\nk=made\n");
    QCOMPARE(value(), QStringLiteral("made"));
}

void tst_IniFile::fileOfMissingFolderIsSeenOnceMade_data()
{
    QTest::addColumn<QString>("made");
    QTest::newRow("the folder and the file") << "deskora/user";
    QTest::newRow("the folder as a link to one holding the file") << "link";
}

// A store whose folder is not there at all (a user who never saved a setting) holds nothing
// until the folder is made: kept at once, at a question of the folder's status each use, and
// read at the first use after the folder and the file are made, however they come.
void tst_IniFile::fileOfMissingFolderIsSeenOnceMade()
{
    QFETCH(QString, made);
    const QString folder = m_dir->filePath(QStringLiteral("deskora/user"));
    const QString path = folder + QStringLiteral("/DKR.ini");
    const auto value = [&] {
        return IniFile::current(path)->value(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none"));
    };
    const quint64 reads = IniFile::diskReads();
    const quint64 checks = IniFile::statusChecks();
    for (int i = 0; i < 20; ++i)
        QCOMPARE(value(), QStringLiteral("none"));
    QCOMPARE(IniFile::diskReads() - reads, 1u);
    QCOMPARE(IniFile::statusChecks() - checks, 19u);

    if (made == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("elsewhere"))));
        writeFile(QStringLiteral("elsewhere/dkr.INI"), "[A]\nk=made\n");
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("deskora"))));
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")), folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        writeFile(QStringLiteral("deskora/user/dkr.INI"), "[A]\nk=made\n");
    }
    QCOMPARE(value(), QStringLiteral("made"));
}

// Three writers rewrite other keys of one file, as fast as they can, each write a new file
// renamed into its place as every writer of settings files does, while a reader reads a key
// that is always there: the reader never meets the file as missing and never gets the
// default, at any moment of a replacement.
void tst_IniFile::fileBeingReplacedNeverReadsAsMissing()
{
    const QByteArray kept = "[TeleImmediate]\r\nWeekday=1\r\n";
    // In memory where the system offers it: the faster the writes, the more replacements
    // the reads meet.
    QTemporaryDir memory(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tst_inifile-XXXXXX")
                                                                   : QDir::tempPath() + QStringLiteral("/tst_inifile-XXXXXX"));
    QVERIFY(memory.isValid());
    const QString path = memory.filePath(QStringLiteral("DKR.INI"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size());
    }
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
        writers.emplace_back([&, w] {
            const QByteArray temporary = QFile::encodeName(memory.filePath(QStringLiteral(".writer%1.part").arg(w)));
            const QByteArray target = QFile::encodeName(path);
            for (int n = 0; !stop; ++n) {
                const QByteArray bytes = kept + "[Writer" + QByteArray::number(w) + "]\r\nCount=" + QByteArray::number(n) + "\r\n";
                const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                const bool whole = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
                if (fd >= 0)
                    ::close(fd);
                if (whole && ::rename(temporary.constData(), target.constData()) == 0)
                    ++writes;
            }
        });
    }
    qint64 reads = 0;
    qint64 missed = 0;
    QString missedWhy;
    QElapsedTimer running;
    running.start();
    while (reads < 1'000'000 && running.elapsed() < 5000) {
        // Alternately read alone and through the readings every setting goes through.
        IniFile alone(path);
        (void)alone.load();
        const std::shared_ptr<const IniFile> current = IniFile::current(path);
        for (const IniFile *file : {static_cast<const IniFile *>(&alone), current.get()}) {
            const QString value = file->value(QStringLiteral("TeleImmediate"), QStringLiteral("Weekday"), QStringLiteral("default"));
            if (value != QLatin1String("1") || !file->status()) {
                ++missed;
                missedWhy = file->status() ? value : file->status().reason();
            }
        }
        reads += 2;
    }
    stop = true;
    for (std::thread &writer : writers)
        writer.join();
    qInfo("%lld reads while %d writes replaced the file", reads, int(writes));
    QVERIFY(writes > 1000);
    QVERIFY2(missed == 0, qPrintable(QStringLiteral("%1 of %2 reads missed the key: %3").arg(missed).arg(reads).arg(missedWhy)));
}

void tst_IniFile::fileThatIsNoPlainFileOrTooLargeIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why"); // empty: the file reads
    const QString notPlain = QStringLiteral("not a plain file");
    const QString tooLarge = QStringLiteral("more than %1 bytes").arg(IniFile::MaxFileBytes);
    QTest::newRow("pipe") << "pipe" << notPlain;
    QTest::newRow("folder") << "folder" << notPlain;
    QTest::newRow("device, through a link") << "device" << notPlain;
    QTest::newRow("sparse, 1 GB") << "sparse" << tooLarge;
    QTest::newRow("UTF-16, sparse, 1 GB") << "sparse UTF-16" << tooLarge;
    QTest::newRow("one byte over the bound") << "over" << tooLarge;
    QTest::newRow("as large as the bound") << "bound" << QString();
}

// A pipe, a folder or a device at a settings file's name, or a file larger than any settings
// file, is refused before anything is read or waited for, naming the file and why; nothing is
// written into it either.
void tst_IniFile::fileThatIsNoPlainFileOrTooLargeIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QString path = m_dir->filePath(QStringLiteral("DKR.INI"));
    const QByteArray text = "[A]\nk=1\n";
    const auto sized = [&](const QByteArray &start, qint64 size) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(start) == start.size() && file.resize(size);
    };
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("sparse"))
        QVERIFY(sized(text, qint64(1) << 30));
    else if (kind == QLatin1String("sparse UTF-16"))
        QVERIFY(sized(QByteArray("\xFF\xFE[\0A\0]\0\n\0", 10), qint64(1) << 30));
    else if (kind == QLatin1String("over"))
        writeFile(QStringLiteral("DKR.INI"), text + QByteArray(IniFile::MaxFileBytes + 1 - text.size(), '\n'));
    else
        writeFile(QStringLiteral("DKR.INI"), text + QByteArray(IniFile::MaxFileBytes - text.size(), '\n'));

    IniFile ini(path);
    Outcome read;
    // Room for a few readings of a file as large as the bound, none of a gigabyte.
    QVERIFY2(!runsOutOfMemory(16 * IniFile::MaxFileBytes, [&] { read = ini.load(); }), "the file was read whole");
    if (why.isEmpty()) {
        QVERIFY_DONE(read);
        QCOMPARE(ini.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
        return;
    }
    QVERIFY2(!read && read.reason().contains(path) && read.reason().contains(why), qPrintable(read.reason()));
    QCOMPARE(ini.value(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none")), QStringLiteral("none"));
    QCOMPARE(IniFile::current(path)->status().reason(), read.reason());

    if (kind == QLatin1String("device"))
        return; // a write would lock beside the device
    const QFileInfo before(path);
    QVERIFY(!ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.size(), before.size());
}

void tst_IniFile::writeRemovesLeftoversOfWritersEndedHalfway_data()
{
    // How long the leftover has stood when it is looked at again; whether it goes then.
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");
    QTest::newRow("killed long ago: removed") << 60 << true;
    // Around the longest a writer may hold the file's lock (5 s).
    QTest::newRow("killed 4 s ago: kept") << 4 << false;
    QTest::newRow("killed 6 s ago: removed") << 6 << true;
}

// A writer ended halfway leaves its temporary, named after the file it was for. The next
// write of that file removes it, once it has stood unchanged for longer than a writer may
// hold the file's lock; never one that may still be filled, nor another file's.
void tst_IniFile::writeRemovesLeftoversOfWritersEndedHalfway()
{
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    const QByteArray before = "[A]\nk=1\n";
    const QString path = writeFile(QStringLiteral("test.ini"), before);
    // The child may write no file larger than this: the system ends it (SIGXFSZ) in the
    // middle of writing the new file, after its lock is made.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit small{512, 512};
        ::setrlimit(RLIMIT_FSIZE, &small);
        IniFile ini(path);
        (void)ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QString(2000, QLatin1Char('x')));
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    QCOMPARE(readBytes(path), before);
    const QDir dir(m_dir->path());
    const auto temporaries = [&] {
        return dir.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    };
    const QStringList left = temporaries();
    QCOMPARE(left.size(), 1);
    const QString leftover = left.first();
    QVERIFY2(leftover.startsWith(QLatin1String(".dkr-test.ini-")), qPrintable(leftover));

    // Beside it: a temporary of another file, one of a file whose name begins with this one's,
    // both long left, and one of this file's that a writer may still be filling.
    const auto stage = [&](const QString &name, qint64 ageSeconds) {
        writeFile(name, "half");
        QFile file(m_dir->filePath(name));
        return file.open(QIODevice::ReadWrite)
               && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    };
    QVERIFY(stage(QStringLiteral(".dkr-other.ini-aaaaaaaaaaaaaaaa.part"), 3600));
    QVERIFY(stage(QStringLiteral(".dkr-test.ini-x-bbbbbbbbbbbbbbbb.part"), 3600));
    QVERIFY(stage(QStringLiteral(".dkr-test.ini-cccccccccccccccc.part"), 0));

    // Just left, it could be a writer's that still fills it (its lock taken from it as stale):
    // it stays.
    IniFile ini(path);
    QVERIFY_DONE(ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    QCOMPARE(temporaries().size(), 4);

    // Unchanged for longer than a writer may hold the lock, it is removed; the others stay.
    {
        QFile file(m_dir->filePath(leftover));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
    QVERIFY_DONE(ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("3")));
    QStringList expected{QStringLiteral(".dkr-other.ini-aaaaaaaaaaaaaaaa.part"),
                         QStringLiteral(".dkr-test.ini-cccccccccccccccc.part"),
                         QStringLiteral(".dkr-test.ini-x-bbbbbbbbbbbbbbbb.part")};
    if (!removed)
        expected.append(leftover);
    expected.sort();
    QStringList after = temporaries();
    after.sort();
    QCOMPARE(after, expected);
    QCOMPARE(readBytes(path), QByteArray("[A]\nk=3\n"));
}

void tst_IniFile::changeThatOnlyTheStatusChangeOrTheDeviceTellsIsSeen_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("written in place, whole-second times put back (touch -d)") << "status change";
    QTest::newRow("a twin of the same inode, size and times on another file system") << "device";
}

// A kept reading is taken again only while the file is the one read: a change that keeps the
// inode, the size and the last change (set back to whole seconds, as "touch -d" sets it) is
// told by the status change alone; a file of the same inode, size and stamps on another file
// system (a folder link re-pointed to another disk) by the device alone.
void tst_IniFile::changeThatOnlyTheStatusChangeOrTheDeviceTellsIsSeen()
{
    QFETCH(QString, change);
    const QByteArray text = "[A]\nk=one\n";
    const QByteArray changed = "[A]\nk=two\n";
    const QDir root(m_dir->path());
    // A whole second well before now, as "touch -d" gives.
    const timespec wholeSecond{::time(nullptr) - 60, 0};
    const auto setModified = [&](const QString &file) {
        const timespec times[2] = {{0, UTIME_OMIT}, wholeSecond};
        return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
    };
    const auto statOf = [](const QString &file) {
        struct stat info
        {};
        ::stat(QFile::encodeName(file).constData(), &info);
        return info;
    };
    QString path;
    QString other;
    if (change == QLatin1String("status change")) {
        path = writeFile(QStringLiteral("DKR.INI"), text);
        QVERIFY(setModified(path));
    } else {
        // Two fresh file systems given the same steps number their files alike; the status
        // change takes the clock's coarse grain, so a few tries give both the same one.
        QString why;
        const QString a = root.filePath(QStringLiteral("diskA"));
        const QString b = root.filePath(QStringLiteral("diskB"));
        if (!mountSmallDisk(a, &why) || !mountSmallDisk(b, &why))
            QSKIP(qPrintable(why));
        bool twins = false;
        for (int attempt = 0; attempt < 200 && !twins; ++attempt) {
            for (const QString &disk : {a, b})
                QFile::remove(disk + QStringLiteral("/DKR.INI"));
            const QString first = writeFile(QStringLiteral("diskA/DKR.INI"), text);
            const QString second = writeFile(QStringLiteral("diskB/DKR.INI"), changed);
            QVERIFY(setModified(first) && setModified(second));
            const struct stat x = statOf(first);
            const struct stat y = statOf(second);
            twins = x.st_dev != y.st_dev && x.st_ino == y.st_ino && x.st_size == y.st_size
                    && x.st_mtim.tv_sec == y.st_mtim.tv_sec && x.st_mtim.tv_nsec == y.st_mtim.tv_nsec
                    && x.st_ctim.tv_sec == y.st_ctim.tv_sec && x.st_ctim.tv_nsec == y.st_ctim.tv_nsec;
        }
        QVERIFY2(twins, "no two files of the same inode and stamps could be made");
        QVERIFY(QFile::link(QStringLiteral("diskA"), root.filePath(QStringLiteral("windows"))));
        path = root.filePath(QStringLiteral("windows/DKR.INI"));
        other = QStringLiteral("diskB");
    }
    const auto value = [&path] { return IniFile::current(path)->value(QStringLiteral("A"), QStringLiteral("k")); };
    QTest::qSleep(2100); // the status change far enough back for the reading to be kept
    QCOMPARE(value(), QStringLiteral("one"));
    const quint64 reads = IniFile::diskReads();
    QCOMPARE(value(), QStringLiteral("one"));
    QCOMPARE(IniFile::diskReads(), reads);

    const struct stat before = statOf(path);
    if (change == QLatin1String("status change")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(changed) == changed.size());
        file.close();
        QVERIFY(setModified(path));
    } else {
        const QString next = root.filePath(QStringLiteral("windows.new"));
        QVERIFY(QFile::link(other, next));
        QCOMPARE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(root.filePath(QStringLiteral("windows"))).constData()), 0);
    }
    const struct stat after = statOf(path);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(after.st_dev == before.st_dev, change == QLatin1String("status change"));
    QCOMPARE(value(), QStringLiteral("two"));
}

// A site's shared settings: DKR.INI belongs to one user and the site's group, which may read
// and write it. Another user of the group writes a key: the file keeps its owner, group and
// mode, and a third user of the group reads it and writes it in turn. Run as those users,
// which only root may become.
void tst_IniFile::siteUsersKeepTheirSettingsFileAfterOneOfThemWrites()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr uid_t Owner = SiteOwner;
    constexpr gid_t Site = SiteGroup;
    // The site's folder, which its group may write (the lock and any side file go there).
    const QString folder = makeSiteFolder(02770);
    const QString path = makeSiteFile(QStringLiteral("DKR.INI"), "[Telephony]\r\nLine=1\r\n", Owner, 0660);
    const auto keptAsItWas = [&] {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == Owner && info.st_gid == Site
               && (info.st_mode & 07777) == 0660 && info.st_nlink == 1;
    };

    int exitCode = 0;
    const QByteArray file = QFile::encodeName(path);
    QByteArray said = runAs(53102, 53102, Site, {ChildSet, file, "Telephony", "SaveToIni", "1"}, &exitCode);
    QVERIFY2(exitCode == 0 && said == "done", said.constData());
    QVERIFY(keptAsItWas());

    said = runAs(53103, 53103, Site, {ChildGet, file, "Telephony", "SaveToIni"}, &exitCode);
    QVERIFY2(exitCode == 0 && said == "1", said.constData());
    said = runAs(53103, 53103, Site, {ChildSet, file, "Telephony", "Line", "2"}, &exitCode);
    QVERIFY2(exitCode == 0 && said == "done", said.constData());
    QVERIFY(keptAsItWas());
    said = runAs(53102, 53102, Site, {ChildGet, file, "Telephony", "Line"}, &exitCode);
    QVERIFY2(exitCode == 0 && said == "2", said.constData());
    QCOMPARE(readBytes(path), QByteArray("[Telephony]\r\nLine=2\r\nSaveToIni=1\r\n"));

    // Nothing left beside it but the file and its writers' lock, if that.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.removeAll(QStringLiteral("DKR.INI.lock"));
    QCOMPARE(left, QStringList{QStringLiteral("DKR.INI")});
}

void tst_IniFile::writeThroughOneNameIsReadThroughTheOthers_data()
{
    QTest::addColumn<QString>("otherName");
    QTest::newRow("in the same folder") << "windows/DKR.BAK";
    QTest::newRow("in another folder") << "backup/DKR.INI";
}

// A settings file with a second (hard) name: a write through either name is read through
// both, and the file keeps both names.
void tst_IniFile::writeThroughOneNameIsReadThroughTheOthers()
{
    QFETCH(QString, otherName);
    QDir root(m_dir->path());
    QVERIFY(root.mkpath(QStringLiteral("windows")) && root.mkpath(QStringLiteral("backup")));
    const QString path = writeFile(QStringLiteral("windows/DKR.INI"), "[A]\nk=one\n");
    const QString other = root.filePath(otherName);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const auto value = [](const QString &name) { return IniFile::current(name)->value(QStringLiteral("A"), QStringLiteral("k")); };
    QCOMPARE(value(other), QStringLiteral("one"));

    IniFile one(path);
    QVERIFY_DONE(one.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("two")));
    QCOMPARE(value(other), QStringLiteral("two"));
    QCOMPARE(value(path), QStringLiteral("two"));
    IniFile two(other);
    QVERIFY_DONE(two.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("three")));
    QCOMPARE(value(path), QStringLiteral("three"));
    QCOMPARE(readBytes(path), QByteArray("[A]\nk=three\n"));
    // Each name is still the file itself, neither replaced by a new file nor by a link to the
    // other name.
    struct stat a;
    struct stat b;
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &a), 0);
    QCOMPARE(::lstat(QFile::encodeName(other).constData(), &b), 0);
    QVERIFY(S_ISREG(a.st_mode) && S_ISREG(b.st_mode));
    QVERIFY(a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_nlink == 2);
    QCOMPARE(QDir(root.filePath(QStringLiteral("windows"))).entryList({QStringLiteral(".dkr-*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A file with two names is written in place: a writer killed at any moment of its writes
// leaves, through both names, the old text or the new one whole, and the next writer leaves
// the file itself whole.
void tst_IniFile::writerKilledWritingInPlaceLeavesTheOldOrTheNewText()
{
    constexpr int Size = 400000;
    const QByteArray first = "[A]\nk=" + QByteArray(Size, 'y') + "\n";
    const QByteArray second = "[A]\nk=" + QByteArray(Size / 2, 'x') + "\n";
    const QString path = writeFile(QStringLiteral("DKR.INI"), first);
    const QString other = m_dir->filePath(QStringLiteral("DKR.BAK"));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    // While it writes, readers through both names take whole texts only.
    {
        const std::unique_ptr<QProcess> child = ChildProcess::startSelf({ChildAlternate, path, QString::number(Size)});
        QVERIFY(ChildProcess::waitForLine(*child, "writing"));
        int reads = 0;
        QSet<QByteArray> seen;
        for (QElapsedTimer reading; !reading.isValid() || reading.elapsed() < 1500 || seen.size() < 2; ++reads) {
            if (!reading.isValid())
                reading.start();
            IniFile ini(reads % 2 ? path : other);
            QVERIFY_DONE(ini.load());
            QVERIFY2(ini.data() == first || ini.data() == second, qPrintable(QStringLiteral("read %1 bytes").arg(ini.data().size())));
            seen.insert(ini.data());
            QVERIFY(reading.elapsed() < 60000);
        }
        child->kill();
        QVERIFY(child->waitForFinished());
    }
    QRandomGenerator random(20261216);
    int halves = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const std::unique_ptr<QProcess> child = ChildProcess::startSelf({ChildAlternate, path, QString::number(Size)});
        QVERIFY(ChildProcess::waitForLine(*child, "writing"));
        QThread::msleep(random.bounded(5, 60));
        child->kill();
        QVERIFY(child->waitForFinished());
        for (const QString &name : {path, other}) {
            IniFile ini(name);
            QVERIFY_DONE(ini.load());
            const QByteArray text = ini.data();
            QVERIFY2(text == first || text == second,
                     qPrintable(QStringLiteral("%1 read %2 bytes after kill %3").arg(name).arg(text.size()).arg(kill)));
        }
        const QByteArray raw = readBytes(path);
        halves += raw != first && raw != second;
    }
    qInfo("%d of 40 kills left the file itself half written", halves);

    // Killed with the new, shorter text written over the old one and the file not yet cut to
    // its length: the file itself is half written.
    RenameShim::Step step;
    step.refusal.clear();
    step.at = QStringLiteral("/DKR.INI");
    step.kill = RenameShim::Kill::BeforeTruncate;
    // From the first text, whatever the last kill left (finished by this write).
    IniFile parent(path);
    QVERIFY_DONE(parent.setValue(QStringLiteral("A"), QStringLiteral("k"), QString(Size, QLatin1Char('y'))));
    const QByteArray before = readBytes(path);
    QCOMPARE(before, first);
    const QByteArray shorter = "[A]\nk=short\n";
    QByteArray said;
    const int code = ChildProcess::runSelf({ChildSet, path, "A", "k", "short"}, RenameShim::environment(step), &said);
    QVERIFY2(code == -2, said.constData());
    QVERIFY(readBytes(path).startsWith(shorter) && readBytes(path).size() == before.size());
    for (const QString &name : {path, other}) {
        IniFile ini(name);
        QVERIFY_DONE(ini.load());
        QCOMPARE(ini.data(), shorter);
        QCOMPARE(IniFile::current(name)->value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("short"));
    }
    IniFile next(other);
    QVERIFY_DONE(next.setValue(QStringLiteral("B"), QStringLiteral("end"), QStringLiteral("1")));
    const QByteArray whole = readBytes(path);
    QCOMPARE(whole, shorter + "\n[B]\nend=1\n");
    QCOMPARE(readBytes(other), whole);
}

// Three programs write settings of one file as fast as they can, each write flushed to the
// disk: each waits its turn and none is refused.
void tst_IniFile::busyWritersWaitTheirTurn()
{
    const QString path = m_dir->filePath(QStringLiteral("DKR.INI"));
    constexpr int Writes = 1000;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < 3; ++w)
        writers.push_back(ChildProcess::startSelf({ChildSetMany, path, QString::number(w), QString::number(Writes)}));
    for (const std::unique_ptr<QProcess> &writer : writers) {
        QVERIFY(writer->waitForFinished(300000));
        const QByteArray said = writer->readAllStandardOutput().trimmed();
        QVERIFY2(said.startsWith("0 refused"), said.constData());
    }
    for (int w = 0; w < 3; ++w)
        QCOMPARE(IniFile::current(path)->value(QStringLiteral("Writer%1").arg(w), QStringLiteral("Count")), QString::number(Writes - 1));
}

// A writer stopped while it holds the file's lock keeps it past the time a writer waits: the
// waiting writer is refused, naming the holder.
void tst_IniFile::lockHeldPastTheWaitIsRefusedNamingItsHolder()
{
    const QString path = writeFile(QStringLiteral("DKR.INI"), "[A]\nk=1\n");
    RenameShim::Step step;
    step.refusal.clear();
    step.at = QStringLiteral("/DKR.INI");
    step.kill = RenameShim::Kill::StopBeforeRename;
    const std::unique_ptr<QProcess> holder = ChildProcess::startSelf({ChildSet, path, "A", "k", "2"}, RenameShim::environment(step));
    const auto stopHolder = qScopeGuard([&holder] {
        holder->kill();
        holder->waitForFinished();
    });
    QVERIFY(ChildProcess::waitForLine(*holder, "stopped"));
    QCOMPARE(::kill(pid_t(holder->processId()), SIGSTOP), 0);
    IniFile ini(path);
    const Outcome refused = ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("3"));
    QVERIFY(refused.isRefused());
    QVERIFY2(refused.reason().contains(path) && refused.reason().contains(QStringLiteral("process %1").arg(holder->processId()))
                 && refused.reason().contains(QStringLiteral("tst_inifile")),
             qPrintable(refused.reason()));
    QCOMPARE(readBytes(path), QByteArray("[A]\nk=1\n"));
}

void tst_IniFile::writerKilledInsideTheOverwriteLosesNothingThroughAnyName_data()
{
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<double>("written"); // the share of the new text written when it is killed
    for (const char *other : {"windows/DKR.BAK", "backup/DKR.INI"}) {
        const char *where = QByteArrayView(other).startsWith("windows") ? "the same folder" : "another folder";
        QTest::addRow("a tenth written; other name in %s", where) << other << 0.1;
        QTest::addRow("half written; other name in %s", where) << other << 0.5;
        QTest::addRow("all but the last byte written; other name in %s", where) << other << -1.0;
    }
}

// A file with a second name, written in place through the first, its writer killed in the
// middle of writing the new text over the old: through either name, in the same folder or
// another, every reader takes the new text whole; a writer through the other name keeps that
// change and adds its own, and nothing puts the old text back afterwards.
void tst_IniFile::writerKilledInsideTheOverwriteLosesNothingThroughAnyName()
{
    QFETCH(QString, otherName);
    QFETCH(double, written);
    QDir root(m_dir->path());
    QVERIFY(root.mkpath(QStringLiteral("windows")) && root.mkpath(QStringLiteral("backup")));
    const QByteArray first = "[A]\nk=" + QByteArray(100000, 'y') + "\n";
    const QString path = writeFile(QStringLiteral("windows/DKR.INI"), first);
    const QString other = root.filePath(otherName);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const QString value(50000, QLatin1Char('x'));
    const QByteArray second = "[A]\nk=" + value.toLatin1() + "\n";

    RenameShim::Step step;
    step.refusal.clear();
    step.at = QStringLiteral("/windows/DKR.INI");
    step.kill = RenameShim::Kill::InsideWrite;
    step.part = written < 0 ? second.size() - 1 : qint64(second.size() * written);
    QByteArray said;
    const int code = ChildProcess::runSelf({ChildSet, path, "A", "k", value}, RenameShim::environment(step), &said);
    QVERIFY2(code == -2, said.constData());
    const QByteArray torn = readBytes(path);
    QVERIFY(torn != first && torn != second);
    QVERIFY(torn.startsWith(second.left(step.part)));

    const auto read = [](const QString &name) {
        IniFile ini(name);
        const Outcome loaded = ini.load();
        return loaded ? ini.data() : loaded.reason().toUtf8();
    };
    for (const QString &name : {path, other}) {
        QCOMPARE(read(name), second);
        QCOMPARE(IniFile::current(name)->value(QStringLiteral("A"), QStringLiteral("k")), value);
    }
    IniFile next(other);
    QVERIFY_DONE(next.setValue(QStringLiteral("B"), QStringLiteral("end"), QStringLiteral("1")));
    const QByteArray whole = second + "\n[B]\nend=1\n";
    QCOMPARE(readBytes(path), whole);
    for (const QString &name : {path, other})
        QCOMPARE(read(name), whole);
    IniFile again(path);
    QVERIFY_DONE(again.setValue(QStringLiteral("B"), QStringLiteral("again"), QStringLiteral("2")));
    QCOMPARE(readBytes(other), whole + "again=2\n");
    for (const QString &folder : {QStringLiteral("windows"), QStringLiteral("backup")})
        QCOMPARE(QDir(root.filePath(folder)).entryList({QStringLiteral("*.journal")}, QDir::Files | QDir::Hidden), QStringList());
}

// A user of the site writes settings as fast as it can and is killed at a random moment,
// twenty times, under umask 022 and 077: each time another user of the site reads the old or
// the new value whole and writes a setting of its own at once.
void tst_IniFile::siteUserKilledWritingKeepsNoOtherUserFromWriting()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr gid_t Site = SiteGroup;
    makeSiteFolder(02770);
    const QString path = makeSiteFile(QStringLiteral("DKR.INI"), "[Writer0]\nCount=0\n", SiteOwner, 0660);
    const QByteArray file = QFile::encodeName(path);
    QRandomGenerator random(20261217);
    for (int kill = 0; kill < 20; ++kill) {
        if (kill % 5 == 0)
            QFile::remove(path + QStringLiteral(".lock"));
        const SiteUser::Child writer = startAs(53102, 53102, Site, {ChildSetMany, file, "0", "1000000"}, kill % 2 ? 077 : 022);
        QVERIFY(writer.pid > 0);
        QThread::msleep(random.bounded(20, 80));
        QCOMPARE(::kill(writer.pid, SIGKILL), 0);
        QCOMPARE(SiteUser::wait(writer), -2);
        int exitCode = 0;
        QByteArray said = runAs(53103, 53103, Site, {ChildGet, file, "Writer0", "Count"}, &exitCode);
        bool isNumber = false;
        said.toInt(&isNumber);
        QVERIFY2(exitCode == 0 && isNumber, qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(QString::fromUtf8(said))));
        said = runAs(53103, 53103, Site, {ChildSet, file, "Other", "Kill", QByteArray::number(kill)}, &exitCode);
        QVERIFY2(exitCode == 0 && said == "done", qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(QString::fromUtf8(said))));
    }
    QCOMPARE(IniFile::current(path)->value(QStringLiteral("Other"), QStringLiteral("Kill")), QStringLiteral("19"));
}

void tst_IniFile::linkAtTheFileNameIsFollowedOnlyWhenTrusted_data()
{
    QTest::addColumn<uint>("linkOwner");
    QTest::addColumn<bool>("followed");
    QTest::newRow("put there by another member of the site: refused") << 53103u << false;
    QTest::newRow("the writer's own: followed") << 53102u << true;
    QTest::newRow("root's: followed") << 0u << true;
    QTest::newRow("the folder owner's: followed") << 53101u << true;
}

// A link at the settings file's name in a shared folder is followed only when it belongs to
// the writing user, root or the folder's owner: a member of the site cannot steer another
// user's settings into that user's private file.
void tst_IniFile::linkAtTheFileNameIsFollowedOnlyWhenTrusted()
{
    QFETCH(uint, linkOwner);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr uid_t Writer = 53102;
    constexpr gid_t Site = SiteGroup;
    const QString folder = makeSiteFolder(02770);
    const QString privateFolder = m_dir->filePath(QStringLiteral("private"));
    QVERIFY(QDir().mkpath(privateFolder));
    QCOMPARE(::chown(QFile::encodeName(privateFolder).constData(), Writer, Writer), 0);
    QCOMPARE(::chmod(QFile::encodeName(privateFolder).constData(), 0700), 0);
    const QByteArray mine = "[A]\nk=private\n";
    const QString minePath = writeFile(QStringLiteral("private/mine.ini"), mine);
    QCOMPARE(::chown(QFile::encodeName(minePath).constData(), Writer, Writer), 0);
    QCOMPARE(::chmod(QFile::encodeName(minePath).constData(), 0600), 0);
    const QString path = QDir(folder).filePath(QStringLiteral("DKR.INI"));
    QVERIFY(QFile::link(minePath, path));
    QCOMPARE(::lchown(QFile::encodeName(path).constData(), linkOwner, Site), 0);

    int exitCode = 0;
    const QByteArray said = runAs(Writer, Writer, Site, {ChildSet, QFile::encodeName(path), "A", "k", "steered"}, &exitCode);
    if (followed) {
        QVERIFY2(exitCode == 0 && said == "done", said.constData());
        QCOMPARE(readBytes(minePath), QByteArray("[A]\nk=steered\n"));
        QVERIFY(QFileInfo(path).isSymLink());
    } else {
        QVERIFY2(exitCode == 1 && said.contains(QFile::encodeName(path)) && said.contains("link"), said.constData());
        QCOMPARE(readBytes(minePath), mine);
    }
}

void tst_IniFile::journalCountsOnlyFromAUserWhoMayWriteTheFile_data()
{
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("group");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("counts");
    QTest::newRow("the file owner's") << 53101u << 53100u << 0640u << true;
    QTest::newRow("root's") << 0u << 53100u << 0640u << true;
    QTest::newRow("a member's who may not write the file") << 53103u << 53100u << 0640u << false;
    QTest::newRow("of another group") << 53101u << 53101u << 0640u << false;
    QTest::newRow("of another mode") << 53101u << 53100u << 0644u << false;
}

// In a sticky shared folder, the settings file may be read by the site's group and written by
// its owner only. A whole journal of the file that the file names (as a writer killed halfway
// leaves it) counts only when its owner may write the file and it has the file's group and
// mode: one that a member who may not write the file put there steers neither readers nor the
// owner's next write.
void tst_IniFile::journalCountsOnlyFromAUserWhoMayWriteTheFile()
{
    QFETCH(uint, owner);
    QFETCH(uint, group);
    QFETCH(uint, mode);
    QFETCH(bool, counts);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr uid_t Owner = SiteOwner;
    constexpr gid_t Site = SiteGroup;
    const QString folder = makeSiteFolder(03770);
    const QString path = makeSiteFile(QStringLiteral("DKR.INI"), "[A]\nk=1\n", Owner, 0640);
    const QByteArray file = QFile::encodeName(path);
    struct stat info;
    QCOMPARE(::stat(file.constData(), &info), 0);
    const QByteArray text = "[A]\nk=journal\n";
    const QByteArray journal = journalPathFor(folder, info);
    {
        QFile out(QFile::decodeName(journal));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(journalHeadFor(info, text) + text);
    }
    QCOMPARE(::chown(journal.constData(), owner, group), 0);
    QCOMPARE(::chmod(journal.constData(), mode), 0);
    QCOMPARE(::setxattr(file.constData(), "user.deskora.journal", journal.constData(), size_t(journal.size()), 0), 0);

    int exitCode = 0;
    QByteArray said = runAs(53102, 53102, Site, {ChildGet, file, "A", "k"}, &exitCode);
    QVERIFY2(exitCode == 0, said.constData());
    QCOMPARE(said, counts ? QByteArray("journal") : QByteArray("1"));
    said = runAs(Owner, Owner, Site, {ChildSet, file, "B", "x", "2"}, &exitCode);
    QVERIFY2(exitCode == 0 && said == "done", said.constData());
    QCOMPARE(readBytes(path), (counts ? text : QByteArray("[A]\nk=1\n")) + "\n[B]\nx=2\n");
}

void tst_IniFile::journalCountsOnlyWhole_data()
{
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<bool>("counts");
    const QByteArray text = "[A]\nk=journal\n";
    QTest::newRow("whole") << text << true;
    QTest::newRow("one byte changed") << QByteArray("[A]\nk=journax\n") << false;
    QTest::newRow("two bytes swapped") << QByteArray("[A]\nk=juornal\n") << false;
    QTest::newRow("cut short") << text.left(text.size() - 3) << false;
    QTest::newRow("with more after it") << text + "x=1\n"
                                        << false;
}

// A journal the file names counts only when it holds the text its first line describes: one
// that a disk or file system damaged after its writer wrote it whole (the same size, other
// bytes) or cut leaves readers on the file's own text.
void tst_IniFile::journalCountsOnlyWhole()
{
    QFETCH(QByteArray, held);
    QFETCH(bool, counts);
    const QString path = writeFile(QStringLiteral("DKR.INI"), "[A]\nk=1\n");
    const QByteArray file = QFile::encodeName(path);
    struct stat info;
    QCOMPARE(::stat(file.constData(), &info), 0);
    const QByteArray journal = journalPathFor(QFileInfo(path).absolutePath(), info);
    {
        QFile out(QFile::decodeName(journal));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(journalHeadFor(info, "[A]\nk=journal\n") + held);
    }
    QCOMPARE(::chmod(journal.constData(), info.st_mode & 07777), 0);
    // Where the file system keeps no attributes, the journal is found beside the file anyway.
    QVERIFY2(::setxattr(file.constData(), "user.deskora.journal", journal.constData(), size_t(journal.size()), 0) == 0
                 || errno == ENOTSUP,
             strerror(errno));

    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.value(QStringLiteral("A"), QStringLiteral("k")), counts ? QStringLiteral("journal") : QStringLiteral("1"));
}

void tst_IniFile::whatAMemberPutsAtTheNamesIsJudgedWhenWritten_data()
{
    QTest::addColumn<QString>("name"); // where member 53103 puts it
    QTest::addColumn<QString>("put");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("mask"); // of the writer, 53102
    QTest::addColumn<QString>("holds");
    const QStringList puts = {QStringLiteral("a link to the writer's private file"),
                              QStringLiteral("a link to the writer's private file, swapped in while the writer waits for its lock"),
                              QStringLiteral("a link to root's file of the writer's group, swapped in while the writer waits for its lock"),
                              QStringLiteral("a hard link"), QStringLiteral("a FIFO"),
                              QStringLiteral("a file with the right bits of the member's")};
    for (const QString &name : {QStringLiteral("DKR.INI"), QStringLiteral("DKR.INI.lock")}) {
        for (const int folderMode : {02770, 03770, 0770}) {
            for (const int mask : {022, 077}) {
                for (const QString &put : puts) {
                    QString holds = QStringLiteral("written");
                    if (name == QLatin1String("DKR.INI") && put.startsWith(QLatin1String("a link")))
                        holds = QStringLiteral("refused, naming the link");
                    else if (name == QLatin1String("DKR.INI") && put == QLatin1String("a FIFO"))
                        holds = QStringLiteral("refused: not a plain file");
                    else if (name == QLatin1String("DKR.INI") && put == QLatin1String("a hard link"))
                        holds = QStringLiteral("written in place, through both names");
                    else if (folderMode == 03770 && !put.startsWith(QLatin1String("a file")))
                        holds = QStringLiteral("refused, naming the lock file and its owner");
                    QTest::addRow("%s: %s, folder %04o, umask %03o: %s", qPrintable(name), qPrintable(put), folderMode, mask,
                                  qPrintable(holds))
                        << name << put << folderMode << mask << holds;
                }
            }
        }
    }
}

// Member 53103 of the site, who may write the settings file as 53102 may, puts something at the
// settings file's name or its lock's, before 53102 writes or while 53102 waits for the lock that
// 53103 holds. 53102's write judges what it writes once it holds the lock, through the descriptor
// it writes: it never writes into a file 53103 steers it to (53102's private file, root's file
// that 53103 may not even read), never truncates the settings file through its lock's name, never
// waits on a pipe. What is no lock of the writers at the lock's name is put out of the way; where
// a sticky folder keeps 53102 from removing it, 53102 is refused, told the lock file and its
// owner, and nothing is written. A file the member may write itself (a second name of the site's
// file, a settings file of its own) is written in place, keeping its owner, group and mode.
void tst_IniFile::whatAMemberPutsAtTheNamesIsJudgedWhenWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, put);
    QFETCH(int, folderMode);
    QFETCH(int, mask);
    QFETCH(QString, holds);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr uid_t Writer = 53102;
    constexpr uid_t Member = 53103;
    const QString folder = makeSiteFolder(mode_t(folderMode));
    const QByteArray before = "[S]\nW=1\n";
    const QString path = makeSiteFile(QStringLiteral("DKR.INI"), before, Member, 0660);
    const QByteArray site = "[Site]\nName=HQ\n";
    const QString sitePath = makeSiteFile(QStringLiteral("SITE.INI"), site, SiteOwner, 0660);
    // The writer's private file, in a folder of its own, of root's group (so a write could only
    // go into it in place), and root's file of a group the writer is in, which the member may
    // not read.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("private"))));
    QCOMPARE(::chown(QFile::encodeName(m_dir->filePath(QStringLiteral("private"))).constData(), Writer, Writer), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("private"))).constData(), 0700), 0);
    const QByteArray mine = "[A]\nk=private\n";
    const QString minePath = writeFile(QStringLiteral("private/mine.ini"), mine);
    QCOMPARE(::chown(QFile::encodeName(minePath).constData(), Writer, 0), 0);
    QCOMPARE(::chmod(QFile::encodeName(minePath).constData(), 0600), 0);
    const QByteArray roots = "[A]\nk=root\n";
    const QString rootsPath = writeFile(QStringLiteral("roots.ini"), roots);
    QCOMPARE(::chown(QFile::encodeName(rootsPath).constData(), 0, Writer), 0);
    QCOMPARE(::chmod(QFile::encodeName(rootsPath).constData(), 0660), 0);

    const QByteArray file = QFile::encodeName(path);
    const QByteArray at = QFile::encodeName(QDir(folder).filePath(name));
    const QByteArray lock = file + ".lock";
    const QByteArray linked = QFile::encodeName(put.contains(QLatin1String("root's")) ? rootsPath : minePath);
    int exitCode = 0;
    QByteArray said;
    if (put.contains(QLatin1String("swapped in"))) {
        LockHoldingSwapper member(Member, SiteGroup, QFile::decodeName(lock), path, at, linked);
        QCOMPARE(member.hold(), QByteArray("held"));
        const SiteUser::Child writer = startAs(Writer, Writer, SiteGroup, {ChildSet, file, "S", "W", "7"}, mode_t(mask));
        QVERIFY(SiteUser::waitsForLock(writer.pid, QFile::decodeName(lock)));
        QCOMPARE(member.swapAndLetGo(), QByteArray("swapped"));
        said = SiteUser::read(writer).trimmed();
        exitCode = SiteUser::wait(writer);
    } else {
        const QByteArray site = QFile::encodeName(sitePath);
        const SiteUser::Child planter = SiteUser::start(Member, Member, SiteGroup, 022, [&] {
            // What the member makes gets the bits a writer's lock file gets, whatever the umask.
            const auto withRightBits = [&](int made) {
                return made == 0 && ::chown(at.constData(), uid_t(-1), SiteGroup) == 0 && ::chmod(at.constData(), 0660) == 0 ? 0 : 1;
            };
            if (put.startsWith(QLatin1String("a file")))
                return name == QLatin1String("DKR.INI") ? 0 : withRightBits(::close(::open(at.constData(), O_WRONLY | O_CREAT | O_EXCL, 0660)));
            if (name == QLatin1String("DKR.INI") && ::unlink(at.constData()) != 0)
                return 1;
            if (put.startsWith(QLatin1String("a link")))
                return ::symlink(linked.constData(), at.constData());
            if (put == QLatin1String("a hard link"))
                return ::link(name == QLatin1String("DKR.INI") ? site.constData() : file.constData(), at.constData());
            return withRightBits(::mkfifo(at.constData(), 0660));
        });
        QCOMPARE(SiteUser::wait(planter), 0);
        said = runAs(Writer, Writer, SiteGroup, {ChildSet, file, "S", "W", "7"}, &exitCode, mode_t(mask));
    }

    // Never a file the member steered the write to.
    QCOMPARE(readBytes(minePath), mine);
    QCOMPARE(readBytes(rootsPath), roots);
    struct stat info;
    if (holds.startsWith(QLatin1String("refused"))) {
        QVERIFY2(exitCode == 1 && said.contains(at), said.constData());
        if (holds.contains(QLatin1String("link")) && name == QLatin1String("DKR.INI"))
            QVERIFY2(said.contains("link"), said.constData());
        if (holds.contains(QLatin1String("plain")))
            QVERIFY2(said.contains("not a plain file"), said.constData());
        if (holds.contains(QLatin1String("owner")))
            QVERIFY2(said.contains(QByteArray::number(Member)), said.constData());
        if (name == QLatin1String("DKR.INI.lock"))
            QCOMPARE(readBytes(path), before);
        QCOMPARE(readBytes(sitePath), site);
        return;
    }
    QVERIFY2(exitCode == 0 && said == "done", said.constData());
    if (holds.contains(QLatin1String("both names"))) {
        QCOMPARE(readBytes(sitePath), site + "\n[S]\nW=7\n");
        QCOMPARE(::stat(QFile::encodeName(sitePath).constData(), &info), 0);
        QCOMPARE(info.st_nlink, nlink_t(2));
        QCOMPARE(info.st_uid, SiteOwner);
    } else {
        // Written in place: the settings file of the member stays the member's, and one with a
        // second name at the lock's name keeps its text, now that it has one name.
        QCOMPARE(readBytes(path), QByteArray("[S]\nW=7\n"));
        QCOMPARE(readBytes(sitePath), site);
        QCOMPARE(::lstat(file.constData(), &info), 0);
        QCOMPARE(info.st_nlink, nlink_t(1));
        QCOMPARE(info.st_uid, Member);
    }
    QCOMPARE(info.st_gid, SiteGroup);
    QCOMPARE(info.st_mode & 07777, mode_t(0660));
    // The lock is a plain file of one name that only writers of the settings file may open.
    QCOMPARE(::lstat(lock.constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_nlink, nlink_t(1));
    QCOMPARE(info.st_gid, SiteGroup);
    QCOMPARE(info.st_mode & 07777, mode_t(0660));
}

// The site's settings are the file the folder owner's link DKR.INI names, A.INI, whose writers'
// lock another writer holds; a third holds B.INI's. While the user 53102's write waits for
// A.INI's lock, the owner points the link at B.INI and A.INI's holder ends its turn. The writer,
// holding A.INI's lock, finds the settings moved to a file whose lock it does not hold: it waits
// its turn at B.INI's lock as well, and writes only after B.INI's holder ends its turn, so
// nothing either holder wrote is lost.
void tst_IniFile::writerWaitsItsTurnAtTheFileTheLinkNamesOnceItHasTheLock()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    const QString folder = QFileInfo(makeSiteFolder(02770)).canonicalFilePath();
    const QString a = makeSiteFile(QStringLiteral("A.INI"), "[A]\nk=a\n", SiteOwner, 0660);
    const QString b = makeSiteFile(QStringLiteral("B.INI"), "[B]\nk=b\n", SiteOwner, 0660);
    const QByteArray link = QFile::encodeName(QDir(folder).filePath(QStringLiteral("DKR.INI")));
    QVERIFY(pointLink(link, "A.INI"));
    const std::unique_ptr<SiteUserProgram> holderOfA = lockHolder(folder);
    const std::unique_ptr<SiteUserProgram> holderOfB = lockHolder(folder);
    QCOMPARE(holderOfA->ask("hold A.INI"), QByteArray("held"));
    QCOMPARE(holderOfB->ask("hold B.INI"), QByteArray("held"));

    const SiteUser::Child writer = startAs(53102, 53102, SiteGroup, {ChildSet, link, "S", "W", "7"});
    QVERIFY(SiteUser::waitsForLock(writer.pid, a + QStringLiteral(".lock")));
    QVERIFY(pointLink(link, "B.INI"));
    QCOMPARE(holderOfA->ask("write A.INI"), QByteArray("let go"));
    QVERIFY2(SiteUser::waitsForLock(writer.pid, b + QStringLiteral(".lock")),
             "the writer did not wait for the lock of the file it writes");
    QCOMPARE(holderOfB->ask("write B.INI"), QByteArray("let go"));
    const QByteArray said = SiteUser::read(writer).trimmed();
    QVERIFY2(SiteUser::wait(writer) == 0 && said == "done", said.constData());

    IniFile writtenA(a);
    QVERIFY(writtenA.load());
    QCOMPARE(writtenA.value(QStringLiteral("Holder"), QStringLiteral("A.INI")), QStringLiteral("1"));
    QCOMPARE(writtenA.value(QStringLiteral("S"), QStringLiteral("W")), QString());
    IniFile writtenB(b);
    QVERIFY(writtenB.load());
    QCOMPARE(writtenB.value(QStringLiteral("Holder"), QStringLiteral("B.INI")), QStringLiteral("1"));
    QCOMPARE(writtenB.value(QStringLiteral("S"), QStringLiteral("W")), QStringLiteral("7"));
}

// The folder owner's link DKR.INI is pointed at another file each time a writer has taken the
// lock of the file it named: the writer does not wait without end, and is refused after ten
// turns, saying so; no file is written.
void tst_IniFile::writerGivesUpWhenTheFileMovesAtEveryTurn()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr int Moves = 10;
    const QString folder = QFileInfo(makeSiteFolder(02770)).canonicalFilePath();
    QStringList files;
    for (int n = 0; n <= Moves; ++n)
        files << makeSiteFile(QStringLiteral("X%1.INI").arg(n), "[A]\nk=1\n", SiteOwner, 0660);
    const auto nameOf = [](int n) { return QStringLiteral("X%1.INI").arg(n).toUtf8(); };
    const QByteArray link = QFile::encodeName(QDir(folder).filePath(QStringLiteral("DKR.INI")));
    QVERIFY(pointLink(link, nameOf(0)));
    const std::unique_ptr<SiteUserProgram> holder = lockHolder(folder);
    for (int n = 0; n <= Moves; ++n)
        QCOMPARE(holder->ask("hold " + nameOf(n)), QByteArray("held"));

    const SiteUser::Child writer = startAs(53102, 53102, SiteGroup, {ChildSet, link, "S", "W", "7"});
    for (int n = 0; n < Moves; ++n) {
        QVERIFY2(SiteUser::waitsForLock(writer.pid, files.at(n) + QStringLiteral(".lock")), qPrintable(files.at(n)));
        QVERIFY(pointLink(link, nameOf(n + 1)));
        QCOMPARE(holder->ask("write " + nameOf(n)), QByteArray("let go"));
    }
    const QByteArray said = SiteUser::read(writer).trimmed();
    QVERIFY2(SiteUser::wait(writer) == 1, said.constData());
    QCOMPARE(said, "Cannot write " + link + ": it was put in another place each time its writers' lock was taken");
    for (const QString &file : std::as_const(files))
        QVERIFY2(!readBytes(file).contains("W=7"), qPrintable(file));
}

// A window's close stores its size and its columns' widths: one temporary put in place for
// them all (the system tells each rename onto the name), its keys in the order given; and
// where one of them cannot be stored (a line break), none is, the file left as it was.
void tst_IniFile::severalKeysAreStoredInOneWrite()
{
    const QString path = writeFile(QStringLiteral("DKR.ini"), "[Display]\r\nExSelectWidth=8085\r\n");
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(m_dir->path()).constData(), IN_MOVED_TO) >= 0);
    const Outcome stored =
        IniFile(path).setValues({{QStringLiteral("Display"), QStringLiteral("ExSelectWidth"), QStringLiteral("9000")},
                                 {QStringLiteral("Display"), QStringLiteral("ExSelectHeight"), QStringLiteral("6000")},
                                 {QStringLiteral("Display"), QStringLiteral("ExSelectWidth1"), QStringLiteral("1200")}});
    QVERIFY2(stored, qPrintable(stored.reason()));
    int renames = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            if (event->len > 0 && std::strcmp(event->name, "DKR.ini") == 0)
                ++renames;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    QCOMPARE(renames, 1);
    const QByteArray written = "[Display]\r\nExSelectWidth=9000\r\nExSelectHeight=6000\r\nExSelectWidth1=1200\r\n";
    QCOMPARE(readBytes(path), written);

    const Outcome refused =
        IniFile(path).setValues({{QStringLiteral("Display"), QStringLiteral("ExSelectWidth"), QStringLiteral("1")},
                                 {QStringLiteral("Display"), QStringLiteral("ExSelectHeight"), QStringLiteral("2\n3")}});
    QVERIFY(!refused);
    QCOMPARE(readBytes(path), written);
}

int main(int argc, char **argv)
{
    for (const char *mode : {ChildSet, ChildGet, ChildSetMany, ChildAlternate}) {
        if (argc > 2 && std::strcmp(argv[1], mode) == 0)
            return childMain(argc, argv);
    }
    QCoreApplication app(argc, argv);
    tst_IniFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_inifile.moc"
