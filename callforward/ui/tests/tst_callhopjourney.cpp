// callhop's one run on a fresh demo, started as its main() starts it, on the adaptor's
// simulator as the README runs it: the numbers keyed, the telephone flags, CALLHOP.LOG and
// what its window shows.

#include "../../tests/RequestFiles.h"

#include "BuildTree.h"
#include "CallForwardSettings.h"
#include "CallhopProgram.h"
#include "CallhopcProgram.h"
#include "Clock.h"
#include "Database.h"
#include "DemoSite.h"
#include "ScreenImage.h"
#include "Settings.h"
#include "StderrCapture.h"
#include "WatchedClock.h"
#include "WindowCheck.h"
#include "WriterLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Why the window does not show the whole of its status line: the text needs more room than the
// label has (wrapped where the label wraps) or the label reaches past the window. Empty when
// it is shown whole.
QString WholeMessageFault(const QLabel *label)
{
    const QRect room = label->contentsRect();
    const int wrap = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
    const QRect needed = label->fontMetrics().boundingRect(room, wrap | int(label->alignment()), label->text());
    if (!room.contains(needed))
        return QStringLiteral("a text of %1x%2 pixels on a label of %3x%4")
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    if (!label->window()->rect().contains(QRect(label->mapTo(label->window(), QPoint(0, 0)), label->size())))
        return QStringLiteral("the label reaches past the window");
    return QString();
}
} // namespace

class tst_CallhopJourney : public QObject
{
    Q_OBJECT

private slots:
    void forwardsAndCancels();
    void callhopcWindow();
    void callhopcShowsWhyItDoesNotStart_data();
    void callhopcShowsWhyItDoesNotStart();
    void callhopcJudgesItsFolderAtEveryPass();
    void portNotOpenedIsNamed_data();
    void portNotOpenedIsNamed();
};

void tst_CallhopJourney::forwardsAndCancels()
{
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    const QString link = QDir(demo.root()).filePath(QStringLiteral("mca"));
    QProcess simulator;
    simulator.start(BuildTree::program(QStringLiteral("mcasim")), {QStringLiteral("--link"), link});
    QVERIFY(simulator.waitForReadyRead(30000));
    QVERIFY(simulator.readLine().contains("adaptor ready"));
    qputenv("DKR_ADAPTOR_DEVICE", QFile::encodeName(link));
    const auto noDevice = qScopeGuard([] { qunsetenv("DKR_ADAPTOR_DEVICE"); });
    // CALLHOP.LOG lies beside the program, here the test's own folder: what this run adds.
    const QString logPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CALLHOP.LOG"));
    const qint64 logStart = QFileInfo(logPath).size();

    // The adaptor keys at a tenth of its usual pace: what it dials is the same, and a run
    // that dials more at some hours (desks ended by then) stays well within the time a test
    // function has.
    QVERIFY(SaveSetting(CallForwardKeys::KeyPause, QStringLiteral("0.03")));
    QVERIFY(SaveSetting(CallForwardKeys::RecordPause, QStringLiteral("0.1")));

    CallhopProgram callhop;
    const QDateTime started = QDateTime::currentDateTime();
    QCOMPARE(callhop.run(), 0);
    const QDateTime finished = QDateTime::currentDateTime();
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(30000));

    // Every desk that has ended and is not yet given back is cancelled first ("#73" with the
    // person's code and extension), then every desk taken and not yet forwarded ("#72", code,
    // extension and the desk's), each pass in the order the reservations were made.
    // Yesterday's desk has ended and the desks taken since the last hour and the month-long
    // office are taken at any hour. Others of the demo are taken or given back at fixed hours
    // of today: the visiting auditor's from 7:30 for days, the day visitor's from 9 to 16; the
    // short project ends at 12 and the project office at 17.
    const QDate today = started.date();
    struct Timed
    {
        QDateTime from;
        QDateTime to;
        const char *forwarded; // dialled while the desk is taken, if it is forwarded at all
        const char *cancelled; // dialled once it has ended, if it is cancelled today
    };
    const Timed timed[] = {
        {QDateTime(today.addDays(-10), QTime(8, 0)), QDateTime(today, QTime(17, 0)), nullptr, "#7380624106"},
        {QDateTime(today, QTime(7, 30)), QDateTime(today.addDays(5), QTime(17, 0)), "#72806241084206#", nullptr},
        {QDateTime(today.addDays(-3), QTime(8, 0)), QDateTime(today, QTime(12, 0)), nullptr, "#7380624111"},
        {QDateTime(today, QTime(9, 0)), QDateTime(today, QTime(16, 0)), "#72806241184203#", "#7380624118"},
    };
    QStringList cancels{"#7380624117"};
    QStringList forwards{"#72806241114101#", "#72806241134102#", "#72806243014301#"};
    for (const Timed &desk : timed) {
        // A run that crosses either end may or may not have found the desk taken.
        for (const QDateTime &edge : {desk.from, desk.to}) {
            if (started < edge && finished >= edge)
                QSKIP("the run crossed an hour at which a desk of the demo is taken or given back");
        }
        if (desk.forwarded && started >= desk.from && started < desk.to)
            forwards << QLatin1String(desk.forwarded);
        if (desk.cancelled && started >= desk.to)
            cancels << QLatin1String(desk.cancelled);
    }
    const QStringList expected = cancels + forwards;
    QStringList dialled;
    for (const QByteArray &line : simulator.readAll().split('\n'))
        if (const int at = line.indexOf("dialled "); at >= 0)
            dialled << QString::fromLatin1(line.mid(at + 8));
    QCOMPARE(dialled.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));

    Result<std::unique_ptr<Database>> opened = Database::open(demo.databasePath());
    QVERIFY2(opened, qPrintable(opened.reason()));
    const std::unique_ptr<Database> db = opened.take();
    // The flags of a person's reservations that ended yesterday and those that
    // run now.
    const auto flags = [&db](const char *last, const char *column, bool ended) {
        const QDateTime now = QDateTime::currentDateTime();
        QStringList values;
        for (const DbRow &row : *db->query(QStringLiteral("SELECT * FROM Reservation WHERE LastName = :last"),
                                           {{QStringLiteral("last"), QLatin1String(last)}})) {
            const QDateTime start = row.dateTime(QStringLiteral("Start"));
            const QDateTime end = row.dateTime(QStringLiteral("End"));
            const bool chosen = ended ? end.secsTo(now) > 0 && end.date() == now.date().addDays(-1)
                                      : start.secsTo(now) > 0 && now.secsTo(end) > 0;
            if (chosen)
                values << row.text(QLatin1String(column));
        }
        return values;
    };
    QCOMPARE(flags("Quinn", "TLockEnd", true), QStringList{"1"});
    for (const char *last : {"Kowalski", "Moore", "Patel"})
        QVERIFY2(flags(last, "TLockStart", false).contains("1"), last);

    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.seek(logStart));
    const QString logged = QString::fromLatin1(log.readAll());
    for (const char *line : {"Started:", "Port Initialized", "Deactivate: 4117 for Quinn, Olivia",
                             "Activate: 4111 to 4101 for Kowalski, Piotr", "Activate: 4113 to 4102 for Moore, James",
                             "Completed:"})
        QVERIFY2(logged.contains(QLatin1String(line)), qPrintable(logged));

    // The window said each step as it went; the last one stays painted in it.
    auto *message = callhop.window().findChild<QLabel *>(QStringLiteral("lblMessage"));
    QVERIFY(message);
    QVERIFY2(message->text().startsWith(QStringLiteral("Completed:")), qPrintable(message->text()));
    QCOMPARE(ShownTextFault(message), QString());
    const QStringList faults = WindowCheck::WindowFaultsAtBothSizes(&callhop.window());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // A line too long for the window's width wraps, and the window grows in height to show
    // it whole; its width stays.
    const int width = callhop.window().width();
    callhop.showMessage(QStringLiteral("Activate: Reservation has already Ended for Quinn, Olivia"));
    QCOMPARE(callhop.window().width(), width);
    QCOMPARE(WholeMessageFault(message), QString());
    QTRY_COMPARE(ShownTextFault(message), QString());
}

// callhopc started as its main() starts it, resident on a gateway folder: its window says
// it started and is usable at its size and its least; closing it ends the program.
void tst_CallhopJourney::callhopcWindow()
{
    DemoSite &demo = DemoSite::shared();
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    QTemporaryDir gateway;
    QVERIFY(gateway.isValid());
    CallhopcProgram callhopc;
    QCOMPARE(callhopc.start({gateway.path()}), std::nullopt);
    QVERIFY(QTest::qWaitForWindowExposed(&callhopc.window()));
    auto *message = callhopc.window().findChild<QLabel *>(QStringLiteral("lblMessage"));
    QVERIFY(message);
    QCOMPARE(message->text(), QStringLiteral("Started:"));
    QTRY_COMPARE(ShownTextFault(message), QString());
    const QStringList faults = WindowCheck::WindowFaultsAtBothSizes(&callhopc.window());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(callhopc.window().close());
    QCOMPARE(callhopc.exitCode(), 0);
    const QString log = QString::fromLatin1(ReadFile(QDir(gateway.path()).filePath(QStringLiteral("CALLHOP.LOG"))));
    QVERIFY2(log.startsWith(QStringLiteral("Started:")) && log.contains(QStringLiteral("\r\nClosed ")), qPrintable(log));
}

void tst_CallhopJourney::callhopcShowsWhyItDoesNotStart_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("told"); // %1: the gateway folder
    // Ended on the refusal, callhopc is started again once the folder is mended.
    QTest::newRow("a gateway folder others may write")
        << "opened"
        << "The gateway folder %1 may not be used: users outside the site may write it. Mend it with \"chmod o-w %1\" "
           "(its owner or root), then start the program again.";
    QTest::newRow("another callhopc answers there") << "held"
                                                    << "Another callhopc answers the requests of %1: ";
}

// callhopc started as from a desktop, resident on the demo's gateway folder, refuses to start:
// its window says why, whole and painted, for a little over ten seconds, and it ends with exit
// code 1; standard error says the same.
void tst_CallhopJourney::callhopcShowsWhyItDoesNotStart()
{
    QFETCH(QString, cause);
    QFETCH(QString, told);
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    const QString gateway = QDir::cleanPath(QDir(demo.dataDir()).filePath(QStringLiteral("GW1")));
    const QByteArray native = QFile::encodeName(gateway);
    struct stat before = {};
    QCOMPARE(::stat(native.constData(), &before), 0);
    const auto restore = qScopeGuard([&] { ::chmod(native.constData(), before.st_mode & 07777); });
    WriterLock other(QDir(gateway).filePath(QStringLiteral(".callhopc.lock")), gateway, WriterLock::DefaultStaleMs);
    if (cause == QLatin1String("opened"))
        QCOMPARE(::chmod(native.constData(), (before.st_mode & 07777) | S_IWOTH), 0);
    else
        QVERIFY(other.take(0));
    WatchedClock clock;
    Clock::setInstance(&clock);
    const auto systemClock = qScopeGuard([] { Clock::setInstance(nullptr); });
    StderrCapture said;

    CallhopcProgram callhopc;
    QString shown;
    QString fault = QStringLiteral("the window was never shown");
    QDateTime firstSeen;
    QDateTime lastSeen;
    clock.setWatch([&] {
        if (!callhopc.window().isVisible())
            return;
        lastSeen = clock.now();
        if (!firstSeen.isNull())
            return;
        firstSeen = clock.now();
        auto *message = callhopc.window().findChild<QLabel *>(QStringLiteral("lblMessage"));
        QVERIFY(message);
        shown = message->text();
        // The program's own pause lets the window system paint; this clock's does not.
        QVERIFY(QTest::qWaitForWindowExposed(&callhopc.window()));
        fault = WholeMessageFault(message);
        const QDeadlineTimer painted(5000);
        while (fault.isEmpty() && !(fault = ShownTextFault(message)).isEmpty() && !painted.hasExpired())
            QTest::qWait(20);
        if (fault.isEmpty()) {
            const QStringList faults = WindowCheck::WindowFaults(&callhopc.window());
            fault = faults.join(QLatin1Char('\n'));
        }
    });
    QCOMPARE(callhopc.start({gateway}), std::optional<int>(1));
    QVERIFY2(shown.startsWith(told.arg(gateway)), qPrintable(shown));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Ten seconds and a little more, by the program's clock.
    QVERIFY2(firstSeen.secsTo(lastSeen) >= 10, qPrintable(lastSeen.toString()));
    QVERIFY2(said.text().contains(QStringLiteral("callhopc: ") + shown + QLatin1Char('\n')), qPrintable(said.text()));
}

// callhopc resident on the demo's gateway folder, as the README runs it with the adaptor's
// simulator, its passes given here: the folder is judged at every pass, not only at the start.
// Made writable by others while callhopc runs, a request left there (by root: its owner is not
// what is judged) is neither taken nor dialled, nothing is written into the folder, its log
// and the last line at Close included, and the refusal is told as at the start, in the window
// and on standard error, once while it stays so. Mended, the passes work again.
void tst_CallhopJourney::callhopcJudgesItsFolderAtEveryPass()
{
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    const QString gateway = QDir(demo.dataDir()).filePath(QStringLiteral("GW1"));
    const QByteArray gatewayName = QFile::encodeName(gateway);
    const QString link = QDir(demo.root()).filePath(QStringLiteral("mca"));
    QProcess simulator;
    simulator.start(BuildTree::program(QStringLiteral("mcasim")), {QStringLiteral("--link"), link});
    QVERIFY(simulator.waitForReadyRead(30000));
    QVERIFY(simulator.readLine().contains("adaptor ready"));
    qputenv("DKR_ADAPTOR_DEVICE", QFile::encodeName(link));
    const auto noDevice = qScopeGuard([] { qunsetenv("DKR_ADAPTOR_DEVICE"); });
    QVERIFY(SaveSetting(CallForwardKeys::KeyPause, QStringLiteral("0.03")));
    QVERIFY(SaveSetting(CallForwardKeys::RecordPause, QStringLiteral("0.1")));
    StderrCapture said;

    CallhopcProgram callhopc;
    QCOMPARE(callhopc.start({gateway}), std::nullopt);
    auto *message = callhopc.window().findChild<QLabel *>(QStringLiteral("lblMessage"));
    QVERIFY(message);
    const auto entries = [&gateway] {
        QStringList names = QDir(gateway).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };

    // A pass on the site's folder answers its request (what the dial gave is not the point here).
    QVERIFY(WriteFile(QDir(gateway).filePath(QStringLiteral("S0000057.REQ")),
                      "[CHECKIN]\r\nUser Name=KOWALSKI, PIOTR\r\nUser Extension=4111\r\nDesk Extension=4101\r\n"));
    callhopc.pass();
    QVERIFY(!QFile::exists(QDir(gateway).filePath(QStringLiteral("S0000057.REQ"))));
    QVERIFY(!IniValue(QDir(gateway).filePath(QStringLiteral("S0000057.ans")), "CHECKIN", "Result").startsWith('<'));

    // The folder made writable by others, a request left there: two passes take nothing.
    struct stat before = {};
    QCOMPARE(::stat(gatewayName.constData(), &before), 0);
    QCOMPARE(::chmod(gatewayName.constData(), 02777), 0);
    const QString planted = QDir(gateway).filePath(QStringLiteral("S0000058.REQ"));
    QVERIFY(WriteFile(planted, "[CHECKIN]\r\nUser Name=OUTSIDER, ONE\r\nUser Extension=4101\r\nDesk Extension=4003\r\n"));
    const QStringList left = entries();
    const QByteArray logged = ReadFile(QDir(gateway).filePath(QStringLiteral("CALLHOP.LOG")));
    const int width = callhopc.window().width();
    callhopc.pass();
    // It goes on, and says so: a pass after the mending takes the folder up again by itself.
    const QString refused = QStringLiteral("The gateway folder %1 may not be used: users outside the site may write it. "
                                           "Mend it with \"chmod o-w %1\" (its owner or root): the program goes on by "
                                           "itself once it is mended.")
                                .arg(QDir::cleanPath(gateway));
    QVERIFY2(message->text().startsWith(refused), qPrintable(message->text()));
    QVERIFY2(!message->text().contains(QStringLiteral("start the program again")), qPrintable(message->text()));
    // It is read whole in the window: wrapped at its width (a line that long would run past
    // the screen), the window grown in height to hold it.
    QCOMPARE(callhopc.window().width(), width);
    QCOMPARE(WholeMessageFault(message), QString());
    QTRY_COMPARE(ShownTextFault(message), QString());
    const QString line = message->text();
    callhopc.pass();
    QCOMPARE(message->text(), line);
    QCOMPARE(entries(), left);
    QCOMPARE(ReadFile(QDir(gateway).filePath(QStringLiteral("CALLHOP.LOG"))), logged);
    QCOMPARE(said.text().count(QStringLiteral("callhopc: ") + line + QLatin1Char('\n')), 1);

    // Mended (the request left meanwhile removed), the next pass looks at the folder again.
    QVERIFY(QFile::remove(planted));
    QCOMPARE(::chmod(gatewayName.constData(), before.st_mode & 07777), 0);
    callhopc.pass();
    QVERIFY2(message->text().startsWith(QStringLiteral("Nothing Found ") + gateway), qPrintable(message->text()));

    // Opened again and closed: the refusal is told anew, as the program ends on it (to start it
    // again once the folder is mended), and the log gets no last line.
    QCOMPARE(::chmod(gatewayName.constData(), 02777), 0);
    const QByteArray beforeClose = ReadFile(QDir(gateway).filePath(QStringLiteral("CALLHOP.LOG")));
    QVERIFY(callhopc.window().close());
    QCOMPARE(callhopc.exitCode(), 0);
    QCOMPARE(ReadFile(QDir(gateway).filePath(QStringLiteral("CALLHOP.LOG"))), beforeClose);
    QCOMPARE(said.text().count(QStringLiteral("callhopc: ") + line + QLatin1Char('\n')), 1);
    const QString ended = QString(refused).replace(QStringLiteral(": the program goes on by itself once it is mended."),
                                                   QStringLiteral(", then start the program again."));
    QCOMPARE(said.text().count(QStringLiteral("callhopc: ") + ended + QLatin1Char('\n')), 1);
    QCOMPARE(::chmod(gatewayName.constData(), before.st_mode & 07777), 0);

    simulator.terminate();
    QVERIFY(simulator.waitForFinished(30000));
    const QByteArray dialled = simulator.readAll();
    QVERIFY2(dialled.contains("41114101"), dialled.constData());
    QVERIFY2(!dialled.contains("4003"), dialled.constData());
}

// callhop started as the README starts it, on a port it cannot open: it ends at once with exit
// code 1, and the line it ends on names the port and the system's reason, in CALLHOP.LOG and,
// the same, on standard error.
void tst_CallhopJourney::portNotOpenedIsNamed_data()
{
    QTest::addColumn<bool>("held"); // the port is a terminal another program holds; else none
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such device") << false << "Error 8002: Invalid port number"
                                    << "No such file or directory";
    QTest::newRow("held by another program") << true
                                             << "Error 8010: The port is in use by another program, or may not be opened"
                                             << "Permission error while locking the device";
}

void tst_CallhopJourney::portNotOpenedIsNamed()
{
    QFETCH(bool, held);
    QFETCH(QString, error);
    QFETCH(QString, reason);
    DemoSite &demo = DemoSite::shared();
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    QString device = QDir(demo.root()).filePath(QStringLiteral("no-adaptor"));
    int controller = -1, terminal = -1;
    const auto closeTerminal = qScopeGuard([&] {
        if (controller >= 0)
            ::close(controller);
        if (terminal >= 0)
            ::close(terminal);
    });
    QSerialPort holder;
    if (held) {
        char name[256] = {};
        QCOMPARE(::openpty(&controller, &terminal, name, nullptr, nullptr), 0);
        device = QString::fromLocal8Bit(name);
        holder.setPortName(device);
        QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    }
    const QString logPath = BuildTree::programFolder() + QStringLiteral("/CALLHOP.LOG");
    const qint64 logStart = QFileInfo(logPath).size();
    QProcess callhop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DKR_ADAPTOR_DEVICE"), device);
    callhop.setProcessEnvironment(environment);
    callhop.start(BuildTree::program(QStringLiteral("callhop")), {});
    QVERIFY(callhop.waitForFinished(60000));
    QCOMPARE(callhop.exitStatus(), QProcess::NormalExit);
    QCOMPARE(callhop.exitCode(), 1);
    const QString line = QStringLiteral("Initialize Com: %1 (%2: %3)").arg(error, device, reason);
    const QString said = QString::fromLocal8Bit(callhop.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("callhop: ") + line + QLatin1Char('\n')), qPrintable(said));
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.seek(logStart));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(line + QLatin1Char(' ')), qPrintable(logged));
}

QTEST_MAIN(tst_CallhopJourney)
#include "tst_callhopjourney.moc"
