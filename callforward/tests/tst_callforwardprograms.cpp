// callhop and callhopc run as the programs they are, on a fake adaptor that answers on a
// pseudo-terminal in real time, and callhopc on the simulator program: the bytes keyed, the
// database's flags, the answer files and the logs. The pauses are set short; the waits for
// the programs are limits, not measurements.

#include "BuildTree.h"
#include "ChildProcess.h"
#include "Clock.h"
#include "Database.h"
#include "FakeAdaptor.h"
#include "McaFrames.h"
#include "PrivateXServer.h"
#include "RenameShimEnvironment.h"
#include "RequestFiles.h"
#include "Settings.h"
#include "SharedFolderFiles.h"
#include "SiteBuilder.h"
#include "SmallDisk.h"
#include "TestDataDir.h"
#include "WriterLock.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString program(const QString &name)
{
    return BuildTree::program(name);
}

// Runs a program to its end with the adaptor's device in its environment (the system's
// unless another is given): its exit code, -2 when it was killed.
int run(const QString &path, const QStringList &args, const QString &device, QByteArray *output = nullptr,
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    env.insert(QStringLiteral("DKR_ADAPTOR_DEVICE"), device);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, args);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

const QByteArray Forward = "[CHECKIN]\r\nUser Name=KOWALSKI, PIOTR\r\nUser Extension=4111\r\nDesk Extension=4101\r\n";
const QByteArray Cancel = "[CHECKOUT]\r\nUser Name=QUINN, OLIVIA\r\nUser Extension=4117\r\nSCPW=5150\r\n";
} // namespace

class tst_CallForwardPrograms : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<QTemporaryDir> m_dir;

    bool writeRequest(const QString &name, const QByteArray &bytes)
    {
        return WriteFile(m_dir->filePath(name), bytes);
    }
    // callhopc's pauses in DKR.INI, short: no test here is about them.
    static bool setShortPauses()
    {
        return WriteDkrIni(QStringLiteral("CallForward"), QStringLiteral("KeyPause"), QStringLiteral("0.05"))
               && WriteDkrIni(QStringLiteral("CallForward"), QStringLiteral("RecordPause"), QStringLiteral("0.05"));
    }

private slots:
    void init()
    {
        // The last test's site goes first: it puts back the environment it found, which must
        // not outlive the new site's.
        m_site.reset();
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void callhopCancelsAndForwards()
    {
        // callhop reads the per-user store alone.
        for (const auto &[section, key, value] :
             {std::tuple{"Files", "Database", m_site->dataDir()}, std::tuple{"CallForward", "KeyPause", QStringLiteral("0.05")},
              std::tuple{"CallForward", "RecordPause", QStringLiteral("0.05")}})
            QVERIFY(SaveSetting(QStringLiteral("DKR"), section, key, value));
        const QDateTime now = SystemClock().now();
        qint64 ended = 0;
        qint64 started = 0;
        {
            std::unique_ptr<Database> db = m_site->openMain();
            addAsset(*db, {.id = 300, .name = "Desk 300", .more = {{"DefaultExtension", "4101"}}});
            addPerson(*db, {.last = "Kowalski", .first = "Piotr", .more = {{"Extension", "4111"}, {"Code3", "2468"}}});
            addPerson(*db, {.last = "Quinn", .first = "Olivia", .more = {{"Extension", "4117"}}});
            ended = addReservation(*db, {.asset = 300, .start = now.addDays(-1), .end = now.addSecs(-3600), .last = "Quinn", .first = "Olivia"});
            started = addReservation(*db, {.asset = 300, .start = now.addSecs(-600), .end = now.addSecs(3600), .last = "Kowalski", .first = "Piotr"});
        }
        // The program's own folder holds its log: a copy of it in a folder of the test's.
        const QString callhop = m_dir->filePath("callhop");
        QVERIFY(QFile::copy(program("callhop"), callhop));

        FakeAdaptor fake;
        QVERIFY(fake.isValid());
        fake.startThread();
        QCOMPARE(run(callhop, {}, fake.device()), 0);
        fake.stopThread();

        QCOMPARE(fake.sequences(), (QStringList{"#7380624117", "#72246841114101#"}));
        QCOMPARE(fake.faults(), 0);
        std::unique_ptr<Database> db = m_site->openMain();
        QVERIFY(db->query("SELECT * FROM Reservation WHERE ID = :ID", {{"ID", ended}})->first().flag("TLockEnd"));
        QVERIFY(db->query("SELECT * FROM Reservation WHERE ID = :ID", {{"ID", started}})->first().flag("TLockStart"));
        const QString log = QString::fromUtf8(ReadFile(m_dir->filePath("CALLHOP.LOG")));
        QVERIFY2(log.contains("Deactivate: 4117 for Quinn, Olivia"), qPrintable(log));
        QVERIFY2(log.contains("Activate: 4111 to 4101 for Kowalski, Piotr"), qPrintable(log));
        QVERIFY2(log.contains("Completed:"), qPrintable(log));
        QVERIFY(!log.contains("2468"));
    }

    void callhopEndedMidRun_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cause");
        QTest::newRow("its display goes") << "display" << 1 << "the display went away";
        QTest::newRow("SIGTERM") << "SIGTERM" << 143 << "SIGTERM";
    }

    // callhop on a display of its own, its run under way (a cancel dialled and marked, more to
    // come): the X server ended under it, or SIGTERM. It ends at once, between two steps: what
    // it says it did on standard error (the forwardings cancelled and made) is what DKR.MDB has
    // marked and CALLHOP.LOG names, and the log's last line names the cause. What is left
    // stays unmarked for the next run.
    void callhopEndedMidRun()
    {
        QFETCH(QString, end);
        QFETCH(int, code);
        QFETCH(QString, cause);
        // A dial takes about a second at these pauses: the run is well under way, not over,
        // when the test has seen its first mark.
        for (const auto &[key, value] : {std::pair{"Database", m_site->dataDir()}, std::pair{"KeyPause", QStringLiteral("0.05")},
                                         std::pair{"RecordPause", QStringLiteral("0.2")}}) {
            const char *section = QByteArray(key) == "Database" ? "Files" : "CallForward";
            QVERIFY(SaveSetting(QStringLiteral("DKR"), QLatin1String(section), QLatin1String(key), value));
        }
        constexpr int Each = 4; // ended and started reservations, each
        const QDateTime now = SystemClock().now();
        {
            std::unique_ptr<Database> db = m_site->openMain();
            for (int n = 0; n < 2 * Each; ++n) {
                const QString last = QStringLiteral("Person%1").arg(n);
                addAsset(*db, {.id = 300 + n, .name = QStringLiteral("Desk %1").arg(300 + n), .more = {{"DefaultExtension", QString::number(4200 + n)}}});
                addPerson(*db, {.last = last, .first = "Pat", .more = {{"Extension", QString::number(4100 + n)}}});
                const bool ended = n < Each;
                addReservation(*db, {.asset = 300 + n, .start = ended ? now.addDays(-1) : now.addSecs(-600), .end = ended ? now.addSecs(-3600) : now.addSecs(3600), .last = last, .first = "Pat"});
            }
        }
        const QString callhop = m_dir->filePath("callhop");
        QVERIFY(QFile::copy(program("callhop"), callhop));
        const QString logPath = m_dir->filePath("CALLHOP.LOG");
        FakeAdaptor fake;
        QVERIFY(fake.isValid());
        fake.startThread();
        std::unique_ptr<PrivateXServer> server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DKR_ADAPTOR_DEVICE"), fake.device());
        if (end == QLatin1String("display")) {
            server = std::make_unique<PrivateXServer>();
            QVERIFY2(server->isRunning(), qPrintable(server->error()));
            env = server->environment(env);
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(callhop, {});
        QVERIFY(run.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(ReadFile(logPath)).contains(QStringLiteral("Deactivate: 4100 for")), 60000);
        if (server)
            QCOMPARE(::kill(pid_t(server->pid()), SIGKILL), 0);
        else
            QCOMPARE(::kill(pid_t(run.processId()), SIGTERM), 0);
        QVERIFY(run.waitForFinished(60000));
        fake.stopThread();
        const QString said = QString::fromLocal8Bit(run.readAllStandardError());
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.exitCode() == code, qPrintable(said));

        // What it says it did.
        const QRegularExpression told(QStringLiteral("callhop: before the end, the run cancelled (no|\\d+) forwardings? and made "
                                                     "(none|\\d+)"));
        const QRegularExpressionMatch match = told.match(said);
        QVERIFY2(match.hasMatch(), qPrintable(said));
        const auto number = [](const QString &text) { return text == QLatin1String("no") || text == QLatin1String("none") ? 0 : text.toInt(); };
        const int saidCancelled = number(match.captured(1));
        const int saidForwarded = number(match.captured(2));
        // What DKR.MDB has marked.
        std::unique_ptr<Database> db = m_site->openMain();
        const auto marked = [&db](const char *flag) {
            return int(db->query(QStringLiteral("SELECT * FROM Reservation WHERE %1 <> 0 AND Asset >= 300").arg(QLatin1String(flag)))->size());
        };
        // What CALLHOP.LOG names, and its last line.
        const QStringList lines = QString::fromUtf8(ReadFile(logPath)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const QRegularExpression cancelLine(QStringLiteral("^Deactivate: 410\\d for "));
        const QRegularExpression forwardLine(QStringLiteral("^Activate: 410\\d to 420\\d for "));
        QCOMPARE(marked("TLockEnd"), saidCancelled);
        QCOMPARE(marked("TLockStart"), saidForwarded);
        QCOMPARE(int(lines.filter(cancelLine).size()), saidCancelled);
        QCOMPARE(int(lines.filter(forwardLine).size()), saidForwarded);
        QVERIFY2(lines.last().startsWith(QStringLiteral("Ended: ") + cause + QLatin1Char(' ')), qPrintable(lines.join('\n')));
        // It stopped in the middle: the rest waits for the next run.
        QVERIFY2(saidCancelled >= 1 && saidCancelled + saidForwarded < 2 * Each, qPrintable(said));
    }

    void callhopcAnswersRequests()
    {
        QVERIFY(setShortPauses());
        QVERIFY(writeRequest("S0000011.REQ", Forward));
        QVERIFY(writeRequest("E0000015.REQ", Cancel));
        FakeAdaptor fake;
        fake.startThread();
        QCOMPARE(run(program("callhopc"), {m_dir->path(), "--once"}, fake.device()), 0);
        fake.stopThread();

        QCOMPARE(fake.sequences(), (QStringList{"#7351504117", "#72806241114101#"}));
        QCOMPARE(IniValue(m_dir->filePath("S0000011.ans"), "CHECKIN", "Result"), QStringLiteral("OK"));
        QCOMPARE(IniValue(m_dir->filePath("E0000015.ans"), "CHECKOUT", "Result"), QStringLiteral("OK"));
        QVERIFY(!QFile::exists(m_dir->filePath("S0000011.REQ")));
        const QString log = QString::fromUtf8(ReadFile(m_dir->filePath("CALLHOP.LOG")));
        QVERIFY2(log.startsWith("Started:"), qPrintable(log));
        QVERIFY2(log.contains("Rename S0000011.REQ as S0000011.ans"), qPrintable(log));
        QVERIFY2(log.contains("\r\nClosed "), qPrintable(log));
        QVERIFY(!log.contains("5150"));
    }

    // The desk that wrote the request has a clock an hour ahead: one pass still dials it,
    // after seeing it unchanged for two seconds, and says so in its log.
    void callhopcTakesARequestStampedAhead()
    {
        QVERIFY(setShortPauses());
        QVERIFY(writeRequest("S0000011.REQ", Forward));
        QVERIFY(TestDataDir::setModifiedInstant(m_dir->filePath("S0000011.REQ"), QDateTime::currentDateTimeUtc().addSecs(3600)));
        FakeAdaptor fake;
        fake.startThread();
        QCOMPARE(run(program("callhopc"), {m_dir->path(), "--once"}, fake.device()), 0);
        fake.stopThread();
        QCOMPARE(fake.sequences(), QStringList{"#72806241114101#"});
        QCOMPARE(IniValue(m_dir->filePath("S0000011.ans"), "CHECKIN", "Result"), QStringLiteral("OK"));
        const QString log = QString::fromUtf8(ReadFile(m_dir->filePath("CALLHOP.LOG")));
        QVERIFY2(log.contains("S0000011.REQ is stamped 3") && log.contains(" s ahead of this computer's clock"),
                 qPrintable(log));
    }

    // DKR.INI begins as UTF-16 but holds a lone surrogate: callhopc says so in its log and
    // ends before it keys anything, the request left for a start on settings that read.
    void callhopcEndsOnARefusedSettingsFile()
    {
        QVERIFY(writeRequest("S0000011.REQ", Forward));
        QVERIFY(m_site->writeWindowsFile(QStringLiteral("DKR.INI"), TestDataDir::refusedSettingsFile()));
        FakeAdaptor fake;
        fake.startThread();
        QByteArray output;
        const int exitCode = run(program("callhopc"), {m_dir->path(), "--once"}, fake.device(), &output);
        fake.stopThread();
        QVERIFY2(exitCode == 1, output.constData());
        QVERIFY(fake.bytes().isEmpty());
        QCOMPARE(ReadFile(m_dir->filePath("S0000011.REQ")), Forward);
        const QString log = QString::fromUtf8(ReadFile(m_dir->filePath("CALLHOP.LOG")));
        const QString dkrIni = QDir(m_site->windowsDir()).filePath(QStringLiteral("DKR.INI"));
        QVERIFY2(log.contains(QStringLiteral("Cannot read ") + dkrIni
                              + QStringLiteral(": it begins as UTF-16 text but is not valid UTF-16 (75) while Reading Settings")),
                 qPrintable(log));
    }

    void callhopcEndsWhenTheAdaptorIsSilent()
    {
        QVERIFY(setShortPauses());
        QVERIFY(writeRequest("S0000011.REQ", Forward));
        FakeAdaptor fake(SimulatedAdaptor::Probe::Silent);
        fake.startThread();
        QCOMPARE(run(program("callhopc"), {m_dir->path(), "--once"}, fake.device()), 1);
        fake.stopThread();
        // Five set-ups, each two probes around the set-up lines; nothing dialled.
        QCOMPARE(fake.bytes().count(QByteArray("ATTSP!\r\n")), 5);
        QVERIFY(fake.sequences().isEmpty());
        QVERIFY(QFile::exists(m_dir->filePath("S0000011.REQ")));
        const QString log = QString::fromUtf8(ReadFile(m_dir->filePath("CALLHOP.LOG")));
        QVERIFY2(log.contains("Could not Initialize MCA after 5 tries"), qPrintable(log));
        QVERIFY2(log.contains("\r\nClosed "), qPrintable(log));
    }

    void callhopcFinishesARenameKilledHalfway_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("kill");
        QTest::addColumn<QStringList>("dialled");
        QTest::addColumn<QString>("result");
        for (const auto &[step, kill] : {std::pair{"after the link", RenameShim::Kill::AfterLink},
                                         std::pair{"before the old name's removal", RenameShim::Kill::BeforeUnlink}}) {
            QTest::addRow("claim, killed %s", step) << "/S0000011.REQ.dialling" << int(kill) << QStringList() << "ERROR";
            QTest::addRow("answer, killed %s", step)
                << "/S0000011.ans" << int(kill) << QStringList{"#72806241114101#"} << "OK";
        }
    }

    // On a file system that cannot rename without replacing, callhopc is killed between the
    // two steps of the rename that stands in for it, when it claims a request or when it
    // gives the answer its name: one file under both names. Its next pass finishes the
    // rename: the request is not dialled again, and the answer is there once (in between
    // the switch interface leaves it, as the answer files' tests show).
    void callhopcFinishesARenameKilledHalfway()
    {
        QFETCH(QString, at);
        QFETCH(int, kill);
        QFETCH(QStringList, dialled);
        QFETCH(QString, result);
        QVERIFY(setShortPauses());
        QVERIFY(writeRequest("S0000011.REQ", Forward));
        FakeAdaptor fake;
        fake.startThread();
        RenameShim::Step step;
        step.at = at;
        step.kill = RenameShim::Kill(kill);
        QCOMPARE(run(program("callhopc"), {m_dir->path(), "--once"}, fake.device(), nullptr, RenameShim::environment(step)), -2);
        QVERIFY(HasOtherName(QFile::encodeName(m_dir->path() + at)));

        step.kill = RenameShim::Kill::Never;
        QByteArray output;
        const int exitCode = run(program("callhopc"), {m_dir->path(), "--once"}, fake.device(), &output,
                                 RenameShim::environment(step));
        QVERIFY2(exitCode == 0, output.constData());
        fake.stopThread();
        QCOMPARE(fake.sequences(), dialled);
        // Beside them only callhopc's lock file, which stays.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 (QStringList{".callhopc.lock", "CALLHOP.LOG", "S0000011.ans"}));
        QCOMPARE(IniValue(m_dir->filePath("S0000011.ans"), "CHECKIN", "Result"), result);
        const QString log = QString::fromUtf8(ReadFile(m_dir->filePath("CALLHOP.LOG")));
        QVERIFY2(!log.contains("waits to be collected") && !log.contains("Cannot "), qPrintable(log));
        QCOMPARE(log.count("Rename S0000011.REQ as S0000011.ans"), 1);
    }

    void callhopcTellsWhyItCannotTakeItsFolder_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told"); // %1: the folder
        QTest::newRow("another callhopc answers there") << "held"
                                                        << "Another callhopc answers the requests of %1";
        QTest::newRow("a folder this user may not write")
            << "read-only"
            << "Cannot answer the requests of %1: Permission denied";
        QTest::newRow("a full disk") << "full"
                                     << "Cannot answer the requests of %1: No space left on device";
    }

    // callhopc answers the requests of a folder alone, under a lock file there. Only a lock
    // another program holds is told as another callhopc; a lock file that cannot be made is
    // told as what keeps it from being made. Nothing is answered either way.
    void callhopcTellsWhyItCannotTakeItsFolder()
    {
        QFETCH(QString, cause);
        QFETCH(QString, told);
        QVERIFY(setShortPauses());
        QString folder = m_dir->path();
        std::unique_ptr<WriterLock> other;
        QString mounted;
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (!mounted.isEmpty())
                SmallDisk::unmount(mounted);
        });
        if (cause == QLatin1String("full")) {
            QString why;
            folder = m_dir->filePath(QStringLiteral("small"));
            if (!SmallDisk::mount(folder, 1, &why))
                QSKIP(qPrintable(why));
            mounted = folder;
        }
        QVERIFY(WriteFile(QDir(folder).filePath("S0000011.REQ"), Forward));
        // The log keeps room for its lines, as a log written before the disk filled does.
        {
            QFile log(QDir(folder).filePath("CALLHOP.LOG"));
            QVERIFY(log.open(QIODevice::WriteOnly));
            QCOMPARE(::fallocate(log.handle(), FALLOC_FL_KEEP_SIZE, 0, 65536), 0);
        }
        if (cause == QLatin1String("held")) {
            other = std::make_unique<WriterLock>(QDir(folder).filePath(QStringLiteral(".callhopc.lock")), folder,
                                                 WriterLock::DefaultStaleMs);
            QVERIFY(other->take(0));
        } else if (cause == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
                RERUN_WITHOUT_OVERRIDES(); // root writes into it
        } else {
            QVERIFY(SmallDisk::fill(QDir(folder).filePath(QStringLiteral("filler"))));
        }
        FakeAdaptor fake;
        fake.startThread();
        QByteArray output;
        const int exitCode = run(program("callhopc"), {folder, "--once"}, fake.device(), &output);
        fake.stopThread();
        QVERIFY2(exitCode == 1, output.constData());
        QVERIFY(fake.sequences().isEmpty());
        QCOMPARE(ReadFile(QDir(folder).filePath("S0000011.REQ")), Forward);
        const QString log = QString::fromUtf8(ReadFile(QDir(folder).filePath("CALLHOP.LOG")));
        QVERIFY2(log.contains(told.arg(folder)), qPrintable(log));
        if (cause != QLatin1String("held"))
            QVERIFY2(!log.contains(QStringLiteral("Another callhopc")), qPrintable(log));
    }

    void callhopcRemovesWhatAWriteKilledHalfwayLeft_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("removed");
        QTest::newRow("left long ago") << 60 << true;
        QTest::newRow("left just now: a writer could still be at it") << 0 << false;
        // Around the longest a writer pauses (5 s), as the pass looks at it: started since.
        QTest::newRow("killed 6 s ago: removed") << 6 << true;
    }

    // callhopc is killed while it writes the answer of a cancel over its claim: the answer's
    // temporary, which holds the request with its password, is left, readable by nobody the
    // request is not. The next pass answers the claim and removes the temporary once it has
    // stood long enough.
    void callhopcRemovesWhatAWriteKilledHalfwayLeft()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, removed);
        QVERIFY(setShortPauses());
        QVERIFY(writeRequest("E0000015.REQ", Cancel));
        QVERIFY(QFile::setPermissions(m_dir->filePath("E0000015.REQ"), QFile::ReadOwner | QFile::WriteOwner));
        FakeAdaptor fake;
        fake.startThread();
        RenameShim::Step step;
        step.refusal.clear();
        step.at = QStringLiteral("/E0000015.REQ.dialling");
        step.kill = RenameShim::Kill::BeforeRename;
        QCOMPARE(run(program("callhopc"), {m_dir->path(), "--once"}, fake.device(), nullptr, RenameShim::environment(step)), -2);
        const QDir dir(m_dir->path());
        const QStringList left = dir.entryList({QStringLiteral(".dkr-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().startsWith(".dkr-E0000015.REQ.dialling-"), qPrintable(left.first()));
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(dir.filePath(left.first())).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QVERIFY(IniValue(dir.filePath(left.first()), "CHECKOUT", "SCPW") == QStringLiteral("5150"));
        {
            QFile file(dir.filePath(left.first()));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        }

        QByteArray output;
        const int exitCode = run(program("callhopc"), {m_dir->path(), "--once"}, fake.device(), &output);
        QVERIFY2(exitCode == 0, output.constData());
        fake.stopThread();
        QCOMPARE(fake.sequences(), QStringList{"#7351504117"});
        QStringList expected{"CALLHOP.LOG", "E0000015.ans"};
        if (!removed)
            expected.prepend(left.first());
        expected.prepend(".callhopc.lock"); // which stays
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
        QCOMPARE(IniValue(dir.filePath("E0000015.ans"), "CHECKOUT", "Result"), QStringLiteral("ERROR"));
    }

    void callhopcWaitsWhenTheAnswerNameIsTakenBeforeItsRename_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("rename") << "";
        QTest::newRow("link, where the file system cannot rename without replacing") << "EINVAL";
    }

    // Between callhopc's look at the answer's name and its rename, another program takes
    // the name: the rename fails, and the request waits as when the name was taken before.
    void callhopcWaitsWhenTheAnswerNameIsTakenBeforeItsRename()
    {
        QFETCH(QString, refusal);
        QVERIFY(setShortPauses());
        QVERIFY(writeRequest("S0000011.REQ", Forward));
        FakeAdaptor fake;
        fake.startThread();
        RenameShim::Step step;
        step.refusal = refusal;
        step.at = QStringLiteral("/S0000011.ans");
        step.takeName = true;
        QByteArray output;
        const int exitCode = run(program("callhopc"), {m_dir->path(), "--once"}, fake.device(), &output,
                                 RenameShim::environment(step));
        QVERIFY2(exitCode == 0, output.constData());
        fake.stopThread();
        QCOMPARE(fake.sequences(), QStringList{"#72806241114101#"});
        QCOMPARE(IniValue(m_dir->filePath("S0000011.ans"), "CHECKIN", "MESSAGE"), QStringLiteral("taken meanwhile"));
        QCOMPARE(IniValue(m_dir->filePath("S0000011.REQ.dialling"), "CHECKIN", "Result"), QStringLiteral("OK"));
        const QString log = QString::fromUtf8(ReadFile(m_dir->filePath("CALLHOP.LOG")));
        QVERIFY2(log.contains("Answer S0000011.ans waits to be collected; S0000011.REQ is answered when it is gone"),
                 qPrintable(log));
        QVERIFY2(!log.contains("Cannot rename") && !log.contains("Rename S0000011.REQ"), qPrintable(log));
    }

    void callhopcOnTheSimulator()
    {
        QVERIFY(setShortPauses());
        QVERIFY(writeRequest("S0000011.REQ", Forward));
        const QString link = m_dir->filePath("mca");
        QProcess simulator;
        simulator.start(program("mcasim"), {"--link", link});
        QVERIFY(simulator.waitForReadyRead(30000));
        QVERIFY(simulator.readLine().contains("adaptor ready"));
        QCOMPARE(run(program("callhopc"), {m_dir->path(), "--once"}, link), 0);
        QCOMPARE(IniValue(m_dir->filePath("S0000011.ans"), "CHECKIN", "Result"), QStringLiteral("OK"));
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(30000));
        const QByteArray said = simulator.readAll();
        QVERIFY2(said.contains("probe answered"), said.constData());
        QVERIFY2(said.contains("dialled #72806241114101#"), said.constData());
        QVERIFY(!QFile::exists(link));
    }

    // A program may key its last sequence and end before the simulator wakes to read it;
    // stopped then, the simulator still says what was keyed. Held still while the keys are
    // written and told to stop before it runs again, it has not read them when it stops.
    void simulatorSaysWhatWasKeyedBeforeItStopped()
    {
        const QString link = m_dir->filePath("mca");
        QProcess simulator;
        simulator.start(program("mcasim"), {"--link", link});
        QVERIFY(simulator.waitForReadyRead(30000));
        QVERIFY(simulator.readLine().contains("adaptor ready"));
        const pid_t pid = pid_t(simulator.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        QFile terminal(link);
        QVERIFY(terminal.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QByteArray keys = McaFrames::start(2);
        for (const int key : {4, 1, 1, 1}) // "4111"
            keys += McaFrames::keyDown(key) + McaFrames::keyUp(key);
        keys += McaFrames::end();
        QCOMPARE(terminal.write(keys), keys.size());
        QCOMPARE(::kill(pid, SIGTERM), 0);
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY(simulator.waitForFinished(30000));
        const QByteArray said = simulator.readAll();
        QVERIFY2(said.contains("dialled 4111"), said.constData());
    }
};

QTEST_GUILESS_MAIN(tst_CallForwardPrograms)
#include "tst_callforwardprograms.moc"
