// linewatch's windows offscreen: the monitor started from a command line with ringdesk's
// call flows, its timer's command and line-use samples, starting from the menu, stopping
// with its questions, and the telephony options dialog's controls, painted.

#include "AppControl.h"
#include "CallFlowClasses.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "../../tests/StoredSetting.h"
#include "SimulatedBoard.h"
#include "TelephonySettings.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "TimeRange.h"
#include "VoiceMonitor.h"
#include "VoiceService.h"
#include "frmLineUse.h"
#include "frmMain.h"
#include "frmSelectLines.h"
#include "frmTeleOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>

using namespace Linewatch;

namespace {

// Looks through the whole tree of children by object name. When the name or type does not match it
// returns null, and many callers use the result at once, so the warning tells which control was
// missing before the test goes down.
template<typename T>
T *control(QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// A site with ringdesk's call flows on simulated lines, each on a thread of its own as
// linewatch runs them.
struct Site
{
    // The body runs after the members below are built, so the service already exists when the call
    // flows are registered with it.
    Site() { Telephony::RegisterCallFlows(service, QStringLiteral(DESKORA_SOURCE_DIR "/telephony/prompts")); }
    TestDataDir dir;
    SimulatedBoard board;
    // Built from the board, so it must be declared after it. Members are destroyed in reverse
    // order, so the service goes before the board and the data directory.
    VoiceService service{board, VoiceService::Hosting::OwnThread};
};

// Answers the next modal dialog, once it is open, with `answer`.
template<typename Dialog>
void whenOpen(std::function<void(Dialog &)> answer)
{
    // A zero timer fires when an event loop next runs. A modal dialog's call does not return until
    // it is closed, so whenOpen has to come before the call that opens the dialog; the dialog's
    // own loop then runs the answer.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no dialog open");
            return;
        }
        answer(*dialog);
    });
}

} // namespace

// Each test builds its own data directory and windows, so tests do not depend on each other's
// order. What AppControl holds outlives a test and is reset between them.
class tst_LinewatchWindows : public QObject
{
    Q_OBJECT
    // A call waits on a line of its own thread while the window's timer ticks: real time.
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    // Qt Test calls this after each test function and after each data row. Without it the quit
    // request made by closeOffersToStopAll would still stand in the next test.
    void cleanup() { AppControl::reset(); }
    void commandLineStartsTheLines();
    void timerFeedsTheCallbackLine();
    void timerSamplesLineUse();
    void startFromTheMenu();
    void cancelStartsNothing();
    void stopAsksAndStops();
    void nothingSelected();
    void closeOffersToStopAll();
    void timerTicksWhileACallbackCallWaits();
    void optionsShowDefaults();
    void optionsControls_data();
    void optionsControls();
    void optionsCancelWritesNothing();
    void alternateTakesDigitsOnly();
};

void tst_LinewatchWindows::commandLineStartsTheLines()
{
    Site site;
    QVERIFY(site.dir.isValid());
    frmMain window(site.service, QStringLiteral("ACki"));
    window.show();
    window.load();
    QCOMPARE(window.windowTitle(), QStringLiteral("Deskora Telephony Monitor"));
    QTreeWidget *list = control<QTreeWidget>(window, QStringLiteral("lstInstances"));
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 4);
    QStringList rows;
    for (int i = 0; i < 4; ++i)
        rows.append(list->topLevelItem(i)->text(0) + QLatin1Char(' ') + list->topLevelItem(i)->text(1));
    QCOMPARE(rows, (QStringList{"1 Advance 1", "2 Phone Change Callback - Line 2", "3 Check In 3", "4 Immediate 4"}));
    QVERIFY(window.lineUse()->isVisible());
    // Five seconds, in milliseconds. This is why other tests call Timer1_Timer themselves or
    // shorten the interval.
    QCOMPARE(window.timer()->interval(), 5000);
    // Nothing is selected after the start, so there is nothing to stop yet.
    QVERIFY(!control<QAction>(window, QStringLiteral("mnuStop"))->isEnabled());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The rows are painted: text in the list's place of what the window shows.
    const QRect listArea(list->mapTo(&window, QPoint()), list->size());
    // Polled, because a window can be exposed before its contents have reached the screen.
    QTRY_VERIFY(DarkPixels(ShownImage(window.windowHandle()), listArea) > 200);
}

void tst_LinewatchWindows::timerFeedsTheCallbackLine()
{
    Site site;
    QVERIFY(site.dir.isValid());
    // One answer of the switch interface waits in the data directory.
    QVERIFY(site.dir.writeDataFile(QStringLiteral("S0000001.ANS"),
                                   "[CHECKIN]\r\nUser Extension=4101\r\nDesk Extension=4003\r\nResult=OK\r\n"));
    QVERIFY(TestDataDir::setModified(site.dir.dataDir() + QStringLiteral("/S0000001.ANS"), TestDataDir::longAgo()));
    frmMain window(site.service, QStringLiteral("IC"));
    window.load();
    window.Timer1_Timer();
    // The call-back line handled it on its own thread: it called the person and disposed of
    // the answer.
    QTRY_VERIFY(!QFile::exists(site.dir.dataDir() + QStringLiteral("/S0000001.ANS")));
    // The lines are stopped before the simulated line is read, so the flow is no longer at work on
    // it while this thread compares the numbers.
    site.service.stopAll();
    SimulatedLine *line = site.board.line(2);
    QVERIFY(line);
    // The number dialled is the answer's User Extension, 4101, not its Desk Extension, 4003; the
    // list also shows that it was dialled once.
    QCOMPARE(line->dialled(), QStringList{"4101"});
    // That tick took no line-use sample.
    QVERIFY(!window.lineUse()->use().shown(0));
}

void tst_LinewatchWindows::timerSamplesLineUse()
{
    Site site;
    QVERIFY(site.dir.isValid());
    frmMain window(site.service, QStringLiteral("IK"));
    window.load();
    // Shown as the start-up shows it once loaded; the line-use window comes with it.
    window.show();
    // Called directly, so that two samples are taken without waiting for two intervals of the
    // timer.
    window.Timer1_Timer();
    window.Timer1_Timer();
    // Both samples fall in row 0, so its share is 2 of 2, shown as 100.00%. Row 1 has had no
    // sample, and its label stays hidden.
    QCOMPARE(window.lineUse()->use().count(0), 2);
    QLabel *share = control<QLabel>(*window.lineUse(), QStringLiteral("lblPercent0"));
    QVERIFY(share);
    QCOMPARE(share->text(), QStringLiteral("100.00%"));
    QVERIFY(QTest::qWaitForWindowExposed(window.lineUse()));
    QTRY_VERIFY(ShownTextFault(share).isEmpty());
    QVERIFY(!control<QLabel>(*window.lineUse(), QStringLiteral("lblPercent1"))->isVisible());
}

void tst_LinewatchWindows::startFromTheMenu()
{
    Site site;
    QVERIFY(site.dir.isValid());
    frmMain window(site.service, QStringLiteral("--I"));
    window.load();
    // Set up before mnuStart_Click below, which opens the dialog and returns once this answer has
    // closed it.
    whenOpen<frmSelectLines>([](frmSelectLines &select) {
        QVERIFY(!select.box(3)->isEnabled()); // line 3 is in use
        QVERIFY(select.box(7)->isEnabled());
        // Select All passes over the box of a line in use: box 3 is disabled and must stay
        // unticked.
        control<QPushButton>(select, QStringLiteral("cmdSelectAll"))->click();
        QVERIFY(!select.box(3)->isChecked());
        for (int line = 1; line <= 24; ++line)
            select.box(line)->setChecked(line == 2 || line == 5);
        control<QPushButton>(select, QStringLiteral("cmdOK"))->click();
    });
    window.mnuStart_Click(CallFlowKind::all().at(2)); // Check-In
    QStringList lines;
    for (const auto &info : window.monitor().instances())
        lines.append(QString::number(info.line) + QLatin1Char(' ') + info.progId);
    QCOMPARE(lines, (QStringList{"3 ringdesk.Immediate", "2 ringdesk.CheckIn", "5 ringdesk.CheckIn"}));
    QCOMPARE(control<QTreeWidget>(window, QStringLiteral("lstInstances"))->topLevelItemCount(), 3);
}

// The command line is empty, so a total of 0 at the end means that the dialog started nothing. A
// box is ticked before Cancel so that there is a choice to be dropped.
void tst_LinewatchWindows::cancelStartsNothing()
{
    Site site;
    QVERIFY(site.dir.isValid());
    frmMain window(site.service, QString());
    window.load();
    whenOpen<frmSelectLines>([](frmSelectLines &select) {
        select.box(4)->setChecked(true);
        control<QPushButton>(select, QStringLiteral("cmdCancel"))->click();
    });
    window.mnuStart_Click(CallFlowKind::all().at(0));
    QCOMPARE(window.monitor().InstanceTotal(), 0);
}

void tst_LinewatchWindows::stopAsksAndStops()
{
    Site site;
    QVERIFY(site.dir.isValid());
    frmMain window(site.service, QStringLiteral("IA"));
    window.load();
    QTreeWidget *list = control<QTreeWidget>(window, QStringLiteral("lstInstances"));
    // Emitted by hand, because selecting a row from code does not send itemClicked as a user's
    // click would.
    emit list->itemClicked(list->topLevelItem(0), 0);
    list->topLevelItem(0)->setSelected(true);
    QAction *stop = control<QAction>(window, QStringLiteral("mnuStop"));
    QVERIFY(stop->isEnabled());

    ScriptedPrompt prompt;
    // Answers are scripted before the action that asks, since trigger() runs the handler and its
    // question before it returns. After No both instances must still run.
    prompt.expectMessage(Prompt::AnswerNo, QStringLiteral("Are you sure you want to stop the specified instance(s)?"));
    stop->trigger();
    QCOMPARE(window.monitor().InstanceTotal(), 2);

    // The start of the question is enough for a match; the full wording was checked above.
    prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Are you sure"));
    stop->trigger();
    QCOMPARE(window.monitor().InstanceTotal(), 1);
    // The first row, the immediate flow, was the one selected, so the advance flow must be the one
    // left.
    QCOMPARE(window.monitor().instances().at(0).progId, QStringLiteral("ringdesk.Advance"));
    QVERIFY(stop->isEnabled()); // one is left

    // A double click asks its own question and stops the selection.
    window.monitor().selectAll();
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Press OK to stop the selected telephony applications."));
    window.VMonitor1_DblClick();
    QCOMPARE(window.monitor().InstanceTotal(), 0);
    QCOMPARE(prompt.records().last().title, QStringLiteral("Stop Selected Applications"));
    // No answer is scripted for this double click, and the prompt's problems are checked after it.
    window.VMonitor1_DblClick(); // nothing runs: no question
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
}

// The confirmation comes first and the notice that nothing is selected after it, so two messages
// are scripted in that order. The one running instance must survive.
void tst_LinewatchWindows::nothingSelected()
{
    Site site;
    QVERIFY(site.dir.isValid());
    frmMain window(site.service, QStringLiteral("I"));
    window.load();
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Are you sure"));
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("You must first select an application to stop."));
    // The menu entry is disabled while nothing is selected, so the handler is called directly to
    // reach this case.
    window.mnuStop_Click();
    QCOMPARE(window.monitor().InstanceTotal(), 1);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
}

// Answering Yes on closing stops the lines in the service itself, not just in the window's list,
// and asks the application to quit.
void tst_LinewatchWindows::closeOffersToStopAll()
{
    Site site;
    QVERIFY(site.dir.isValid());
    frmMain window(site.service, QStringLiteral("IK"));
    window.show();
    window.load();
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Do you want to stop all currently running telephony applications?"));
    window.close();
    QCOMPARE(site.service.instances().size(), 0);
    QCOMPARE(prompt.records().last().title, QStringLiteral("Stop All Applications"));
    QVERIFY(AppControl::quitRequested());
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
}

// Shows that a dial waiting on its line's thread does not hold up the window's thread, and that
// closing the window ends such a call. The window lives in an inner block, so the file and the
// line are checked after it is gone.
void tst_LinewatchWindows::timerTicksWhileACallbackCallWaits()
{
    Site site;
    QVERIFY(site.dir.isValid());
    TestDataDir &dir = site.dir;
    SimulatedBoard &board = site.board;
    VoiceService &service = site.service;
    const QString answer = dir.dataDir() + QStringLiteral("/S0000001.ANS");
    QVERIFY(dir.writeDataFile(QStringLiteral("S0000001.ANS"),
                              "[CHECKIN]\r\nUser Extension=4101\r\nDesk Extension=4003\r\nResult=OK\r\n"));
    {
        frmMain window(service, QStringLiteral("IC"));
        // Set before load() starts the lines, so that it holds from their first entry; the log is
        // searched for the answer's file name further down.
        window.voiceMonitor()->setLogLevel(5);
        window.show();
        window.load();
        SimulatedLine *line = board.line(2);
        QVERIFY(line);
        // The person called back does not answer yet: the dial waits on the line.
        line->holdNextCall();
        int ticksWhileWaiting = 0;
        QTimer *timer = window.timer();
        // Adds one for a tick that finds the call waiting and nothing for the others, so ticks
        // from before the dial do not count. Having the window as context ends the connection with
        // it.
        connect(timer, &QTimer::timeout, &window, [&] { ticksWhileWaiting += line->callWaiting() ? 1 : 0; });
        // At the usual 5000 ms, five counted ticks would take some 25 seconds; at 10 ms they take
        // a fraction of a second.
        timer->setInterval(10);
        QVERIFY(timer->isActive());
        // The first tick sends the call-back line "Process"; it dials, and the window's timer
        // goes on ticking while the dial waits.
        QTRY_VERIFY_WITH_TIMEOUT(ticksWhileWaiting >= 5, 30000);
        QVERIFY(line->callWaiting());
        // The window shows the line busy meanwhile, and what the call-back line logged.
        QTreeWidget *list = control<QTreeWidget>(window, QStringLiteral("lstInstances"));
        // Column 2 holds the line's state. Both this and the log come from work on another thread,
        // so they are polled for.
        QTRY_VERIFY(!list->findItems(QStringLiteral("Busy"), Qt::MatchStartsWith, 2).isEmpty());
        QTRY_VERIFY(control<QPlainTextEdit>(window, QStringLiteral("txtLog"))->toPlainText().contains(QStringLiteral("Found S0000001.ANS")));

        // Closing the window stops every line, also the one whose call waits: its thread
        // ends, and the answer it took is disposed of, not handled again.
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Do you want to stop all currently running telephony applications?"));
        window.close();
        // Compared without polling: the instances must be gone by the time close() returns.
        QCOMPARE(service.instances().size(), 0);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    }
    QVERIFY(!QFile::exists(answer));
    SimulatedLine *line = board.line(2);
    // One entry in the list means that the answer was not dialled a second time while the window
    // closed.
    QCOMPARE(line->dialled(), QStringList{"4101"});
    QVERIFY(!line->offHook());
    QVERIFY(!line->callWaiting());
}

// Uses an empty data directory, so the controls show what the settings fall back to when nothing
// is stored.
void tst_LinewatchWindows::optionsShowDefaults()
{
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    frmTeleOptions dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Deskora Telephony Options"));
    QTabWidget *tabs = control<QTabWidget>(dialog, QStringLiteral("TabStrip1"));
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(2), QStringLiteral("Call Back"));
    QVERIFY(!control<QCheckBox>(dialog, QStringLiteral("chkImmediateWeekdays"))->isChecked());
    QVERIFY(!control<TimeRange>(dialog, QStringLiteral("trImmediateWeekdays"))->isVisible());
    QVERIFY(control<QRadioButton>(dialog, QStringLiteral("optImmediateEnd0"))->isChecked());
    QVERIFY(!control<QCheckBox>(dialog, QStringLiteral("chkSaveINI"))->isChecked());
    // The check-in line serves every day from 1:00 when nothing is stored: so it shows.
    tabs->setCurrentIndex(3);
    QVERIFY(control<QCheckBox>(dialog, QStringLiteral("chkCheckInWeekDay"))->isChecked());
    TimeRange *checkinHours = control<TimeRange>(dialog, QStringLiteral("trCheckInWeekday"));
    // A control on a tab page counts as visible while its page is the current one, so the tab is
    // changed before its controls are checked.
    QVERIFY(checkinHours->isVisible());
    QCOMPARE(checkinHours->StartHour(), 1);
    QCOMPARE(checkinHours->EndHour(), 24);
    const QRect hoursArea(checkinHours->mapTo(&dialog, QPoint()), checkinHours->size());
    QTRY_VERIFY(DarkPixels(ShownImage(dialog.windowHandle()), hoursArea) > 20);
    tabs->setCurrentIndex(2);
    QVERIFY(control<QCheckBox>(dialog, QStringLiteral("chkCallStarts"))->isChecked());
    QVERIFY(!control<QCheckBox>(dialog, QStringLiteral("chkCallAlternate"))->isChecked());
    QCheckBox *callStarts = control<QCheckBox>(dialog, QStringLiteral("chkCallStarts"));
    const QRect callStartsArea(callStarts->mapTo(&dialog, QPoint()), callStarts->size());
    // The lower limit, 20 dark pixels against 200 for the monitor's list, suits the small area of
    // a single control.
    QTRY_VERIFY(DarkPixels(ShownImage(dialog.windowHandle()), callStartsArea) > 20);
    // Ticking a day shows its hours.
    tabs->setCurrentIndex(0);
    control<QCheckBox>(dialog, QStringLiteral("chkImmediateWeekdays"))->click();
    QVERIFY(control<TimeRange>(dialog, QStringLiteral("trImmediateWeekdays"))->isVisible());
}

void tst_LinewatchWindows::optionsControls_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<TelephonySettings::Setting>("setting");
    QTest::addColumn<QString>("storedText");
    QTest::addColumn<bool>("shownOn");
    QTest::addColumn<QString>("written"); // after the control is flipped

    using namespace TelephonySettings;
    struct Row
    {
        const char *name;
        Setting setting;
    };
    // Names that start with "opt" leave out the final digit: they stand for a pair of radio
    // buttons ending in 0 and 1, which optionsControls finds by adding it.
    const QList<Row> switches = {
        {"chkRecord", Immediate::Record},
        {"chkBump", Immediate::Bump},
        {"optImmediateEnd", Immediate::Hours},
        {"optImmediatePersonID", Immediate::PersonID},
        {"optImmediateRoomID", Immediate::RoomID},
        {"chkImmediateWeekdays", Immediate::Service.weekday},
        {"chkImmediateWeekends", Immediate::Service.weekend},
        {"chkAdvanceAlternate", Advance::Alternate},
        {"chkAdvanceTubs", Advance::Tubs},
        {"optAdvanceEnd", Advance::Hours},
        {"optAdvancePersonID", Advance::PersonID},
        {"optAdvanceRoom", Advance::RoomID},
        {"chkAdvanceWeekdays", Advance::Service.weekday},
        {"chkAdvanceWeekends", Advance::Service.weekend},
        {"chkCallStarts", Callback::CallStart},
        {"chkCallEnds", Callback::CallEnd},
        {"chkCallAlternate", Callback::Alternate},
        {"optCheckInEnd", Checkin::Hours},
        {"optCheckInPersonID", Checkin::PersonID},
        {"chkCheckInWeekDay", Checkin::Service.weekday},
        {"chkCheckInWeekEnd", Checkin::Service.weekend},
    };
    // Two rows for each switch: stored "1" shows on and is written back as "0", stored "0" the
    // other way round. The 21 switches give 42 rows, and the two below make 44.
    for (const Row &row : switches) {
        QTest::addRow("%s on", row.name) << row.name << row.setting << "1" << true << "0";
        QTest::addRow("%s off", row.name) << row.name << row.setting << "0" << false << "1";
    }
    QTest::newRow("optImmediateRoomID -1 is the second option") << "optImmediateRoomID" << Immediate::RoomID << "-1" << true << "0";
    // A stored -1 is not read alike everywhere: for the room choice above it means the second
    // option, but here it leaves the second option off, so the flip writes "1".
    QTest::newRow("optAdvanceEnd -1 asks for hours, as the flow does") << "optAdvanceEnd" << Advance::Hours << "-1" << false << "1";
}

// Stores a value, checks how the control shows it, flips the control and reads what OK wrote. The
// value must be stored before the dialog is built.
void tst_LinewatchWindows::optionsControls()
{
    QFETCH(QString, controlName);
    QFETCH(TelephonySettings::Setting, setting);
    QFETCH(QString, storedText);
    QFETCH(bool, shownOn);
    QFETCH(QString, written);
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    QVERIFY(SaveSetting(setting.key, storedText));
    frmTeleOptions dialog;
    dialog.show();
    // Uses findChild rather than control(), because finding nothing is an expected result here: it
    // marks the name as that of a pair.
    QAbstractButton *button = dialog.findChild<QAbstractButton *>(controlName);
    const bool pair = !button;
    if (pair)
        button = control<QAbstractButton>(dialog, controlName + QLatin1Char('1'));
    QVERIFY(button);
    QCOMPARE(button->isChecked(), shownOn);
    // Clicking a radio button that is already on changes nothing, so the flip clicks the other
    // one: with option 1 on, option 0 is clicked and "0" is written.
    if (pair)
        control<QAbstractButton>(dialog, controlName + (shownOn ? QLatin1Char('0') : QLatin1Char('1')))->click();
    else
        button->click();
    // The box is off by default; ticked, it makes OK write to the DKR.INI in the Windows
    // directory, which is the file read below.
    control<QCheckBox>(dialog, QStringLiteral("chkSaveINI"))->setChecked(true);
    control<QPushButton>(dialog, QStringLiteral("cmdOK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QString ini = dir.windowsDir() + QStringLiteral("/DKR.INI");
    QCOMPARE(StoredSetting(ini, setting.key), written);
}

// Changes a check box, an hour and a number, then cancels. The INI file must keep its exact bytes
// and no user store file may appear, even with chkSaveINI ticked.
void tst_LinewatchWindows::optionsCancelWritesNothing()
{
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    const QString ini = dir.windowsDir() + QStringLiteral("/DKR.INI");
    QFile before(ini);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray iniBefore = before.readAll();
    before.close();
    frmTeleOptions dialog;
    dialog.show();
    control<QCheckBox>(dialog, QStringLiteral("chkRecord"))->click();
    control<TimeRange>(dialog, QStringLiteral("trAdvanceWeekdays"))->setStartHour(8);
    control<QSpinBox>(dialog, QStringLiteral("spnProtectMinutes"))->setValue(15);
    // Edits on another tab survive a change of tab.
    control<QTabWidget>(dialog, QStringLiteral("TabStrip1"))->setCurrentIndex(1);
    control<QTabWidget>(dialog, QStringLiteral("TabStrip1"))->setCurrentIndex(0);
    QVERIFY(control<QCheckBox>(dialog, QStringLiteral("chkRecord"))->isChecked());
    control<QCheckBox>(dialog, QStringLiteral("chkSaveINI"))->setChecked(true);
    control<QPushButton>(dialog, QStringLiteral("cmdCancel"))->click();
    QFile after(ini);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), iniBefore);
    QVERIFY(!QFile::exists(dir.userStoreDir() + QStringLiteral("/DKR.ini")));
}

void tst_LinewatchWindows::alternateTakesDigitsOnly()
{
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    // Counts the beeps as well as answering questions, so it has to exist before anything is
    // typed.
    ScriptedPrompt prompt;
    frmTeleOptions dialog;
    dialog.show();
    control<QTabWidget>(dialog, QStringLiteral("TabStrip1"))->setCurrentIndex(2);
    QLineEdit *box = control<QLineEdit>(dialog, QStringLiteral("txtAlternate"));
    QTest::keyClicks(box, QStringLiteral("41x"));
    QCOMPARE(box->text(), QStringLiteral("41"));
    QCOMPARE(prompt.beeps(), 1);
    box->clear();
    box->insert(QStringLiteral("12a4")); // a paste
    // The text is cut at the first character that is not a digit: the 4 after the "a" is lost too,
    // although it is a digit.
    QCOMPARE(box->text(), QStringLiteral("12"));
    QCOMPARE(prompt.beeps(), 3);
    control<QPushButton>(dialog, QStringLiteral("cmdOK"))->click();
    // With chkSaveINI left unticked, OK writes to the DKR.ini in the user store instead of the
    // Windows directory.
    QCOMPARE(StoredSetting(dir.userStoreDir() + QStringLiteral("/DKR.ini"), TelephonySettings::Callback::AlternateNumber.key),
             QStringLiteral("12"));
}

QTEST_MAIN(tst_LinewatchWindows)
#include "tst_linewatchwindows.moc"
