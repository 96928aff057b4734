// pbxlink, callhopc and pbxlink again on a fresh demo, as the README runs them: pbxlink
// started as its main() starts it leaves requests in the demo gateway's folder, callhopc
// dials them on the adaptor's simulator and answers them, pbxlink's next pass collects the
// answers. The window's one-second tick is driven here, with the program's clock, rather
// than waited for.

#include "../../../callforward/tests/RequestFiles.h"
#include "../../../dbupdate/ui/tests/BoxWatch.h"

#include "AppControl.h"
#include "BuildTree.h"
#include "Clock.h"
#include "Database.h"
#include "DemoSite.h"
#include "HelpOpened.h"
#include "PbxlinkStart.h"
#include "ScreenImage.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "SwitchLink.h"
#include "UpDown.h"
#include "WindowCheck.h"
#include "frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTest>

using Pbxlink::frmMain;

namespace {
QString program(const QString &name)
{
    return BuildTree::program(name);
}

QStringList requestFiles(const QString &directory, const QString &pattern)
{
    return QDir(directory).entryList({pattern}, QDir::Files, QDir::Name);
}
} // namespace

class tst_PbxlinkJourney : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    QPointer<frmMain> m_window;

    // One second of the window's timer: the program's clock moves on and the timer's tick
    // runs, as the timer runs it.
    void tick()
    {
        m_clock.advance(1);
        m_window->Timer1_Timer();
    }

    // Ticks until a pass has run on its thread and ended; false when none ran within the
    // period's ticks.
    bool tickToPass(int period)
    {
        for (int i = 0; i < period; ++i) {
            tick();
            if (m_window->link().isPassRunning())
                break;
        }
        if (!m_window->link().isPassRunning())
            return false;
        // The pass ends on its thread; what it posted reaches the window through the loop.
        return QTest::qWaitFor([this] { return !m_window->link().isPassRunning(); }, 60000);
    }

private slots:
    // Each run starts pbxlink anew: the quit that an earlier run's Close asked for is
    // forgotten first, or no window's own event loop would run.
    void init() { TestFixture::forgetProgramQuit(); }
    void windowsWalked();
    void requestsAnsweredAndCollected();
    void closeTellsWhenTheValuesAreNotSaved();
    void refusedSettingsFileIsLoggedShownAndEnds_data();
    void refusedSettingsFileIsLoggedShownAndEnds();
};

void tst_PbxlinkJourney::requestsAnsweredAndCollected()
{
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    const QString gateway = QDir(demo.dataDir()).filePath(QStringLiteral("GW1"));
    m_clock.set(QDateTime::currentDateTime());
    TestFixture fixture(m_clock);
    // Switch.Log lies beside the program, here the test's own folder: what this run adds.
    const QString switchLog = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Switch.Log"));
    const qint64 logStart = QFileInfo(switchLog).size();

    m_window = Pbxlink::StartPbxlink();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The window's timer ticks every second; its ticks are given here instead, each with
    // the program's clock a second on.
    auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    timer->stop();
    auto *message = m_window->findChild<QLabel *>(QStringLiteral("lblMessage"));
    QVERIFY(message);
    // Before the first pass the window says when it will run: a minute after the start.
    QCOMPARE(message->text(),
             QStringLiteral("Started: first pass at ") + m_clock.now().addSecs(60).toString(QStringLiteral("HH:mm:ss")));
    QCOMPARE(ShownTextFault(message), QString());
    // F1 opens pbxlink's own help page.
    const QList<QUrl> help = HelpOpenedByKey(m_window->findChild<QPushButton *>(QStringLiteral("cmdClose")));
    QCOMPARE(help.size(), 1);
    QCOMPARE(help.first().fileName(), QStringLiteral("pbxlink.html"));
    QVERIFY(QFileInfo::exists(QStringLiteral(DESKORA_SOURCE_DIR "/help/pbxlink.html")));

    // The period down to its least, 15 seconds, on the up-down's arrow.
    auto *period = m_window->findChild<UpDown *>(QStringLiteral("UpDown1"));
    QVERIFY(period);
    for (int step = 0; step < 3; ++step) {
        QVERIFY_USABLE(period->downButton());
        QTest::mouseClick(period->downButton(), Qt::LeftButton);
    }
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblSeconds"))->text(), QStringLiteral("15"));
    tick();
    QCOMPARE(message->text(),
             QStringLiteral("Started: first pass at ") + m_clock.now().addSecs(14).toString(QStringLiteral("HH:mm:ss")));

    // The first pass: yesterday's desk checks out, the two desks taken since the last hour
    // check in, each request marked in the database.
    QVERIFY(tickToPass(15));
    // Its time is past: the window says when it ran, the pass having posted nothing.
    QCOMPARE(message->text(),
             QStringLiteral("Started: last pass at ") + m_clock.now().toString(QStringLiteral("HH:mm:ss")));
    QCOMPARE(requestFiles(gateway, QStringLiteral("*.REQ")),
             (QStringList{"E0000015.REQ", "S0000011.REQ", "S0000012.REQ"}));
    QCOMPARE(m_window->link().nErrorCount(), 0);
    const auto flags = [&demo](int id) {
        Result<std::unique_ptr<Database>> db = Database::open(demo.databasePath());
        const DbRows rows = db ? (*db)->query(QStringLiteral("SELECT TLockStart, TLockEnd FROM Reservation WHERE ID = :ID"),
                                              {{QStringLiteral("ID"), id}})
                                     .valueOr({})
                               : DbRows();
        return rows.isEmpty() ? QString() : rows.first().text(QStringLiteral("TLockStart")) + rows.first().text(QStringLiteral("TLockEnd"));
    };
    QCOMPARE(flags(11), QStringLiteral("10"));
    QCOMPARE(flags(12), QStringLiteral("10"));
    QCOMPARE(flags(15), QStringLiteral("01"));
    for (const char *name : {"S0000011.REQ", "S0000012.REQ"}) {
        const QString path = QDir(gateway).filePath(QLatin1String(name));
        QVERIFY2(!IniValue(path, "CHECKIN", "User Extension").startsWith('<'), name);
        QVERIFY2(!IniValue(path, "CHECKIN", "Desk Extension").startsWith('<'), name);
    }
    QVERIFY(!IniValue(QDir(gateway).filePath("E0000015.REQ"), "CHECKOUT", "User Extension").startsWith('<'));

    // callhopc answers them on the simulated adaptor, one pass and out, as the README
    // starts it. It takes a request once it has stood unchanged for two seconds, as a
    // person starting it after the pass finds them: their times are put back by that much
    // rather than waited for.
    for (const QString &name : requestFiles(gateway, QStringLiteral("*.REQ")))
        QVERIFY(TestDataDir::setModified(QDir(gateway).filePath(name), QDateTime::currentDateTime().addSecs(-5)));
    const QString link = QDir(demo.root()).filePath(QStringLiteral("mca"));
    QProcess simulator;
    simulator.start(program(QStringLiteral("mcasim")), {QStringLiteral("--link"), link});
    QVERIFY(simulator.waitForReadyRead(30000));
    QVERIFY(simulator.readLine().contains("adaptor ready"));
    QProcess callhopc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DKR_ADAPTOR_DEVICE"), link);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    callhopc.setProcessEnvironment(env);
    callhopc.setProcessChannelMode(QProcess::MergedChannels);
    callhopc.start(program(QStringLiteral("callhopc")), {gateway, QStringLiteral("--once")});
    QVERIFY(callhopc.waitForFinished(120000));
    QCOMPARE(callhopc.exitCode(), 0);
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(30000));
    const QByteArray dialled = simulator.readAll();
    // One sequence a request: each check-in forwards the person's extension to the desk's,
    // the check-out cancels the person's forwarding.
    for (const char *name : {"S0000011", "S0000012"}) {
        const QString path = QDir(gateway).filePath(QLatin1String(name) + QStringLiteral(".ans"));
        QCOMPARE(IniValue(path, "CHECKIN", "Result"), QStringLiteral("OK"));
        const QByteArray forward = IniValue(path, "CHECKIN", "User Extension").toLatin1();
        const QByteArray desk = IniValue(path, "CHECKIN", "Desk Extension").toLatin1();
        QVERIFY2(dialled.contains(forward + desk + "#\n"), dialled.constData());
    }
    const QString checkout = QDir(gateway).filePath(QStringLiteral("E0000015.ans"));
    QCOMPARE(IniValue(checkout, "CHECKOUT", "Result"), QStringLiteral("OK"));
    QVERIFY2(dialled.contains(IniValue(checkout, "CHECKOUT", "User Extension").toLatin1() + "\n"), dialled.constData());
    QCOMPARE(dialled.count("dialled #7"), 3);
    QVERIFY(requestFiles(gateway, QStringLiteral("*.REQ")).isEmpty());
    const QString callhopLog = QString::fromUtf8(ReadFile(QDir(gateway).filePath(QStringLiteral("CALLHOP.LOG"))));
    QVERIFY2(callhopLog.contains(QStringLiteral("Rename S0000011.REQ as S0000011.ans")), qPrintable(callhopLog));

    // pbxlink's next pass, once the answers have settled, collects and logs them.
    m_clock.set(QDateTime::currentDateTime().addSecs(5));
    QVERIFY(tickToPass(15));
    QVERIFY(requestFiles(gateway, QStringLiteral("*.ans")).isEmpty());
    QCOMPARE(m_window->link().nErrorCount(), 0);
    QFile log(switchLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.seek(logStart));
    const QString logged = QString::fromLatin1(log.readAll());
    QVERIFY2(logged.contains(QStringLiteral("Started:")), qPrintable(logged));
    QCOMPARE(logged.count(QStringLiteral("OK")), 3);
    QVERIFY(!message->text().startsWith(QStringLiteral("Started: first pass")));
    QTRY_COMPARE(ShownTextFault(message), QString());

    // Close ends the program, through the orderly exit.
    auto *close = m_window->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    QVERIFY_USABLE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
}

// Every window pbxlink's buttons open is usable at the size it is given and at its least.
void tst_PbxlinkJourney::windowsWalked()
{
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    QPointer<frmMain> window = Pbxlink::StartPbxlink();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const WindowCheck::WalkReport report = WindowCheck::WalkWindow(window, {.skip = {QStringLiteral("cmdClose")}});
    QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join(QLatin1Char('\n'))));
    QVERIFY2(report.opened.join(QLatin1Char('\n')).contains(QStringLiteral("frmInterfaces")), qPrintable(report.opened.join(QLatin1Char('\n'))));
    delete window.data();
}

// Close with "Save Values to DKR.INI" ticked where DKR.INI cannot be written (a folder now
// stands at its name): the person who pressed Close is told in a box that the values were not
// saved and why, Switch.Log keeps it too, and the program ends.
void tst_PbxlinkJourney::closeTellsWhenTheValuesAreNotSaved()
{
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    m_clock.set(QDateTime::currentDateTime());
    TestFixture fixture(m_clock);
    const QString switchLog = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Switch.Log"));
    const qint64 logStart = QFileInfo(switchLog).size();

    m_window = Pbxlink::StartPbxlink();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto *save = m_window->findChild<QCheckBox *>(QStringLiteral("chkSave"));
    QVERIFY_USABLE(save);
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    QVERIFY(save->isChecked());
    const QString dkrIni = QDir(demo.windowsDir()).filePath(QStringLiteral("DKR.INI"));
    QVERIFY(QFile::rename(dkrIni, dkrIni + QStringLiteral(".kept")));
    QVERIFY(QDir().mkdir(dkrIni));

    BoxWatch boxes;
    auto *close = m_window->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    QVERIFY_USABLE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QCOMPARE(boxes.texts.size(), 1);
    const QString told = boxes.texts.first();
    QVERIFY2(told.startsWith(QStringLiteral("The settings could not be saved.  ")) && told.contains(dkrIni), qPrintable(told));

    QFile log(switchLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.seek(logStart));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(QStringLiteral("Settings not saved: ")) && logged.contains(dkrIni), qPrintable(logged));
}

void tst_PbxlinkJourney::refusedSettingsFileIsLoggedShownAndEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("invalid UTF-16") << QByteArray("\xff\xfe[\0F\0]\0\n\0\x3d\xd8", 12) << "is not valid UTF-16";
    QTest::newRow("NUL bytes") << QByteArray("[Files]\r\n\0\0\0\0", 13) << "holds NUL bytes";
}

// A site where only DKR.INI names the data folder, as most do, and that file is refused:
// the refusal goes where the user of an unattended program looks, Switch.Log beside the
// program and the window, which stays up a while; then the program ends with exit code 1.
void tst_PbxlinkJourney::refusedSettingsFileIsLoggedShownAndEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    DemoSite demo;
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    demo.use();
    const QString dkrIni = QDir(demo.windowsDir()).filePath(QStringLiteral("DKR.INI"));
    QVERIFY(WriteFile(dkrIni, bytes));
    TestFixture fixture;
    const QString switchLog = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Switch.Log"));
    const qint64 logStart = QFileInfo(switchLog).size();

    QString shown;
    fixture.clock.setWatch([&shown] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("frmMain") && window->isVisible())
                shown = window->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
        }
    });
    const QDateTime started = fixture.clock.now();
    QVERIFY(!Pbxlink::StartPbxlink());
    QVERIFY(AppControl::quitRequested());
    QCOMPARE(AppControl::exitCode(), 1);
    QVERIFY2(shown.contains(dkrIni + QStringLiteral(": ")) && shown.contains(why), qPrintable(shown));
    QVERIFY(started.secsTo(fixture.clock.now()) >= 10);

    QFile log(switchLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.seek(logStart));
    const QString added = QString::fromUtf8(log.readAll());
    QVERIFY2(added.contains(dkrIni + QStringLiteral(": ")) && added.contains(why)
                 && added.contains(QStringLiteral("pbxlink will shut down")),
             qPrintable(added));
    QVERIFY2(!added.contains(QStringLiteral("Started:")), qPrintable(added));
    AppControl::reset();
    TestFixture::forgetProgramQuit();
}

QTEST_MAIN(tst_PbxlinkJourney)
#include "tst_pbxlinkjourney.moc"
