// pbxlink's windows offscreen: the main window's controls, tick display and commands, the
// settings saved on Close, the start-up refusal, and the gateway editor's rows.

#include "../../tests/SwitchTestSite.h"
#include "../../../desk/ui/tests/GridSteps.h"

#include "DataGrid.h"
#include "GridModel.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "TestFixture.h"
#include "Shutdown.h"
#include "TimeRange.h"
#include "UpDown.h"
#include "WindowCheck.h"
#include "WriterLock.h"
#include "frmInterfaces.h"
#include "frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <sys/stat.h>

using Pbxlink::frmInterfaces;
using Pbxlink::frmMain;

namespace {
// The environment keeps a pointer to the site's clock, so the site must outlive each window made
// from it. That is why the site comes by non-const reference and is declared before the window in
// every test.
SwitchEnvironment environmentOf(SwitchTestSite &site)
{
    // Members not set here keep their defaults; a test that needs another value, such as a shorter
    // busy timeout, changes its copy before building the window.
    SwitchEnvironment env;
    env.clock = &site.clock;
    env.dataDirectory = site.dir.dataDir();
    env.logDirectory = site.logDir;
    return env;
}

// A site and its main window, loaded, with the site's clock as the program's.
struct LoadedWindow
{
    // Runs after site and fixture have been built, so the window gets a finished site and starts
    // on the fixture's clock. load() is not called for a site that failed to set up; either
    // failure leaves loaded false, which each test checks first.
    LoadedWindow()
    {
        window = std::make_unique<frmMain>(environmentOf(site));
        loaded = site.ok && window->load();
    }
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the window goes before the fixture and the site whose clock it was given.
    SwitchTestSite site;
    TestFixture fixture{site.clock};
    std::unique_ptr<frmMain> window;
    bool loaded = false;
};

// Finds a control at any depth by object name and type. A control of that name but another class
// counts as not found. Callers use the result without a null check, so the name and T must match
// what the window builds; the warning names the one that does not.
template<typename T>
T *control(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class tst_PbxlinkWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test, so all of them format and compare text under the same
    // pinned locale.
    void initTestCase() { TestFixture::pinLocale(); }
    // Runs after each test and each data row, also one that failed, so the shutdown state one test
    // leaves in the process does not reach the next.
    void cleanup()
    {
        ResetShutdownState();
    }
    void controlsAfterLoad();
    void captions();
    void errorCountAndReset();
    void stopAndStart();
    void firstPassShown_data();
    void firstPassShown();
    void lastPassShown();
    void periodFromTheUpDown();
    void longStatusGrowsTheWindow();
    void closeSavesTheSettings_data();
    void closeSavesTheSettings();
    void closeBoxSavesNothing();
    void holdEndsTheStart();
    void editorOpensFromTheWindow();
    void newGatewayRow();
    void gatewayColumns();
    void gatewayEditWritesOnlyTheRowItRead_data();
    void gatewayEditWritesOnlyTheRowItRead();
    void gatewayRowIsWrittenOrKeptOnLeaving_data();
    void gatewayRowIsWrittenOrKeptOnLeaving();
    void classCodes();
    void directoryButton();
    void editorWithoutDatabase();
    void editorWithUnreadableTable();
    void titleShownOnce();
    void periodShownOnce();
    void gatewayHeadersNotCut();
    void windowAnswersDuringAPass();
};

// Builds its site by hand instead of using LoadedWindow, because DKR.INI has to be in place before
// load() reads it.
void tst_PbxlinkWindow::controlsAfterLoad()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    TestFixture fixture(site.clock);
    // Database is written as the site's data directory in file-name bytes. In the gateway section
    // StopBefore is the first operating hour and StopAfter the last, so 6 and 20 must come back
    // from the TimeRange as StartHour and EndHour.
    QVERIFY(site.dir.writeWindowsFile(QStringLiteral("DKR.INI"),
                                      "[Files]\r\nDatabase=" + QFile::encodeName(site.dir.dataDir())
                                          + "\r\n[PbxGateway]\r\nStopBefore=6\r\nStopAfter=20\r\nSeconds=45\r\n"));
    SwitchEnvironment env = environmentOf(site);
    frmMain window(env);
    QVERIFY(window.load());
    // The title ends with a space, and the comparison is exact.
    QCOMPARE(window.windowTitle(), QStringLiteral("DKR Auto Call Forward "));
    for (const char *name : {"lblMessage", "lblErrorCount", "lblSeconds", "Label1", "Label2", "Label3", "Label4"})
        QVERIFY2(window.findChild<QLabel *>(QLatin1String(name)), name);
    for (const char *name : {"cmdStart", "cmdReset", "cmdEdit", "cmdClose"})
        QVERIFY2(window.findChild<QPushButton *>(QLatin1String(name)), name);
    // The site's clock stands at 09:00:00 and the period is 45 seconds, which puts the first pass
    // at 09:00:45.
    QCOMPARE(control<QLabel>(window, "lblMessage")->text(), QStringLiteral("Started: first pass at 09:00:45"));
    QCOMPARE(control<TimeRange>(window, "TimeRange1")->StartHour(), 6);
    QCOMPARE(control<TimeRange>(window, "TimeRange1")->EndHour(), 20);
    QCOMPARE(control<QLabel>(window, "lblSeconds")->text(), QStringLiteral("45"));
    QCOMPARE(control<UpDown>(window, "UpDown1")->value(), 45);
    QVERIFY(!control<QCheckBox>(window, "chkSave")->isChecked());
    QVERIFY(!control<QCheckBox>(window, "chkMirrorANS")->isChecked());
    QVERIFY(!control<QPushButton>(window, "cmdReset")->isEnabled());
    // The log's first line gives the start in the site clock's time, not the machine's, which is
    // why it can be compared with a fixed text.
    QVERIFY(readWhole(window.link().log().logPath()).startsWith("Started: 1/5/2026 9:00:00 AM\r\n"));
}

void tst_PbxlinkWindow::captions()
{
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    frmMain &window = *loaded.window;
    const std::pair<const char *, const char *> texts[] = {
        {"cmdStart", "Stop Processing"},
        {"cmdReset", "Reset"},
        {"cmdEdit", "Edit Interfaces"},
        {"cmdClose", "Close"},
        {"Label1", "Process Every"},
        {"Label2", "Seconds"},
        {"Label3", "Operating Hours"},
        {"Label4", "Save Values to DKR.INI instead of Registry"},
        {"chkMirrorANS", "Mirror ANS files to Data Directory"},
        {"chkSave", ""},
    };
    // Reading the text through Qt's property system lets one loop handle labels, buttons and check
    // boxes alike. chkSave has no caption of its own; the words for it are in Label4.
    for (const auto &[name, text] : texts) {
        QWidget *w = window.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(w, name);
        const QString shown = w->property("text").toString();
        QVERIFY2(shown == QLatin1String(text), qPrintable(QLatin1String(name) + QStringLiteral(": ") + shown));
    }
    QGroupBox *frame = control<QGroupBox>(window, "Frame1");
    QCOMPARE(frame->title(), QStringLiteral("Processing Control"));
    // Searching from the frame instead of the window proves that these controls sit inside it.
    for (const char *name : {"TimeRange1", "lblSeconds", "UpDown1", "chkSave", "chkMirrorANS"})
        QVERIFY2(frame->findChild<QWidget *>(QLatin1String(name)), name);
    QLabel *count = control<QLabel>(window, "lblErrorCount");
    // The window is never shown here, so the label may not have been polished yet; without this
    // call the palette could lack a colour that comes from styling.
    count->ensurePolished();
    QCOMPARE(count->palette().color(QPalette::WindowText), QColor(Qt::red));
    // load() leaves the timer running at one tick a second. The tests that need ticks call
    // Timer1_Timer() themselves instead of waiting for it.
    QTimer *timer = window.findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
}

void tst_PbxlinkWindow::errorCountAndReset()
{
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    frmMain &window = *loaded.window;
    // The errors are counted on the link directly. The label and the Reset button are read only
    // after a tick, which carries the link's count to the window.
    window.link().countError();
    window.link().countError();
    window.Timer1_Timer();
    QLabel *count = control<QLabel>(window, "lblErrorCount");
    QCOMPARE(count->text(), QStringLiteral("2 Messages Posted to Log File"));
    // isHidden() is asked instead of isVisible(), because the window itself is not shown and none
    // of its children would count as visible.
    QVERIFY(!count->isHidden());
    QVERIFY(control<QPushButton>(window, "cmdReset")->isEnabled());
    // Reset clears the count; the tick after it is what the test relies on to hide the label and
    // disable the button again.
    control<QPushButton>(window, "cmdReset")->click();
    window.Timer1_Timer();
    QVERIFY(count->isHidden());
    QVERIFY(!control<QPushButton>(window, "cmdReset")->isEnabled());
}

// The one button both stops and starts processing, and its caption names what the next click will
// do. The message for a stop is read after a tick, the one for a start straight after the click.
void tst_PbxlinkWindow::stopAndStart()
{
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    frmMain &window = *loaded.window;
    QPushButton *start = control<QPushButton>(window, "cmdStart");
    start->click();
    QCOMPARE(start->text(), QStringLiteral("Start Processing"));
    window.Timer1_Timer();
    QCOMPARE(control<QLabel>(window, "lblMessage")->text(), QStringLiteral("Processing Manually Stoped"));
    start->click();
    QCOMPARE(start->text(), QStringLiteral("Stop Processing"));
    QCOMPARE(control<QLabel>(window, "lblMessage")->text(), QStringLiteral("Processing Started "));
}

void tst_PbxlinkWindow::firstPassShown_data()
{
    // The period is kept as bytes because it goes into DKR.INI exactly as given, so a row can also
    // hold text that is not a number.
    QTest::addColumn<QByteArray>("seconds");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a minute, at the start") << QByteArray("60") << 0 << "Started: first pass at 09:01:00";
    // Ten ticks bring the clock to 09:00:10 with 35 seconds to go, which is still 09:00:45: the
    // announced time does not move as ticks are counted.
    QTest::newRow("ticks counted") << QByteArray("45") << 10 << "Started: first pass at 09:00:45";
    // Fourteen ticks are one short of the period, the last moment at which the label can still
    // announce the first pass.
    QTest::newRow("the least period") << QByteArray("15") << 14 << "Started: first pass at 09:00:15";
    // 3600 is also the up-down's maximum; an hour from 09:00:00 gives 10:00:00.
    QTest::newRow("an hour") << QByteArray("3600") << 1 << "Started: first pass at 10:00:00";
    // A period that cannot run has no time to show; its ticks log why.
    QTest::newRow("not a number") << QByteArray("soon") << 0 << "Started:";
    QTest::newRow("zero") << QByteArray("0") << 0 << "Started:";
}

void tst_PbxlinkWindow::firstPassShown()
{
    QFETCH(QByteArray, seconds);
    QFETCH(int, ticks);
    QFETCH(QString, shown);
    SwitchTestSite site;
    QVERIFY(site.ok);
    TestFixture fixture(site.clock);
    // The file is written before the window is built, so the period comes from load() and not from
    // the up-down, whose lowest value is 15.
    QVERIFY(site.dir.writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=" + QFile::encodeName(site.dir.dataDir())
                                                                     + "\r\n[PbxGateway]\r\nSeconds=" + seconds + "\r\n"));
    frmMain window(environmentOf(site));
    QVERIFY(window.load());
    for (int i = 0; i < ticks; ++i) {
        // The clock moves before the tick, so each tick sees a time one second later than the one
        // before it, as it would with the real timer.
        site.clock.advance(1);
        window.Timer1_Timer();
    }
    QCOMPARE(control<QLabel>(window, "lblMessage")->text(), shown);
    // The log keeps the start alone.
    QVERIFY(readWhole(window.link().log().logPath()).startsWith("Started: 1/5/2026 9:00:00 AM\r\n"));
}

void tst_PbxlinkWindow::lastPassShown()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    TestFixture fixture(site.clock);
    // Fifteen seconds keeps the loop short: fifteen ticks are enough to bring about a pass.
    QVERIFY(site.dir.writeWindowsFile(QStringLiteral("DKR.INI"), "[Files]\r\nDatabase=" + QFile::encodeName(site.dir.dataDir())
                                                                     + "\r\n[PbxGateway]\r\nSeconds=15\r\n"));
    frmMain window(environmentOf(site));
    QVERIFY(window.load());
    window.show();
    auto *message = control<QLabel>(window, "lblMessage");
    // The window's ticks, a second apart, until a pass has run on its thread and ended.
    const auto tickToPass = [&] {
        // Stops ticking as soon as a pass is running, so the clock stays at the second the pass
        // started. The first call takes it from 09:00:00 to 09:00:15 and the second to 09:00:30,
        // the times the label must show.
        for (int i = 0; i < 15 && !window.link().isPassRunning(); ++i) {
            site.clock.advance(1);
            window.Timer1_Timer();
        }
        // Waiting this way keeps the event loop turning, so the window can take in the end of the
        // pass, which runs on another thread. The limit is 60 seconds of real time; running out of
        // it returns false and fails the caller's check.
        return QTest::qWaitFor([&] { return !window.link().isPassRunning(); }, 60000);
    };

    // Passes that post nothing: the label says when the last one ran.
    QVERIFY(tickToPass());
    QCOMPARE(message->text(), QStringLiteral("Started: last pass at 09:00:15"));
    QVERIFY(tickToPass());
    QCOMPARE(message->text(), QStringLiteral("Started: last pass at 09:00:30"));
    QCOMPARE(window.link().nErrorCount(), 0);
    // The window was shown so that the label can be checked as really visible and able to paint,
    // not just as holding the right text.
    QVERIFY(message->isVisible() && !message->grab().isNull());
    // The log keeps the start alone.
    const QByteArray logged = readWhole(window.link().log().logPath());
    QVERIFY(logged.startsWith("Started: 1/5/2026 9:00:00 AM\r\n"));
    // The time of the last pass is for the label alone; writing it to the log would add a line for
    // every period.
    QVERIFY2(!logged.contains("last pass"), logged.constData());

    // Once something is posted, the label shows it, also after a later pass that posts nothing.
    auto *toggle = control<QPushButton>(window, "cmdStart");
    // A stop followed by a start posts a message of its own, which takes the label over from the
    // pass times.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(message->text(), QStringLiteral("Processing Started "));
    // This pass ends without posting, and the label must not go back to "last pass at", or the
    // posted message would be lost from view.
    QVERIFY(tickToPass());
    QCOMPARE(message->text(), QStringLiteral("Processing Started "));
}

void tst_PbxlinkWindow::periodFromTheUpDown()
{
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    frmMain &window = *loaded.window;
    UpDown *upDown = control<UpDown>(window, "UpDown1");
    // The up-down sets the limits for what a user can choose: 15 seconds to an hour, in steps of
    // 15.
    QCOMPARE(upDown->minimum(), 15);
    QCOMPARE(upDown->maximum(), 3600);
    QCOMPARE(upDown->singleStep(), 15);
    // The site sets no period, so the window starts at 60 and one step gives 75. The change must
    // reach both the label and the link at once, without Close.
    upDown->stepUp();
    QCOMPARE(control<QLabel>(window, "lblSeconds")->text(), QStringLiteral("75"));
    QCOMPARE(window.link().seconds(), QStringLiteral("75"));
    // The operating hours take the same direct way from their control to the link.
    control<TimeRange>(window, "TimeRange1")->setStartHour(7);
    QCOMPARE(window.link().startHour(), 7);
}

// A status that wraps to four lines (a gateway folder's refusal, as a pass posts it) makes the
// window higher: its width stays, every control keeps the height it needs and none covers
// another, and the status is read whole, painted.
void tst_PbxlinkWindow::longStatusGrowsTheWindow()
{
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    frmMain &window = *loaded.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken while the status still fits on one line; both the width that must stay and the height
    // that must grow are measured against it.
    const QSize before = window.size();
    // Each control as the window lays it out with a one-line status.
    const auto heights = [&window] {
        // Maps object name to height for the controls that can be compared later. Unnamed widgets,
        // Qt's internal ones with the qt_ prefix and invisible ones are left out.
        QMap<QString, int> found;
        for (QWidget *control : window.findChildren<QWidget *>()) {
            const QString name = control->objectName();
            if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && control->isVisible())
                found.insert(name, control->height());
        }
        return found;
    };
    const QMap<QString, int> whole = heights();
    const QString gateway = QDir(loaded.site.dir.dataDir()).filePath(QStringLiteral("GW9"));
    QVERIFY(QDir().mkpath(gateway));
    // mkpath() creates the folder with the process's umask applied, so the mode is set afterwards
    // with chmod(), which ignores the umask. A folder that everyone may write to is one
    // CheckGatewayFolder refuses.
    QCOMPARE(::chmod(QFile::encodeName(gateway).constData(), 0777), 0);
    // Asking the real check for its refusal gives the test the same wording a pass would post. An
    // Outcome that was refused tests as false.
    const Outcome refused = CheckGatewayFolder(gateway, SiteFolder::OnRefusal::GoesOn);
    QVERIFY(!refused);

    // The label takes the posted text at once, so no tick is needed before it is compared.
    window.link().PostMessage(refused.reason());
    auto *status = control<QLabel>(window, "lblMessage");
    QCOMPARE(status->text(), refused.reason());
    // Makes sure the text really needs four lines at the label's width; with a shorter reason the
    // checks below would pass without trying the growth.
    QVERIFY2(status->heightForWidth(status->width()) >= 4 * status->fontMetrics().lineSpacing(),
             qPrintable(QString::number(status->heightForWidth(status->width()))));
    QCOMPARE(window.width(), before.width());
    QVERIFY(window.height() > before.height());
    const QMap<QString, int> now = heights();
    // The status label itself is left out, as it is meant to change. value() gives 0 for a name
    // that is no longer there, so a control that vanished fails here as well as one that was
    // squeezed.
    for (auto control = whole.cbegin(); control != whole.cend(); ++control) {
        if (control.key() != status->objectName()) {
            QVERIFY2(now.value(control.key()) >= control.value(),
                     qPrintable(QStringLiteral("%1: %2 pixels high, %3 with a one-line status")
                                    .arg(control.key())
                                    .arg(now.value(control.key()))
                                    .arg(control.value())));
        }
    }
    // Measures the wrapped text with the label's own alignment inside its contents, then requires
    // the whole rectangle to fit, so that no line is cut at the bottom.
    const QRect needed = status->fontMetrics().boundingRect(status->contentsRect(), int(Qt::TextWordWrap) | int(status->alignment()),
                                                            status->text());
    QVERIFY2(status->contentsRect().contains(needed), qPrintable(QStringLiteral("%1 pixels of text in %2").arg(needed.height()).arg(status->contentsRect().height())));
    const QStringList faults = WindowCheck::WindowFaults(&window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Painting may come a few events after the layout, so the check is repeated until it passes or
    // times out.
    QTRY_COMPARE(ShownTextFault(status), QString());
}

void tst_PbxlinkWindow::closeSavesTheSettings_data()
{
    QTest::addColumn<bool>("toIni");
    QTest::addColumn<bool>("locked"); // another program keeps DKR.INI locked
    QTest::newRow("DKR.INI") << true << false;
    QTest::newRow("per-user store") << false << false;
    QTest::newRow("DKR.INI, another program keeps it locked") << true << true;
}

// Close stores the three values where the box says. A DKR.INI that another program keeps
// locked is waited for once, for the three together, and one box says they were not saved:
// none of them is written.
void tst_PbxlinkWindow::closeSavesTheSettings()
{
    QFETCH(bool, toIni);
    QFETCH(bool, locked);
    SwitchTestSite site;
    QVERIFY(site.ok);
    TestFixture fixture(site.clock);
    const QString dkrIni = QDir(site.dir.windowsDir()).filePath(QStringLiteral("DKR.INI"));
    // Stands for the other program. It is built for every row but only taken in the locked one,
    // and then held to the end of the test, so the window cannot get the lock by waiting.
    WriterLock other(dkrIni + QStringLiteral(".lock"), dkrIni, WriterLock::DefaultStaleMs);
    if (locked) {
        QVERIFY(other.take(0));
        // The expected message has to be scripted before the click that raises it.
        fixture.prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The settings could not be saved.  "));
    }
    // Created on the heap so that it can be deleted halfway through: the prompts and files below
    // are then read when the window is completely gone.
    auto *window = new frmMain(environmentOf(site));
    QVERIFY(window->load());
    control<TimeRange>(*window, "TimeRange1")->setStartHour(5);
    control<TimeRange>(*window, "TimeRange1")->setEndHour(22);
    control<UpDown>(*window, "UpDown1")->setValue(90);
    control<QCheckBox>(*window, "chkSave")->setChecked(toIni);
    // The counter belongs to the whole process, so only the difference counts. Exactly one wait
    // for the locked file shows that the three values are saved under one lock; one lock for each
    // value would give three.
    const quint64 waits = WriterLock::waitsRunOut();
    control<QPushButton>(*window, "cmdClose")->click();
    QCOMPARE(WriterLock::waitsRunOut() - waits, locked ? 1u : 0u);
    QVERIFY(window->isHidden());
    delete window;
    QVERIFY2(fixture.prompt.problems().isEmpty(), qPrintable(fixture.prompt.problems().join('\n')));
    QCOMPARE(fixture.prompt.records().size(), locked ? 1 : 0);
    const QByteArray ini = readWhole(dkrIni);
    // One comparison covers both directions: the three lines must stand together when DKR.INI was
    // chosen and free, and must be absent in the other rows.
    QCOMPARE(ini.contains("StopBefore=5\r\nStopAfter=22\r\nSeconds=90"), toIni && !locked);
    // With the file locked not even the section may appear, which rules out a partly written set.
    QVERIFY(!locked || !ini.contains("PbxGateway"));
    // The per-user store stays empty whenever the box chose DKR.INI, also when that file was
    // locked: a failed save does not fall back to the other store.
    QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("PbxGateway"), QStringLiteral("StopAfter")),
             toIni ? QString() : QStringLiteral("22"));
}

// Closing the window by its frame is not the Close button. The period is changed to 90 first, so
// there is something that would be saved, and then neither store may hold it.
void tst_PbxlinkWindow::closeBoxSavesNothing()
{
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    SwitchTestSite &site = loaded.site;
    frmMain &window = *loaded.window;
    control<UpDown>(window, "UpDown1")->setValue(90);
    window.close();
    QVERIFY(!readWhole(QDir(site.dir.windowsDir()).filePath(QStringLiteral("DKR.INI"))).contains("Seconds"));
    QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("PbxGateway"), QStringLiteral("Seconds")), QString());
}

// A hold.txt in the data directory makes load() wait and then refuse. The ten seconds or more are
// counted as pauses on the site's clock, so the test does not spend them.
void tst_PbxlinkWindow::holdEndsTheStart()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    TestFixture fixture(site.clock);
    QVERIFY(site.dir.writeDataFile(QStringLiteral("hold.txt"), "Moving the servers"));
    frmMain window(environmentOf(site));
    QVERIFY(!window.load());
    // Nothing was shown and nothing was logged; the wait went by on the clock.
    QVERIFY(!QFile::exists(window.link().log().logPath()));
    QVERIFY(site.clock.pausedMs() >= 10000);
}

void tst_PbxlinkWindow::editorOpensFromTheWindow()
{
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    frmMain &window = *loaded.window;
    QWidget *owner = nullptr;
    // The replacement opener keeps the real editor from opening and records the widget it is
    // given, which must be the main window, as the editor's owner.
    window.setEditorOpener([&](QWidget *w) { owner = w; });
    control<QPushButton>(window, "cmdEdit")->click();
    QCOMPARE(owner, &window);
}

void tst_PbxlinkWindow::newGatewayRow()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    {
        // The block ends the editor's life before the table is read, so the query sees what
        // closing it stored.
        frmInterfaces editor(site.dir.dataDir());
        QVERIFY(editor.isOpen());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), QStringLiteral("Switch Interfaces"));
        QCOMPARE(editor.grid()->caption(), QStringLiteral("Switch Interfaces"));
        GridModel *model = editor.grid()->model();
        QCOMPARE(model->columnCount(), 8);
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("User Num."));
        // setValue() on the new-row line only starts an edit; nothing here commits it, so a row in
        // the table can only come from the close.
        QVERIFY(model->setValue(model->newRowLine(), QStringLiteral("InterfaceID"), QStringLiteral("SW9")));
        // Closed while the row is still being edited: the edit is kept.
        editor.close();
    }
    const DbRows rows = *site.db->query(QStringLiteral("SELECT * FROM PbxGateway"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().text(QStringLiteral("InterfaceID")), QStringLiteral("SW9"));
    // Only the identifier was typed. The user number gets 0, while the fields checked below read
    // as empty text.
    QCOMPARE(rows.first().text(QStringLiteral("UserNumber")), QStringLiteral("0"));
    for (const char *field : {"InterfaceDirectory", "InterfaceType", "BuildingArea", "InClass", "OutClass"})
        QCOMPARE(rows.first().text(QLatin1String(field)), QString());
}

void tst_PbxlinkWindow::gatewayColumns()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    frmInterfaces editor(site.dir.dataDir());
    QVERIFY(editor.isOpen());
    GridModel *model = editor.grid()->model();
    // The three lists run in parallel, one entry for each column in the grid's order. A new column
    // needs an entry in each of them, and shifts the column numbers used further down and in the
    // other editor tests.
    const QStringList fields{"InterfaceID", "InterfaceDirectory", "InterfaceType", "BuildingArea",
                             "UserNumber", "InClass", "OutClass", "SiteID"};
    const QStringList captions{"InterfaceID", "Interface Directory", "Interface Type", "Building Area",
                               "User Num.", "Checked-In Class", "Checked-Out Class", "SiteID"};
    const QList<int> lengths{20, 50, 20, 255, 0, 3, 3, 0};
    QCOMPARE(model->columnCount(), fields.size());
    for (int c = 0; c < fields.size(); ++c) {
        QCOMPARE(model->column(c).field, fields.at(c));
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), captions.at(c));
        QCOMPARE(model->column(c).maxLength, lengths.at(c));
    }
    const auto shown = [&](int c) {
        QStringList texts;
        for (const GridValueItem &item : model->column(c).dropDownItems())
            texts.append(item.text);
        return texts;
    };
    // Columns 2, 5 and 6 are InterfaceType, InClass and OutClass. The two class lists are separate
    // and not interchangeable: only the checked-in one offers "Unrestricted", and some captions
    // differ in wording, so each is compared letter by letter.
    QCOMPARE(shown(2), (QStringList{"Lucent", "Nortel M1", "Nortel SL100", "Siemens-Rolm", "CALLHOP"}));
    QCOMPARE(shown(5), (QStringList{"Do Not Change", "Unrestricted", "Toll Denied", "Semi-Restricted",
                                    "Fully Restricted", "Fully Restricted Class 1", "Fully Restricted Class 2",
                                    "Conditionally Unrestricted", "Conditionally Toll Denied"}));
    QCOMPARE(shown(6), (QStringList{"Do Not Change", "Toll Denied", "Semi-Restricted", "Fully Restricted",
                                    "Fully Restricted 1", "Fully Restricted 2", "Condtionally Unrestricted",
                                    "Conditionally Toll Denied"}));
    // The remaining columns take typed values and must offer no list.
    for (int c : {0, 1, 3, 4, 7})
        QVERIFY2(model->column(c).dropDownItems().isEmpty(), qPrintable(fields.at(c)));
}

void tst_PbxlinkWindow::gatewayEditWritesOnlyTheRowItRead_data()
{
    QTest::addColumn<QString>("otherDesk"); // a second desk's statements while the row is edited
    QTest::addColumn<bool>("written");      // whether the editor's change is stored
    QTest::addColumn<QString>("left");      // the gateways the table keeps, "id=area"
    // The new row takes the row number of the deleted one.
    QTest::newRow("deleted and another added")
        << "DELETE FROM PbxGateway; INSERT INTO PbxGateway (InterfaceID, BuildingArea) VALUES ('SW2', 'South')" << false
        << "SW2=South";
    // The table holds a single gateway, so these updates need no WHERE clause. The other desk's
    // "West" must survive, not the "East" typed here.
    QTest::newRow("same field changed") << "UPDATE PbxGateway SET BuildingArea = 'West'" << false << "SW1=West";
    // BuildingArea is untouched by the other desk, yet the edit is refused: the identifier the
    // editor read no longer names a row.
    QTest::newRow("renamed") << "UPDATE PbxGateway SET InterfaceID = 'SW3'" << false << "SW3=North";
    // Changes to different fields merge.
    QTest::newRow("another field changed") << "UPDATE PbxGateway SET UserNumber = 7" << true << "SW1=East";
}

void tst_PbxlinkWindow::gatewayEditWritesOnlyTheRowItRead()
{
    QFETCH(QString, otherDesk);
    QFETCH(bool, written);
    QFETCH(QString, left);
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, BuildingArea) VALUES ('SW1', 'North')")));
    ScriptedPrompt prompt;
    frmInterfaces editor(site.dir.dataDir());
    QVERIFY(editor.isOpen());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The editor has read "North" and now holds "East" unsaved; the other desk's statements come
    // between this edit and its commit.
    QVERIFY(editor.grid()->setCellValue(0, QStringLiteral("BuildingArea"), QStringLiteral("East")));
    // The site's own connection is the second desk.
    QVERIFY(site.db->execScript(otherDesk));
    // Scripted only for the rows that must be refused, so a message in the merging case shows up
    // among the prompt's problems at the end.
    if (!written)
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The row was changed or removed by another user."));
    QCOMPARE(editor.grid()->commit(), written);
    QStringList rows;
    for (const DbRow &row : *site.db->query(QStringLiteral("SELECT * FROM PbxGateway ORDER BY rowid")))
        rows.append(row.text(QStringLiteral("InterfaceID")) + QLatin1Char('=') + row.text(QStringLiteral("BuildingArea")));
    QCOMPARE(rows.join(QLatin1Char(' ')), left);
    GridModel *model = editor.grid()->model();
    // The area typed stays where it was not stored: in its row, or after the table's rows as a
    // new one where the row is gone; the other rows show the table as it is now.
    const int pending = model->pendingRow();
    // A pending row is left exactly when the commit was refused; after a successful one there is
    // nothing waiting.
    QCOMPARE(pending >= 0, !written);
    if (pending >= 0)
        QCOMPARE(model->value(pending, QStringLiteral("BuildingArea")).toString(), QStringLiteral("East"));
    if (pending != 0)
        QCOMPARE(model->value(0, QStringLiteral("InterfaceID")).toString() + QLatin1Char('=')
                     + model->value(0, QStringLiteral("BuildingArea")).toString(),
                 left);
    QCOMPARE(prompt.problems(), QStringList());
}

void tst_PbxlinkWindow::gatewayRowIsWrittenOrKeptOnLeaving_data()
{
    QTest::addColumn<QString>("typed"); // the new row's InterfaceID
    QTest::addColumn<QString>("way");   // "frame" its frame's close, "away" a box taking the activation

    for (const char *way : {"frame", "away"}) {
        QTest::addRow("a new gateway, %s", way) << "SW2" << way;
        // The table has SW1, and "sw1" must collide with it: gateway names that differ only in
        // case are the same gateway.
        QTest::addRow("a gateway taken, %s", way) << "sw1" << way;
    }
}

// A gateway typed in the editor opened from pbxlink's window: written as the editor is left
// or closed; one that cannot be written is told once and kept with what was typed, the editor
// open, until the user gives it up with Escape.
void tst_PbxlinkWindow::gatewayRowIsWrittenOrKeptOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, way);
    // True for the name that can be stored, false for the one already taken; the expectations
    // below branch on it.
    const bool whole = typed == QLatin1String("SW2");
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    SwitchTestSite &site = loaded.site;
    QVERIFY(site.db->execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, BuildingArea) VALUES ('SW1', 'North')")));
    // Reads through the site's own connection, so a row counts as stored only once the editor has
    // really written it.
    const auto stored = [&] {
        QStringList ids;
        for (const DbRow &row : *site.db->query(QStringLiteral("SELECT InterfaceID FROM PbxGateway ORDER BY InterfaceID")))
            ids.append(row.text(QStringLiteral("InterfaceID")));
        return ids.join(QLatin1Char(' '));
    };
    const QString refusal = QStringLiteral("A row named \"SW1\" already exists.");
    ScriptedPrompt prompt;
    frmMain &window = *loaded.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString after; // "open" or "closed", "kept" when the typed row waits, and what is stored
    bool closed = false;
    // Has to be queued before the click: the editor is modal, and the click below does not return
    // until it has closed. The editor's own event loop runs this meanwhile.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<frmInterfaces *>(QApplication::activeModalWidget());
        if (!editor || !QTest::qWaitForWindowActive(editor))
            return;
        DataGrid *grid = editor->grid();
        const int line = grid->model()->newRowLine();
        if (!GridSteps::typeInto(grid, line, QStringLiteral("InterfaceID"), typed))
            return;
        // A box taking the activation is asked first; the refusal comes under it.
        if (way == QLatin1String("away"))
            prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Elsewhere"));
        if (!whole)
            prompt.expectMessage(Prompt::AnswerOk, refusal);
        if (way == QLatin1String("away")) {
            // Raising another box is what takes the activation from the editor; the scripted
            // prompt answers it with OK.
            Prompt::instance().message(QStringLiteral("Elsewhere"), Prompt::Ok);
        } else {
            editor->close();
        }
        // Leaving the editor may queue further work, so pending events are handled before the
        // outcome is read.
        QCoreApplication::processEvents();
        // Kept means both that the row is still pending on its line and that it still shows the
        // text as typed, "sw1" and not the stored spelling.
        const bool kept = grid->model()->pendingRow() == line
                          && grid->model()->value(line, QStringLiteral("InterfaceID")).toString() == typed;
        after = QStringLiteral("%1%2 %3").arg(editor->isVisible() ? "open" : "closed", kept ? ", kept" : "", stored());
        // Given up, the editor goes.
        if (kept)
            QTest::keyClick(grid->view(), Qt::Key_Escape);
        editor->close();
        closed = !editor->isVisible();
    });
    QTest::mouseClick(control<QPushButton>(window, "cmdEdit"), Qt::LeftButton);
    QVERIFY(closed);
    // Losing the activation writes a good row but leaves the editor open, hence "open SW1 SW2";
    // closing by the frame writes it and goes, hence "closed SW1 SW2". A taken name gives the same
    // result both ways.
    const QString expected = !whole                         ? QStringLiteral("open, kept SW1")
                             : way == QLatin1String("away") ? QStringLiteral("open SW1 SW2")
                                                            : QStringLiteral("closed SW1 SW2");
    QCOMPARE(after, expected);
    QCOMPARE(stored(), whole ? QStringLiteral("SW1 SW2") : QStringLiteral("SW1"));
    // Counts the refusals among all the boxes shown: a taken name is told once, not again for the
    // Escape or the second close.
    QCOMPARE(prompt.texts().filter(refusal).size(), whole ? 0 : 1);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
}

void tst_PbxlinkWindow::classCodes()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), site.gatewayDir));
    {
        frmInterfaces editor(site.dir.dataDir());
        GridModel *model = editor.grid()->model();
        QCOMPARE(model->storedRowCount(), 1);
        // Column 6 is OutClass. The grid shows the caption that belongs to the stored code, not
        // the code itself.
        QCOMPARE(model->data(model->index(0, 6)).toString(), QStringLiteral("Toll Denied"));
        QVERIFY(model->setValue(0, QStringLiteral("OutClass"), QStringLiteral("Do Not Change")));
        QVERIFY(model->setValue(0, QStringLiteral("InClass"), QStringLiteral("Do Not Change")));
        QVERIFY(model->setValue(0, QStringLiteral("InterfaceType"), QStringLiteral("CALLHOP")));
        QVERIFY(editor.grid()->commit());
    }
    const DbRow row = site.db->query(QStringLiteral("SELECT * FROM PbxGateway"))->first();
    // The same caption is stored differently in the two columns: OutClass gets two quote
    // characters as its text, InClass reads back empty. Setting a caption therefore has to go
    // through the column's own list.
    QCOMPARE(row.text(QStringLiteral("OutClass")), QStringLiteral("\"\""));
    QCOMPARE(row.text(QStringLiteral("InClass")), QString());
    QCOMPARE(row.text(QStringLiteral("InterfaceType")), QStringLiteral("CALLHOP"));
}

void tst_PbxlinkWindow::directoryButton()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.addGateway(QStringLiteral("SW1"), QStringLiteral("/old")));
    frmInterfaces editor(site.dir.dataDir());
    QString answer;
    editor.setDirectoryChooser([&](QWidget *, const QString &current) {
        // On failure QCOMPARE leaves the enclosing function with a plain return, which does not
        // compile in one that returns a QString; the inner lambda gives it a function without a
        // result.
        [&] { QCOMPARE(current, QStringLiteral("/old")); }();
        return answer;
    });
    // The arguments are row and column; column 1 is InterfaceDirectory, and the signal is emitted
    // directly in place of a mouse click on the button.
    emit editor.grid()->buttonClicked(0, 1); // cancelled: unchanged
    QCOMPARE(editor.grid()->model()->value(0, QStringLiteral("InterfaceDirectory")).toString(), QStringLiteral("/old"));
    answer = site.gatewayDir;
    emit editor.grid()->buttonClicked(0, 2); // another column's button does nothing
    emit editor.grid()->buttonClicked(0, 1);
    // The chosen folder is only an edit in the grid until it is committed, so this comes before
    // the table is read.
    QVERIFY(editor.grid()->commit());
    QCOMPARE(site.db->query(QStringLiteral("SELECT InterfaceDirectory FROM PbxGateway"))->first().text(QStringLiteral("InterfaceDirectory")),
             site.gatewayDir);
}

void tst_PbxlinkWindow::editorWithoutDatabase()
{
    ScriptedPrompt prompt;
    // The database's own reason follows the window's line.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The switch interfaces cannot be opened:\n"
                                                          "Could not find file '/nonexistent/DKR.MDB'."));
    // The constructor itself opens the database and reports the failure, so the message must be
    // scripted before it. The editor still exists afterwards, and closing it must raise no second
    // box.
    frmInterfaces editor(QStringLiteral("/nonexistent"));
    QVERIFY(!editor.isOpen());
    editor.close();
    QCOMPARE(prompt.problems(), QStringList());
}

// The database opens but its gateway table cannot be read: the window says so and its grid,
// refreshed afterwards (a sort, F5), fails without reaching the connection it closed.
void tst_PbxlinkWindow::editorWithUnreadableTable()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    QVERIFY(site.db->execScript(QStringLiteral("DROP TABLE PbxGateway")));
    ScriptedPrompt prompt;
    // The text stops at the line break, so the test does not fix the wording of the reason that
    // follows.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The switch interfaces cannot be opened:\n"));
    frmInterfaces editor(site.dir.dataDir());
    QVERIFY(!editor.isOpen());
    // The refresh must report failure by its result alone; another box would appear among the
    // prompt's problems.
    QVERIFY(!editor.grid()->reread());
    editor.close();
    QCOMPARE(prompt.problems(), QStringList());
}

// The title the window system shows: the window's own, with the program's display name
// appended unless the title already ends with it.
void tst_PbxlinkWindow::titleShownOnce()
{
    // Sets the program's names before the window is shown, since the title handed to the window
    // system depends on the display name.
    frmMain::nameApplication();
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    frmMain &window = *loaded.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The native window handle is there only once the window has been shown.
    const QString title = window.windowHandle()->title();
    const QString name = QGuiApplication::applicationDisplayName();
    const QString shown = title.endsWith(name) ? title : title + QStringLiteral(" \u2014 ") + name;
    QCOMPARE(shown, QStringLiteral("DKR Auto Call Forward "));
}

void tst_PbxlinkWindow::periodShownOnce()
{
    LoadedWindow loaded;
    QVERIFY(loaded.loaded);
    frmMain &window = *loaded.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only the label shows the period; the up-down is its two arrows.
    UpDown *upDown = control<UpDown>(window, "UpDown1");
    // An edit field or label inside the up-down would show the number a second time next to
    // lblSeconds.
    QVERIFY(upDown->findChildren<QLineEdit *>().isEmpty());
    QVERIFY(upDown->findChildren<QLabel *>().isEmpty());
    int showing = 0;
    for (QWidget *w : control<QGroupBox>(window, "Frame1")->findChildren<QWidget *>()) {
        // The period starts at 60, so the visible widgets in the frame that carry this text are
        // counted; any figure but one means it is missing or doubled.
        if (w->isVisible() && w->property("text").toString() == QLatin1String("60"))
            ++showing;
    }
    QCOMPARE(showing, 1);
    QCOMPARE(upDown->upButton()->arrowType(), Qt::UpArrow);
    // One step up takes 60 to 75, and two steps down take it to 45, with the label following each
    // way.
    upDown->upButton()->click();
    QCOMPARE(control<QLabel>(window, "lblSeconds")->text(), QStringLiteral("75"));
    upDown->downButton()->click();
    upDown->downButton()->click();
    QCOMPARE(control<QLabel>(window, "lblSeconds")->text(), QStringLiteral("45"));
    const QImage painted = window.grab().toImage();
    QVERIFY(!painted.isNull());
}

void tst_PbxlinkWindow::gatewayHeadersNotCut()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    frmInterfaces editor(site.dir.dataDir());
    QVERIFY(editor.isOpen());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QHeaderView *header = editor.grid()->view()->horizontalHeader();
    // The style keeps this margin on both sides of a caption, so the width needed is the text plus
    // twice the margin.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < header->count(); ++c) {
        const QString caption = editor.grid()->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().horizontalAdvance(caption) + 2 * margin;
        // Two measures are required: the caption's own width, and the header's size hint, which
        // can include more than the text.
        QVERIFY2(header->sectionSize(c) >= needed && header->sectionSize(c) >= header->sectionSizeHint(c),
                 qPrintable(QStringLiteral("%1: %2 of %3").arg(caption).arg(header->sectionSize(c)).arg(needed)));
    }
    QVERIFY(!header->grab().isNull());
}

void tst_PbxlinkWindow::windowAnswersDuringAPass()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    // Gives the pass something to send: reservation 5078, which also names the file and the flags
    // checked at the end.
    QVERIFY(site.addDeskReservation());
    TestFixture fixture(site.clock);
    SwitchEnvironment env = environmentOf(site);
    // Long enough for the 100 ms timer below to fire while the pass is still waiting, short enough
    // for the pass to give up well within the 20 seconds allowed.
    env.busyTimeoutMs = 1500;
    frmMain window(env);
    QVERIFY(window.load());
    window.show();
    // Set on the link directly, below the up-down's minimum of 15, so that a single Tick() is
    // enough to start a pass.
    window.link().setSeconds(QStringLiteral("1"));

    // Another program keeps the database locked while the pass runs.
    std::unique_ptr<Database> other = site.dir.openMain();
    QVERIFY(other && other->begin());
    // The uncommitted update makes the second connection hold the write lock until the rollback.
    QVERIFY(other->execute(QStringLiteral("UPDATE Reservation SET Attendees = 1 WHERE ID = 5078")));
    QCOMPARE(window.link().Tick(), SwitchLink::TickOutcome::PassStarted);
    bool answered = false;
    // The timer belongs to the window's thread, so it can fire only if the pass does not block
    // that thread; it records whether the pass was still running at that moment.
    QTimer::singleShot(100, &window, [&] { answered = window.link().isPassRunning(); });
    QTRY_VERIFY(answered); // the window took events while the pass waited
    // A tick during a pass reports it and starts no second one alongside.
    QCOMPARE(window.link().Tick(), SwitchLink::TickOutcome::PassRunning);
    QTRY_VERIFY_WITH_TIMEOUT(!window.link().isPassRunning(), 20000);
    // The failed pass counts one error, shows its message and leaves no gateway file behind, so
    // the reservation is still there to send.
    QCOMPARE(window.link().nErrorCount(), 1);
    QVERIFY(control<QLabel>(window, "lblMessage")->text().startsWith(QStringLiteral("3260: ")));
    QCOMPARE(site.gatewayFiles(), QStringList());
    // Releases the lock and undoes the change to Attendees, so the next pass finds the reservation
    // as it was added.
    QVERIFY(other->rollback());

    QCOMPARE(window.link().Tick(), SwitchLink::TickOutcome::PassStarted);
    QTRY_VERIFY_WITH_TIMEOUT(!window.link().isPassRunning(), 20000);
    // The file name holds the reservation's number padded with zeros to seven digits: 5078 becomes
    // 0005078.
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0005078.REQ")});
    QCOMPARE(site.flags(5078), std::make_pair(true, false));
    // Still the one error from the locked pass: the successful one adds none and does not clear
    // the count.
    QCOMPARE(window.link().nErrorCount(), 1);
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_PbxlinkWindow)
#include "tst_pbxlinkwindow.moc"
