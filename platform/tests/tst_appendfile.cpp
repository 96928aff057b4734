#include "AppendFile.h"
#include "ChildProcess.h"
#include "CreationWatch.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Logs in folders others share: appended to as plain files only, never through a link and
// never waiting on a pipe; what cannot be opened says why and leaves the file closed.
class tst_AppendFile : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyPlainFiles_data();
    void opensOnlyPlainFiles();
    void newLogIsTheSites_data();
    void newLogIsTheSites();
    void logThatNamesPeopleIsClosedToOthersFromItsFirstMoment();
    void logThatCannotBeWrittenIsToldOnce();
};

namespace {
// The child's mode: appends a line three times to each log it is given.
constexpr char ChildAppendThrice[] = "--append-thrice";

int appendThriceMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pbxlink"));
    for (int round = 0; round < 3; ++round) {
        for (int i = 2; i < argc; ++i)
            AppendFile::appendToLog(QString::fromLocal8Bit(argv[i]), "a line\r\n");
    }
    return 0;
}

int modeOf(const QString &path, gid_t *group = nullptr)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    if (group)
        *group = info.st_gid;
    return int(info.st_mode & 07777);
}
} // namespace

void tst_AppendFile::opensOnlyPlainFiles_data()
{
    QTest::addColumn<QString>("there"); // what lies at the log's name
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    const int done = Outcome::Done;
    const int refused = Outcome::Refused;
    QTest::newRow("nothing: created") << "nothing" << done << "";
    QTest::newRow("a log: appended to") << "file" << done << "";
    QTest::newRow("a link") << "link" << refused << "it is a link, which is not followed";
    QTest::newRow("a dangling link") << "dangling" << refused << "it is a link, which is not followed";
    QTest::newRow("a pipe nobody reads") << "pipe" << int(Outcome::Failed) << "";
    QTest::newRow("a pipe someone reads") << "read pipe" << refused << "it is not a plain file";
    QTest::newRow("a folder") << "folder" << int(Outcome::Failed) << "";
}

void tst_AppendFile::opensOnlyPlainFiles()
{
    QFETCH(QString, there);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("dbmigrate.LOG"));
    const QString victim = dir.filePath(QStringLiteral("DKR.INI"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("kept") == 4);
    }
    if (there == "file") {
        QFile f(log);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("first\r\n") == 7);
    } else if (there == "link") {
        QVERIFY(QFile::link(victim, log));
    } else if (there == "dangling") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), log));
    } else if (there.endsWith("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    } else if (there == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dbmigrate.LOG")));
    }

    // A reader holding the pipe open lets a writer open it at once.
    const int reader = there == "read pipe" ? ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK) : -1;
    QFile file;
    const Outcome opened = AppendFile::open(file, log);
    if (reader >= 0)
        ::close(reader);
    QCOMPARE(int(opened.kind()), kind);
    QCOMPARE(file.isOpen(), opened.isDone());
    if (opened) {
        QCOMPARE(file.write("next\r\n"), qint64(6));
        file.close();
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray(there == "file" ? "first\r\nnext\r\n" : "next\r\n"));
        return;
    }
    if (reason.isEmpty())
        QVERIFY(!opened.reason().isEmpty());
    else
        QCOMPARE(opened.reason(), reason);
    // Nothing was written through a link, nor created where it points.
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
}

void tst_AppendFile::newLogIsTheSites_data()
{
    QTest::addColumn<bool>("people"); // a log that names people (Switch.Log), else dbmigrate.LOG
    QTest::addColumn<int>("folder");  // the folder's mode
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("replaced"); // the mode of the log moved aside before; -1: none
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("standing"); // what a log that stands at 0604 has after a line
    // A log of the site's work: others get what the umask leaves them.
    QTest::newRow("a folder of its owner alone, umask 022: what the umask leaves") << false << 0700 << 022 << -1 << 0644 << 0604;
    QTest::newRow("a folder of its owner alone, umask 077: what the umask leaves") << false << 0700 << 077 << -1 << 0600 << 0604;
    QTest::newRow("a folder the group may write, umask 022: the group writes it") << false << 02770 << 022 << -1 << 0664 << 0604;
    QTest::newRow("a folder the group may write, umask 077: the group writes it") << false << 02770 << 077 << -1 << 0660 << 0604;
    QTest::newRow("not set-group-id, umask 077: the folder's group all the same") << false << 0770 << 077 << -1 << 0660 << 0604;
    QTest::newRow("after a rotation: the moved log's mode, umask 077") << false << 02770 << 077 << 0640 << 0640 << 0604;
    QTest::newRow("after a rotation: the moved log's mode, umask 022") << false << 0770 << 022 << 0600 << 0600 << 0604;
    // A log that names people: others get nothing, whatever the umask or the moved log gave
    // them; the group keeps what the site gives it.
    QTest::newRow("names people, a folder of its owner alone, umask 022") << true << 0700 << 022 << -1 << 0640 << 0600;
    QTest::newRow("names people, a folder of its owner alone, umask 077") << true << 0700 << 077 << -1 << 0600 << 0600;
    QTest::newRow("names people, a folder the group may write, umask 022") << true << 02770 << 022 << -1 << 0660 << 0600;
    QTest::newRow("names people, a folder the group may write, umask 077") << true << 02770 << 077 << -1 << 0660 << 0600;
    QTest::newRow("names people, not set-group-id, umask 022") << true << 0770 << 022 << -1 << 0660 << 0600;
    QTest::newRow("names people, after a rotation of a log others could read, umask 022")
        << true << 02770 << 022 << 0664 << 0660 << 0600;
    QTest::newRow("names people, after a rotation: the moved log's mode, umask 077") << true << 0770 << 077 << 0640 << 0640 << 0600;
}

// A log made new is the site's: in a folder its group may write, the folder's group reads
// and writes it whatever the maker's umask, and others get what the umask leaves, or nothing
// for a log that names people. One begun after a rotation is as the log moved aside was, but
// for what a log that names people gives others.
void tst_AppendFile::newLogIsTheSites()
{
    QFETCH(bool, people);
    QFETCH(int, folder);
    QFETCH(int, umask);
    QFETCH(int, replaced);
    QFETCH(int, made);
    QFETCH(int, standing);
    const SiteFile::Others others = people ? SiteFile::Others::Nothing : SiteFile::Others::AsUmaskLeaves;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString site = dir.filePath(QStringLiteral("site"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("site")));
    // A group the maker belongs to (root belongs to any) that is not the maker's own.
    constexpr gid_t SiteGroup = 53100;
    const bool otherGroup = ::geteuid() == 0 && ::chown(QFile::encodeName(site).constData(), uid_t(-1), SiteGroup) == 0;
    QCOMPARE(::chmod(QFile::encodeName(site).constData(), mode_t(folder)), 0);
    const QString log = QDir(site).filePath(people ? QStringLiteral("Switch.Log") : QStringLiteral("dbmigrate.LOG"));
    const QString previous = QDir(site).filePath(people ? QStringLiteral("Switch2.log") : QStringLiteral("dbmigrate2.LOG"));
    if (replaced >= 0) {
        QFile moved(previous);
        QVERIFY(moved.open(QIODevice::WriteOnly));
        QCOMPARE(::fchmod(moved.handle(), mode_t(replaced)), 0);
    }
    const mode_t before = ::umask(mode_t(umask));
    const auto restore = qScopeGuard([before] { ::umask(before); });
    QVERIFY(AppendFile::appendToLog(log, "a line\r\n", previous, others));
    gid_t group = 0;
    QCOMPARE(modeOf(log, &group), made);
    // The folder's group, or the moved log's.
    gid_t expected = otherGroup && (folder & 020) ? SiteGroup : ::getegid();
    struct stat moved;
    if (replaced >= 0 && ::lstat(QFile::encodeName(previous).constData(), &moved) == 0)
        expected = moved.st_gid;
    QCOMPARE(group, expected);
    // A log that stands already is left as it is, whoever appends to it; but one that names
    // people and that an older program left open to others is closed to them by its owner.
    QCOMPARE(::chmod(QFile::encodeName(log).constData(), 0604), 0);
    QVERIFY(AppendFile::appendToLog(log, "a line\r\n", previous, others));
    QCOMPARE(modeOf(log), standing);
}

// A log that names people gives others nothing from the moment its name exists: one who
// opened it while it still gave them access would keep a descriptor that reads every later
// line. Each log's mode is read in the very open that makes it, while its writer waits there
// (under umask 000, which narrows nothing itself): a log made open and narrowed a moment later
// is seen open.
void tst_AppendFile::logThatNamesPeopleIsClosedToOthersFromItsFirstMoment()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CreationWatch watch(dir.path());
    QVERIFY2(watch.error().isEmpty(), qPrintable(watch.error()));
    const QStringList logs{QStringLiteral("Switch.Log"), QStringLiteral("CallHop.Log")};
    const mode_t before = ::umask(0);
    const auto restore = qScopeGuard([before] { ::umask(before); });
    const QList<CreationWatch::Seen> seen = watch.run([&] {
        for (const QString &log : logs)
            AppendFile::appendToLog(dir.filePath(log), "a caller's name\r\n", QString(), SiteFile::Others::Nothing);
    });
    QCOMPARE(seen.size(), logs.size());
    for (const CreationWatch::Seen &log : seen)
        QVERIFY2((log.mode & 07) == 0, qPrintable(QStringLiteral("%1 was made with %2").arg(QString::fromLocal8Bit(log.name)).arg(log.mode, 4, 8)));
}

// An unattended program has nobody but its standard error to tell that its log cannot be
// written: it says so once per log and run, naming the log and the system's reason, however
// often it logs.
void tst_AppendFile::logThatCannotBeWrittenIsToldOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("gone/Switch.Log"));
    const QString folder = dir.filePath(QStringLiteral("CALLHOP.LOG"));
    const QString fine = dir.filePath(QStringLiteral("wherabout.Log"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("CALLHOP.LOG")));
    QByteArray output;
    QCOMPARE(ChildProcess::runSelf({ChildAppendThrice, missing, folder, fine}, QProcessEnvironment(), &output), 0);
    const QString said = QString::fromLocal8Bit(output);
    QCOMPARE(said.count(QStringLiteral("pbxlink: The log ") + missing
                        + QStringLiteral(" cannot be written (No such file or directory); what it would hold is lost.")),
             1);
    QCOMPARE(said.count(QStringLiteral("pbxlink: The log ") + folder + QStringLiteral(" cannot be written (Is a directory)")), 1);
    QCOMPARE(said.count(QStringLiteral("cannot be written")), 2);
    QFile written(fine);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("a line\r\na line\r\na line\r\n"));
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildAppendThrice) == 0)
        return appendThriceMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_AppendFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appendfile.moc"
