/*
 * Drives dkmain's main window through its widgets, found by object name, and checks what reaches
 * the database, the list commands, the prompt and the help opener. Tests on stored data make a
 * data directory first, then the window, then call load(), which opens dbMain(); tests of the list
 * put recording commands in place before the window exists and read the calls back in order. Time
 * comes from one shared manual clock, so the day that decides which wait-list requests have ended
 * is fixed. Clock, quit request, list hook, databases and commands are process-wide, which is why
 * they are reset around each test.
 */
#include "frmMain.h"

#include "CapsLockState.h"
#include "MainImages.h"
#include "MainListCommands.h"
#include "MainTabs.h"
#include "WaitListInTray.h"
#include "frmExProperties.h"
#include "frmLog.h"

#include "AppControl.h"
#include "ChildProcess.h"
#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "Help.h"
#include "Translate.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "WatchedClock.h"
#include "WindowUnloader.h"
#include "frmAbout.h"
#include "frmIntro.h"
#include "frmProgress.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using Desk::frmMain;
using Desk::MainListCommands;

namespace {

// Stands in for the reference lists: hands out fixed items per kind and records each call.
class RecordingCommands : public MainListCommands
{
public:
    // Keyed by tab number, counted from 1. A kind without an entry fills as an empty list, which
    // is how tab 28 comes to have nothing to select.
    QHash<int, QList<MainListItem>> items;
    // One line per call in the order they came, the verb first, then the kind, then the item's
    // text: "rename 27 Desk 301".
    QStringList calls;

    QList<MainListItem> fill(int kind) override
    {
        // Recorded even when the kind has no items, so a test can tell a list filled with nothing
        // from one not filled.
        calls.append(QStringLiteral("fill %1").arg(kind));
        return items.value(kind);
    }
    void add(int kind) override { calls.append(QStringLiteral("add %1").arg(kind)); }
    void rename(int kind, const QString &text) override { calls.append(QStringLiteral("rename %1 %2").arg(kind).arg(text)); }
    void remove(int kind, const QString &text) override { calls.append(QStringLiteral("delete %1 %2").arg(kind).arg(text)); }
    void open(int kind, const QString &text) override { calls.append(QStringLiteral("open %1 %2").arg(kind).arg(text)); }

    // The calls without the fills. Showing the window or changing tabs fills the list, and a test
    // of the user's commands should not depend on how often that happens.
    QStringList commands() const
    {
        QStringList result;
        for (const QString &call : calls) {
            // The verb opens each recorded line, so "fill 3" drops out here while "open 27 Desk
            // 301" stays.
            if (!call.startsWith(QLatin1String("fill")))
                result.append(call);
        }
        return result;
    }
};

// Texts in row order, so comparing the result checks the list's sorting along with its contents.
QStringList listTexts(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace

// dkmain's main window: its load, its timer and its File and Help commands.
class tst_frmMain : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so one clock serves the whole run. The dates in the
    // wait-list tests are counted from this morning of 5 January 2026.
    TestFixture m_fixture{QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)};
    // Refers into m_fixture and so has to be declared after it: members are initialised in the
    // order they are declared.
    ManualClock &m_clock = m_fixture.clock;

    // A wait-list request of the day before `end`.
    static bool addWaitListEntry(Database &db, const QString &name, const QDateTime &end)
    {
        ::addWaitListEntry(db, {.start = end.addDays(-1), .end = end, .name = name});
        // A failed check inside a helper returns from the helper alone. Handing back whether the
        // running test has failed lets the caller's QVERIFY stop the test there as well.
        return !QTest::currentTestFailed();
    }

    // Sorted by name, so the expected lists don't depend on the order the rows are stored in. This
    // is also why the requests of one test are named "a ...", "b ..." and so on.
    static QStringList waitListNames(Database &db)
    {
        QStringList names;
        for (const DbRow &row : *db.query(QStringLiteral("SELECT Name FROM ExWaitList ORDER BY Name")))
            names.append(row.text(QStringLiteral("Name")));
        return names;
    }

private slots:
    // Runs once, ahead of the tests. Several of them use ProgressWindow() without checking it, and
    // the Exit test expects other windows to be closed too, so both are put in place here for the
    // whole run.
    void initTestCase()
    {
        InstallProgressWindow();
        InstallWindowUnloader();
    }

    // Runs before each test and before each data row. It undoes what an earlier one may have left:
    // a clock moved on to 6 January, a quit asked for by a hold or by Exit, a hook for the lists.
    void init()
    {
        m_clock.set(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
        AppControl::reset();
        ResetShutdownState();
        ClearTranslations();
        // The hooks capture variables of the test that set them by reference. One left in place
        // would write into a variable that is gone at the next load.
        frmMain::setLoadAllListsHook({});
    }

    // Runs after a failed test too. The windows a test holds as local variables are destroyed by
    // then, so the databases and the commands go after the windows that use them.
    void cleanup()
    {
        CloseAllDatabases();
        MainListCommands::setInstance(nullptr);
    }

    // Gives tabs 3 and 27 two items each and leaves the others empty. Though it stands among the
    // slots, Qt Test doesn't run it as a test, because it returns a value and test functions
    // return void.
    RecordingCommands *installCommands()
    {
        auto commands = std::make_unique<RecordingCommands>();
        // Taken before the move below hands the object over. The pointer serves the running test
        // and is not to be used once cleanup() has replaced the instance.
        RecordingCommands *raw = commands.get();
        // Curie stands before Cavendish on purpose: a list that shows Cavendish first has been
        // sorted by the window and not just copied from the fill.
        raw->items[3] = {{QStringLiteral("Curie, Marie"), QStringLiteral("Curie, Marie"), 12},
                         {QStringLiteral("Cavendish, Henry"), QStringLiteral("Cavendish, Henry"), 12}};
        // Out of order again: once sorted, Board Room is row 0 and Desk 301 is row 1, which the
        // command tests rely on.
        raw->items[27] = {{QStringLiteral("Desk 301"), QStringLiteral("Desk 301"), 1},
                          {QStringLiteral("Board Room"), QStringLiteral("Board Room"), 2}};
        MainListCommands::setInstance(std::move(commands));
        return raw;
    }

    // The load that goes well, from database to window position. The prompt has no message
    // scripted, so a box shown on the way would be found among its problems.
    void loadOpensTheDatabaseAndStartsTheTimer()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        QList<std::pair<int, int>> listLoads;
        // Stands in for the reading of the lists and notes the range asked for. Returning done()
        // lets the load go on to start the timer.
        frmMain::setLoadAllListsHook([&listLoads](int from, int to) {
            listLoads.append({from, to});
            return Outcome::done();
        });
        frmMain window;
        QVERIFY(window.load());
        QVERIFY(dbMain());
        QCOMPARE(HelpFile(), JoinPath(HelpDirectory(), QStringLiteral("dkmain.html")));
        // Comparing the whole list of calls also proves that the lists are loaded once: a second
        // call would make it longer.
        QCOMPARE(listLoads, (QList<std::pair<int, int>>{{20, 60}}));
        QCOMPARE(window.timer()->interval(), 30000);
        QVERIFY(window.timer()->isActive());
        // Checked without showing the window, so it is load() itself that moves it to the corner.
        // The frame around a shown window is a separate test, further down.
        QCOMPARE(window.pos(), window.screen()->availableGeometry().topLeft());
        QVERIFY(!ProgressWindow()->isVisible());
        QVERIFY(!prompt.busy());
        QVERIFY(prompt.problems().isEmpty());
    }

    // load() hands a failure of the lists back with its number, 3078, and shows no box and asks
    // for no quit itself. Answering it falls to the caller, as the test with frmIntro shows.
    void failedListLoadComesBackToTheCaller()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain::setLoadAllListsHook([](int, int) {
            return Outcome::failed(QStringLiteral("Table Person not found"), 3078);
        });
        frmMain window;
        const Outcome loaded = window.load();
        QVERIFY(loaded.isFailed());
        QCOMPARE(loaded.number(), 3078);
        QVERIFY(!prompt.busy());
        QVERIFY(!AppControl::quitRequested());
    }

    // The limit is the start of today, not the present moment. With the clock at 5 January 09:00,
    // a request that ended on the 4th at 18:00 and one ending on the 5th at exactly 00:00 both go,
    // while one ending on the 5th at 17:30 stays.
    void timerDeletesWaitListEntriesEndedByToday()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        QVERIFY(window.load());
        Database &db = *dbMain();
        QVERIFY(addWaitListEntry(db, QStringLiteral("a ended yesterday"), At(2026, 1, 4, 18)));
        QVERIFY(addWaitListEntry(db, QStringLiteral("b ends at midnight"), At(2026, 1, 5, 0)));
        QVERIFY(addWaitListEntry(db, QStringLiteral("c ends this evening"), At(2026, 1, 5, 17, 30)));
        QVERIFY(addWaitListEntry(db, QStringLiteral("d ends next month"), At(2026, 2, 1, 9)));
        // Long ended, so it has to go as well. Its name holds both kinds of quote, which must not
        // upset the statements that store and delete it.
        QVERIFY(addWaitListEntry(db, QStringLiteral("e quote's \" end"), At(2026, 1, 1, 9)));

        // Called directly, so the test doesn't wait out the 30 seconds of the real timer.
        window.Timer1_Timer();
        QCOMPARE(waitListNames(db), (QStringList{QStringLiteral("c ends this evening"),
                                                 QStringLiteral("d ends next month")}));
        QVERIFY(!AppControl::quitRequested());

        // The next day the evening's entry goes too.
        m_clock.set(At(2026, 1, 6, 8));
        // Only fourteen and a half hours after the request ended, yet the limit is now midnight of
        // the 6th and 5 January 17:30 lies before it.
        window.Timer1_Timer();
        QCOMPARE(waitListNames(db), (QStringList{QStringLiteral("d ends next month")}));
        QVERIFY(prompt.problems().isEmpty());
    }

    // A hold file found by the timer ends the program ahead of the rest of the tick.
    void timerEndsTheProgramOnAHold()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        QVERIFY(window.load());
        window.show();
        // A probe: an ordinary tick would delete this request, so finding it afterwards shows that
        // the hold was acted on before the tidy-up.
        QVERIFY(addWaitListEntry(*dbMain(), QStringLiteral("expired"), At(2026, 1, 2, 9)));
        // Small letters here and capitals in the next test: the hold has to be found under either
        // spelling, on a file system that tells them apart too.
        QVERIFY(site.writeDataFile(QStringLiteral("hold.txt"), "Backup"));

        window.Timer1_Timer();
        QVERIFY(AppControl::quitRequested());
        // Ended at once: the database closed, never destroyed, and no window closed (the
        // process ends there, here a test's goes on).
        QVERIFY(dbMain() && !dbMain()->isOpen());
        QVERIFY(window.isVisible());
        // The program ended before its tidy-up.
        auto db = site.openMain();
        QVERIFY(db);
        // Read through a connection of the test's own, since the program's is closed by now.
        QCOMPARE(waitListNames(*db), QStringList{QStringLiteral("expired")});
    }

    // A hold placed while the desk runs: its reason is on screen, painted, through the
    // whole wait before the program goes, with the main window still up behind it.
    void timerShowsTheHoldReasonThroughTheWait()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        QVERIFY(window.load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(site.writeDataFile(QStringLiteral("HOLD.TXT"), "Backup of the database"));

        // Starts at the time the shared clock shows, so the tick sees the same day. Its watch
        // gives the test a look at the label while Timer1_Timer() still has control.
        WatchedClock clock(m_clock.now());
        QStringList faults;
        QLabel *reason = ProgressWindow()->findChild<QLabel *>(QStringLiteral("Label1"));
        // Faults are gathered and checked after the tick. A QVERIFY in here would return from the
        // lambda alone and the test would run on.
        clock.setWatch([&] {
            KeepProgressWindowPainted();
            const QString fault = ShownTextFault(reason);
            if (!fault.isEmpty())
                faults.append(QStringLiteral("pause %1: %2").arg(clock.pauses()).arg(fault));
        });
        // In place for this one call and taken out again before the first check. A failing check
        // returns at once, and the shared instance would then point at a clock that no longer
        // exists.
        Clock::setInstance(&clock);
        window.Timer1_Timer();
        Clock::setInstance(&m_clock);

        // Without a wait of some length the watch would have had little to look at, and an empty
        // list of faults would prove nothing.
        QVERIFY(clock.pausedMs() > 10000);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Compares the beginning alone, so the label may say more after the reason. The lines are
        // parted by a carriage return and a line feed.
        QVERIFY2(reason->text().startsWith(QStringLiteral("Administrative Hold Placed For:\r\nBackup of the database")),
                 qPrintable(reason->text()));
        QVERIFY(AppControl::quitRequested());
    }

    // A list load that failed and was answered Ignore still shows the window: its timer and
    // clock run as after a load that went well.
    void timerRunsAfterAnIgnoredListLoadError()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // The box comes from the intro window, not from load(), which just returns the failure.
        // Ignore is the answer that goes on to show the main window.
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Table Person not found"));
        frmMain::setLoadAllListsHook([](int, int) {
            return Outcome::failed(QStringLiteral("Table Person not found"), 3078);
        });
        // Tells the test which window the function below made. It turns null should that window be
        // deleted, where a plain pointer would dangle.
        QPointer<frmMain> made;
        // The intro is given a function that makes the main window and returns it together with
        // the outcome of its load, so the intro can both ask about the failure and still have the
        // window to show.
        frmIntro intro(QStringLiteral("Deskora Extended"), SettingsFile::DkrIni | SettingsFile::DkrStore, [&made]() -> MainWindowLoad {
            auto *main = new frmMain;
            made = main;
            return {main, main->load()};
        });
        // The window is made with new and without a parent, so the test takes it over here and
        // deletes it at the end.
        std::unique_ptr<QWidget> shown(intro.load());
        QVERIFY(shown);
        // The window handed back has to be the one whose load failed, not a second one made after
        // the answer.
        QCOMPARE(shown.get(), made.data());
        QVERIFY(made->isVisible());
        QVERIFY(made->timer()->isActive());
        QCOMPARE(made->timer()->interval(), 30000);
        QVERIFY(prompt.problems().isEmpty());
        QVERIFY(!AppControl::quitRequested());
    }

    // Without a window manager nothing activates the window: the list is filled when the
    // window is first shown.
    void listIsFilledWhenFirstShown()
    {
        RecordingCommands *commands = installCommands();
        frmMain window;
        window.selectTab(3);
        // Choosing the tab may have filled the list already. Emptying the record leaves just the
        // calls that show() brings about.
        commands->calls.clear();
        window.show();
        // A precondition of the check that follows: with the window active, the fill could have
        // come from its activation and the test would say nothing about showing.
        QVERIFY(!window.isActiveWindow());
        // A single entry, so the first showing doesn't fill the list twice.
        QCOMPARE(commands->calls, QStringList{QStringLiteral("fill 3")});
        QCOMPARE(listTexts(window.findChild<QListWidget *>(QStringLiteral("ListView1"))),
                 (QStringList{QStringLiteral("Cavendish, Henry"), QStringLiteral("Curie, Marie")}));
    }

    // The window's frame, title bar included, lies on the screen's free area.
    void frameIsPlacedOnTheAvailableScreen()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        QVERIFY(window.load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        // Where frame and inner area are the same rectangle, the checks on the title bar would
        // pass without testing anything, so the test stops with a message.
        QVERIFY2(window.frameGeometry() != window.geometry(), "the platform gives windows no frame");
        // Polled, because a window manager may place the window some time after it is exposed.
        QTRY_COMPARE(window.frameGeometry().topLeft(), area.topLeft());
        QVERIFY(area.contains(window.frameGeometry()));

        // A window manager that takes the position for the inner area puts the title bar
        // above the screen (the frame 20 pixels up): the frame comes back onto it.
        QSignalSpy moved(window.windowHandle(), &QWindow::yChanged);
        // With the free area starting at y = 0, the frame now starts at -20 and the title bar is
        // off the screen. Moving the window from outside imitates what the window manager would
        // do.
        window.windowHandle()->setFramePosition(area.topLeft() - QPoint(0, 20));
        // Wait for the move to arrive first. The position checked below is the one the window had
        // before, so without this wait the check could pass on a window that has not moved yet.
        QTRY_VERIFY(!moved.isEmpty());
        QCoreApplication::processEvents();
        QTRY_COMPARE(window.frameGeometry().top(), area.top());
        QCOMPARE(window.frameGeometry().left(), area.left());
    }

    // A Logoff setting that is no time costs one message, not the tick: after Ignore the same tick
    // goes on to the wait list and deletes the ended request.
    void timerReportsABadLogoffSettingThenTidiesUp()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        QVERIFY(window.load());
        QVERIFY(addWaitListEntry(*dbMain(), QStringLiteral("expired"), At(2026, 1, 2, 9)));
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("ten o'clock")));

        prompt.expectMessage(Prompt::AnswerIgnore,
                             QStringLiteral("\r\nModule = Main Form\r\nProcedure = Timer\r\nTask = Read Setting Actions/Logoff"));
        window.Timer1_Timer();
        QVERIFY(prompt.problems().isEmpty());
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(waitListNames(*dbMain()).isEmpty());
    }

    // Exit from the menu closes the other windows, takes the database away and asks for the quit.
    void exitUnloadsEverythingAndQuits()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // Made with new because closing it deletes it, through the attribute set below. A window
        // held as a local variable would then be deleted a second time at the end of the test.
        auto *window = new frmMain;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmMain> guard(window);
        QVERIFY(window->load());
        window->show();
        // A window that has nothing to do with the main one. It has no delete-on-close attribute,
        // so Exit leaves it hidden and its destructor still runs here as usual.
        QWidget other;
        other.show();

        window->findChild<QAction *>(QStringLiteral("mnuFileExit"))->trigger();
        QVERIFY(AppControl::quitRequested());
        // No database is left at all, unlike after a hold, where dbMain() still gives the object
        // and it is merely closed.
        QVERIFY(!dbMain());
        QVERIFY(!other.isVisible());
        // Qt deletes such a window later, from the event loop, so the pointer turns null only
        // after events have run.
        QTRY_VERIFY(guard.isNull());
    }

    void reopenOpensTheDatabaseAgain()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        QVERIFY(window.load());
        window.findChild<QAction *>(QStringLiteral("mnuFileReopen"))->trigger();
        QVERIFY(dbMain());
        // COUNT(*) gives one row even for an empty table, so a size of 1 shows that the reopened
        // database answers, not how many requests it holds.
        QVERIFY(dbMain()->query(QStringLiteral("SELECT COUNT(*) FROM ExWaitList"))->size() == 1);
        QVERIFY(!prompt.busy());
    }

    // The About window is made once and kept: after it is hidden, choosing the menu item again
    // brings back the same object, and there is still one child of its type.
    void aboutIsModeless()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        frmMain window;
        window.show();
        window.findChild<QAction *>(QStringLiteral("mnuHelpAbout"))->trigger();
        auto *about = window.findChild<frmAbout *>(QStringLiteral("frmAbout"));
        QVERIFY(about && about->isVisible());
        QVERIFY(!about->isModal());
        about->hide();
        window.findChild<QAction *>(QStringLiteral("mnuHelpAbout"))->trigger();
        QCOMPARE(window.findChildren<frmAbout *>().size(), 1);
        QVERIFY(about->isVisible());
    }
    // F1, wherever the focus is in the main window, opens the program's help page from the
    // top, as Help > Contents does.
    void f1OpensTheHelpPage()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        QList<QUrl> opened;
        // Takes the place of the real opener, so no browser starts and the address can be
        // compared. Returning true reports that the page was opened.
        SetHelpOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        // Runs on a failing check as well. The opener refers to a local list, and load() has set
        // the help file for the whole process, so neither may outlast the test.
        auto restore = qScopeGuard([] {
            SetHelpOpener({});
            SetHelpFile(QString());
        });
        frmMain window;
        QVERIFY(window.load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // The list gets the keyboard focus only in an active window, so the key waits for the
        // activation.
        QTRY_VERIFY(QApplication::activeWindow() == &window);
        auto *list = window.findChild<QAbstractItemView *>(QStringLiteral("ListView1"));
        QVERIFY(list);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F1);
        // The address has no fragment after the file name, which is what opens the page at its
        // top.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(JoinPath(HelpDirectory(), QStringLiteral("dkmain.html")))});
        window.findChild<QAction *>(QStringLiteral("mnuHelpChoice1"))->trigger();
        QCOMPARE(opened.size(), 2);
        // Contents asks for the same address as the key did a moment before, so the two can't
        // drift apart.
        QCOMPARE(opened.last(), opened.first());
    }
    // Tabs 0 to 25 carry a letter each, 26 to 31 an icon. The tab bar counts from 0 but the
    // window's tab numbers count from 1, so index 26 here is tab 27 elsewhere.
    void tabsCarryTheirKindsAndTips()
    {
        frmMain window;
        auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 32);
        QCOMPARE(tabs->tabText(0), QStringLiteral("A"));
        QCOMPARE(tabs->tabToolTip(0), QStringLiteral("Last Names starting with A"));
        QCOMPARE(tabs->tabText(25), QStringLiteral("Z"));
        QCOMPARE(tabs->tabToolTip(25), QStringLiteral("Last Names starting with Z or with no letter A to Z"));
        const QStringList tips{QStringLiteral("Scheduled Locations and Equipment"), QStringLiteral("Areas"),
                               QStringLiteral("Organizations"), QStringLiteral("Space Types (EventTypes)"),
                               QStringLiteral("Search Profiles"), QStringLiteral("Storage Assignments")};
        for (int i = 0; i < 6; ++i) {
            // These six have no caption, so the tip is what tells the user their meaning, and the
            // icon must not be missing.
            QVERIFY(tabs->tabText(26 + i).isEmpty());
            QVERIFY(!tabs->tabIcon(26 + i).isNull());
            QCOMPARE(tabs->tabToolTip(26 + i), tips.at(i));
        }
        QCOMPARE(tabs->tabData(31).toString(), QStringLiteral("File"));
    }

    // The expected tab counts from 1 and 0 means that the key chooses none. Letters give 1 to 26,
    // and the digits follow on: Ctrl+1 is 26 + 1 = 27 and Ctrl+6 is 32.
    void tabKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("tab");
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << 3;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 26;
        QTest::newRow("Ctrl+1 locations") << int(Qt::Key_1) << int(Qt::ControlModifier) << 27;
        QTest::newRow("Ctrl+6 storage") << int(Qt::Key_6) << int(Qt::ControlModifier) << 32;
        // Counting on would give 26 + 7 = 33, one past the last of the 32 tabs, so the key must be
        // passed over.
        QTest::newRow("Ctrl+7 nothing") << int(Qt::Key_7) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Ctrl+Shift+A nothing") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("A alone nothing") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
        QTest::newRow("Alt+B nothing") << int(Qt::Key_B) << int(Qt::AltModifier) << 0;
    }

    // Checks each key twice: in the function that maps keys to tabs, then in a shown window whose
    // list has the focus.
    void tabKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, tab);
        QCOMPARE(Desk::MainTabs::tabForKey(key, Qt::KeyboardModifiers(modifiers)), tab);

        // The window sees the key whichever control has the focus.
        installCommands();
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // No row expects tab 30, so a key that should do nothing can be told from one that chose a
        // tab.
        window.selectTab(30);
        auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));
        list->setFocus();
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // An expected 0 means that the window stays where it was, on tab 30.
        QCOMPARE(window.selectedTab(), tab ? tab : 30);
    }

    void tabChangeFillsTheListAndSelectsItsFirstItem()
    {
        RecordingCommands *commands = installCommands();
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));
        // Showing the window has filled the list of its first tab; that call is dropped so the
        // change of tab stands alone.
        commands->calls.clear();

        // Index 2 of the tab bar is tab 3, the letter C. The change goes through the bar itself,
        // as a click would, and not through selectTab().
        window.findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(2);
        QCOMPARE(commands->calls, QStringList{QStringLiteral("fill 3")});
        // Sorted by text, the first one selected and the list has the focus.
        QCOMPARE(listTexts(list), (QStringList{QStringLiteral("Cavendish, Henry"), QStringLiteral("Curie, Marie")}));
        QCOMPARE(window.selectedText(), QStringLiteral("Cavendish, Henry"));
        QVERIFY(list->hasFocus());
        // The key is kept apart from the text shown. They are equal for these persons, but
        // sameTextsKeepTheirOrder() has items where they differ.
        QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("Cavendish, Henry"));

        window.selectTab(27);
        QCOMPARE(listTexts(list), (QStringList{QStringLiteral("Board Room"), QStringLiteral("Desk 301")}));
        QVERIFY(!list->item(0)->icon().isNull());
    }

    // Toolbar, Edit menu, Return and double click all lead to the same commands, each with the
    // tab's number and the selected text. Add passes the number alone.
    void commandsActOnTheSelectedItemOfTheSelectedTab()
    {
        RecordingCommands *commands = installCommands();
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.selectTab(27);
        auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));
        // Row 1 after sorting is Desk 301. Moving off the first row, which is selected by itself,
        // shows that the commands follow the selection.
        list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        commands->calls.clear();

        window.findChild<QAction *>(QStringLiteral("Add"))->trigger();
        // The recording commands remove nothing, so Desk 301 is still there and selected for the
        // commands that follow.
        window.findChild<QAction *>(QStringLiteral("Delete"))->trigger();
        window.findChild<QAction *>(QStringLiteral("Rename"))->trigger();
        window.findChild<QAction *>(QStringLiteral("Open"))->trigger();
        window.findChild<QAction *>(QStringLiteral("mnuEditAdd"))->trigger();
        window.findChild<QAction *>(QStringLiteral("mnuEditRename"))->trigger();
        window.findChild<QAction *>(QStringLiteral("mnuEditDelete"))->trigger();
        window.findChild<QAction *>(QStringLiteral("mnuEditOpen"))->trigger();
        // No button has this key. The expected list below holds no entry for it, so it has to pass
        // without a command.
        window.Toolbar1_ButtonClick(QStringLiteral("Print"));
        QTest::keyClick(list, Qt::Key_Return);
        // A double click is a press, a release and a second press reported as a double click.
        const QPoint first = list->visualItemRect(list->item(0)).center();
        // The first press moves the selection to row 0, and so the last command opens Board Room
        // and not Desk 301.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
        // Ten entries for eleven actions, Print giving none. A refill of the list in between
        // doesn't count, as commands() leaves the fills out.
        QCOMPARE(commands->commands(),
                 (QStringList{QStringLiteral("add 27"), QStringLiteral("delete 27 Desk 301"),
                              QStringLiteral("rename 27 Desk 301"), QStringLiteral("open 27 Desk 301"),
                              QStringLiteral("add 27"), QStringLiteral("rename 27 Desk 301"),
                              QStringLiteral("delete 27 Desk 301"), QStringLiteral("open 27 Desk 301"),
                              QStringLiteral("open 27 Desk 301"), QStringLiteral("open 27 Board Room")}));
    }

    void anEmptyListLeavesNothingToActOn()
    {
        RecordingCommands *commands = installCommands();
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The recording commands have no items for kind 28, so the list is filled with nothing and
        // no item is selected.
        window.selectTab(28);
        QVERIFY(window.selectedText().isEmpty());
        commands->calls.clear();
        for (const char *name : {"Delete", "Rename", "Open"})
            window.findChild<QAction *>(QLatin1String(name))->trigger();
        QVERIFY(commands->commands().isEmpty());
        // Add needs no selected item.
        window.findChild<QAction *>(QStringLiteral("Add"))->trigger();
        QCOMPARE(commands->commands(), QStringList{QStringLiteral("add 28")});
    }

    void rightClickOffersTheEditMenuWithOpenAsDefault()
    {
        installCommands();
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.selectTab(27);
        auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));
        auto *edit = window.findChild<QMenu *>(QStringLiteral("mnuEdit"));
        // Sends the list's own signal instead of a right click, so the test doesn't depend on how
        // a platform turns the mouse button into a menu request.
        emit list->customContextMenuRequested(QPoint(5, 5));
        // Polled, so the menu may also open after the signal has returned.
        QTRY_VERIFY(edit->isVisible());
        QCOMPARE(edit->defaultAction()->objectName(), QStringLiteral("mnuEditOpen"));
        // An open menu holds on to mouse and keyboard, so it is closed before the window goes.
        edit->hide();
    }

    // Coming back to the window and the timer both delete the ended requests and then count the
    // rest, so the number on the status bar leaves out what has just gone. The icon is 22 for none
    // and rises by one a request.
    void inTrayPurgesAndCounts()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        installCommands();
        frmMain window;
        QVERIFY(window.load());
        Database &db = *dbMain();

        window.Form_Activate();
        QCOMPARE(window.inTrayCount(), 0);
        QCOMPARE(window.inTrayImage(), 22);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel2"))->text(), QStringLiteral("0"));

        QVERIFY(addWaitListEntry(db, QStringLiteral("ended yesterday"), At(2026, 1, 4, 18)));
        QVERIFY(addWaitListEntry(db, QStringLiteral("ends tonight"), At(2026, 1, 5, 23)));
        // Two requests are stored but one of them ended yesterday: it is deleted first, and the
        // count is 1 with image 23.
        window.Form_Activate();
        QCOMPARE(waitListNames(db), QStringList{QStringLiteral("ends tonight")});
        QCOMPARE(window.inTrayCount(), 1);
        QCOMPARE(window.inTrayImage(), 23);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel2"))->text(), QStringLiteral("1"));

        // Six more, ending on 1 to 6 February, and the one for tonight make 7. The images stop at
        // 28, which is reached with the sixth.
        for (int i = 0; i < 6; ++i)
            QVERIFY(addWaitListEntry(db, QStringLiteral("later %1").arg(i), At(2026, 2, 1 + i, 9)));
        window.Timer1_Timer();
        QCOMPARE(window.inTrayCount(), 7);
        QCOMPARE(window.inTrayImage(), 28);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel2"))->text(), QStringLiteral("7"));
        QVERIFY(prompt.problems().isEmpty());
    }

    void aFailingTidyUpIsReportedOnTheTimerOnly()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        installCommands();
        frmMain window;
        QVERIFY(window.load());
        // Without its table the wait list can be neither purged nor counted, so both ways into the
        // tidy-up are bound to fail.
        QVERIFY(dbMain()->execute(QStringLiteral("DROP TABLE ExWaitList")));
        // Coming back to the window says nothing.
        window.Form_Activate();
        // Activation happens each time the user comes back to the window, so a box here would keep
        // returning. The failure is left for the timer to tell.
        QVERIFY(prompt.records().isEmpty());
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Task = Check Wait List"));
        window.Timer1_Timer();
        QVERIFY(prompt.problems().isEmpty());
        QVERIFY(!AppControl::quitRequested());
    }

    // A DKR.MDB that takes no write: the purge of ended requests fails, yet the status bar
    // shows how many requests wait, at once and on the timer; the timer's box tells the
    // failure and names the file to mend, as the boxes of a reservation's write do.
    void aReadOnlyDatabaseStillCountsTheWaitList()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        {
            // The inner block closes this connection before the file loses its write permission,
            // so the program opens a file that nobody else holds.
            const std::unique_ptr<Database> db = site.openMain();
            QVERIFY(db);
            QVERIFY(addWaitListEntry(*db, QStringLiteral("ended yesterday"), At(2026, 1, 4, 18)));
            // Four requests still to come and the one that ended make five. The purge can't delete
            // the ended one, so 5 is the right count throughout this test.
            for (int i = 0; i < 4; ++i)
                QVERIFY(addWaitListEntry(*db, QStringLiteral("later %1").arg(i), At(2026, 2, 1 + i, 9)));
        }
        QVERIFY(QFile::setPermissions(site.databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Permissions don't stop a process with root's rights, so opening for writing is tried
        // out. A descriptor of 0 or more means the purge would succeed and the test would not meet
        // the failure it is about.
        if (const int fd = ::open(QFile::encodeName(site.databasePath()).constData(), O_RDWR); fd >= 0) {
            ::close(fd);
            RERUN_WITHOUT_OVERRIDES(); // root writes into it
        }
        ScriptedPrompt prompt;
        installCommands();
        frmMain window;
        // A file that can't be written must not keep the program from starting: the load still
        // succeeds.
        QVERIFY(window.load());
        auto *panel = window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel2"));
        QVERIFY(panel);

        window.Form_Activate();
        QVERIFY(prompt.records().isEmpty());
        QCOMPARE(window.inTrayCount(), 5);
        QCOMPARE(panel->text(), QStringLiteral("5"));

        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Task = Check Wait List"));
        // The timer also writes a warning to the log. Announcing it keeps it out of the output,
        // and Qt Test fails the test if the warning doesn't come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error ")));
        window.Timer1_Timer();
        QVERIFY(prompt.allAnswered());
        QCOMPARE(prompt.records().size(), 1);
        // The script above matched just the last line. Here the whole text is compared, so the
        // cause and the file's path have to stand before the lines that say where it happened.
        QCOMPARE(prompt.records().first().text,
                 QStringLiteral("The database file is read-only, so nothing can be stored in it.\r\n"
                                "Database file: %1\r\nModule = Main Form\r\nProcedure = Timer\r\nTask = Check Wait List")
                     .arg(QDir::toNativeSeparators(site.databasePath())));
        // The failed purge must not wipe out the number or set it to 0.
        QCOMPARE(window.inTrayCount(), 5);
        QCOMPARE(panel->text(), QStringLiteral("5"));
        QVERIFY(!AppControl::quitRequested());
    }

    // How fast the list fills is measured by engine_bench, not here: a timed test fails on a
    // busy or instrumented machine without anything being wrong.
    void fillsALongList()
    {
        RecordingCommands *commands = installCommands();
        QList<MainListItem> many;
        for (int i = 0; i < 20000; ++i) {
            // Padded to five digits, Carter00000 to Carter19999, so the order as text is the order
            // of the numbers and no two names are alike.
            const QString name = QStringLiteral("Carter%1, Sam").arg(i, 5, 10, QLatin1Char('0'));
            many.append({name, name, 12});
        }
        commands->items[3] = many;
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.selectTab(3);
        // Lets events still waiting after the change of tab run before the items are counted.
        QCoreApplication::processEvents();
        QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("ListView1"))->count(), 20000);
    }

    // The list shows its items as a sorted list view does, whatever order the fill gave,
    // each column as wide as the widest text; the persons come in the database's order,
    // which passes over letter case.
    void listOrderAndColumnAsASortedListView_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("sorted already") << QStringList{"Adams, Al", "Baker, Bo", "Carter, Cy"};
        // In this order "dean, al" stands between "Dean, Bob" and "DeVito, Cy", as letter case is
        // passed over. A sort that heeds case puts the small letters elsewhere, so the window
        // can't just keep the order it was given.
        QTest::newRow("database order, letter case passed over")
            << QStringList{"de Vries, Ann", "Dean, Bob", "dean, al", "DeVito, Cy", "Doe, Jo"};
        // The character after "Smith" decides: a blank is 20 in hexadecimal, a comma 2C and a
        // hyphen 2D. Smith Jr therefore comes before Smith, John although the fill gives it
        // second.
        QTest::newRow("a name after a longer last name") << QStringList{"Smith, John", "Smith Jr, Al", "Smith-Jones, B"};
        // The first name starts with U+1D49C, which is above U+FF21 as a number. In UTF-16 it
        // begins with the unit D835, which is below FF21, so comparing by units and by characters
        // gives different orders.
        QTest::newRow("beyond the basic plane") << QStringList{"\U0001D49Cbel, X", "\uFF21be, Y", "Abe, Z"};
        // Twenty narrow letters against six wide ones: the text with the most characters need not
        // be the widest, so the column has to be measured in pixels. Accents, a combining mark and
        // a Chinese character widen the range of what is measured.
        QTest::newRow("wide short names and narrow long ones")
            << QStringList{"iiiiiiiiiiiiiiiiiiii, lll", "WWWWWW, MM", "Ávila, Íñigo", "AVAVAV, To", "Zoe\u0308, \u674E"};
    }

    void listOrderAndColumnAsASortedListView()
    {
        QFETCH(QStringList, texts);
        RecordingCommands *commands = installCommands();
        QList<MainListItem> items;
        for (const QString &text : std::as_const(texts))
            items.append({text, text, 12});
        commands->items[3] = items;
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.selectTab(3);
        auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));

        // The expected order comes from a plain list widget that sorts the same texts, so the test
        // holds no order of its own that could differ from Qt's.
        QListWidget sorted;
        sorted.addItems(texts);
        sorted.sortItems(Qt::AscendingOrder);
        QCOMPARE(listTexts(list), listTexts(&sorted));
        // The key has to move along with its text when the list is sorted, or a command would
        // reach another item than the one shown.
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->data(Qt::UserRole).toString(), list->item(i)->text());
        const QFontMetrics metrics(list->font());
        int widest = 0;
        for (const QString &text : std::as_const(texts))
            widest = qMax(widest, metrics.horizontalAdvance(text));
        // Icon, widest text and 24 pixels more. With an icon 16 wide and a widest text of 100,
        // each column would be 140 wide.
        QCOMPARE(list->gridSize().width(), list->iconSize().width() + widest + 24);
    }

    // Two items of one text (two persons whose names join alike) both show, in the order
    // they came, each with its own key.
    void sameTextsKeepTheirOrder()
    {
        RecordingCommands *commands = installCommands();
        // Both Smiths read "Smith, Jr, John" on screen. The backslash in the key marks the comma
        // that belongs to a name: once the last name is "Smith, Jr", once the first name is "Jr,
        // John".
        commands->items[3] = {{QStringLiteral("Smith\\, Jr, John"), QStringLiteral("Smith, Jr, John"), 12},
                              {QStringLiteral("Baker, Bo"), QStringLiteral("Baker, Bo"), 12},
                              {QStringLiteral("Smith, Jr\\, John"), QStringLiteral("Smith, Jr, John"), 12}};
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.selectTab(3);
        auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));
        QCOMPARE(list->count(), 3);
        // Baker sorts to row 0. The Smiths follow in the order the fill gave them, so the sort has
        // to be stable where texts are equal.
        QCOMPARE(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("Smith\\, Jr, John"));
        QCOMPARE(list->item(2)->data(Qt::UserRole).toString(), QStringLiteral("Smith, Jr\\, John"));
    }

    // The image is 22 plus the count, the count being capped at 6: five gives 27, and six gives
    // 28, as does 400.
    void inTrayImages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("image");
        QTest::newRow("empty") << 0 << 22;
        QTest::newRow("one") << 1 << 23;
        QTest::newRow("five") << 5 << 27;
        QTest::newRow("six") << 6 << 28;
        QTest::newRow("many") << 400 << 28;
    }

    void inTrayImages()
    {
        QFETCH(int, count);
        QFETCH(int, image);
        QCOMPARE(Desk::WaitListInTray::imageIndex(count), image);
        // Each number has to lead to a real picture, or the status bar would show an empty place.
        QVERIFY(!Desk::MainImages::picture(image).toImage().isNull());
    }

    // The icon and the count beside it both ask for the wait list through a signal. The window
    // needs no database for that.
    void inTrayClickAsksForTheWaitList()
    {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy spy(&window, &frmMain::waitListRequested);
        QTest::mouseClick(window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel1")), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel2")), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QTest::mouseClick(window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel3")), Qt::LeftButton);
        window.StatusBar1_PanelClick(4);
        // Still 2: neither the click on the third panel nor the call for the fourth has sent the
        // signal.
        QCOMPARE(spy.count(), 2);
    }

    void windowSnapsBackToHalfTheScreen()
    {
        const QSize screen(1600, 1000);
        // Half of 1600 x 1000 is 800 x 500 and each side is raised to it separately: the width 500
        // becomes 800, while the height 800 is enough and stays.
        QCOMPARE(Desk::MainTabs::snappedSize(QSize(500, 800), screen), QSize(800, 800));
        QCOMPARE(Desk::MainTabs::snappedSize(QSize(900, 300), screen), QSize(900, 500));
        QCOMPARE(Desk::MainTabs::snappedSize(QSize(1200, 700), screen), QSize(1200, 700));

        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize half = window.screen()->availableGeometry().size() / 2;
        // A quarter of the screen each way, so both sides are too small and both must grow.
        window.resize(half.width() / 2, half.height() / 2);
        // Polled, since the window may take its new size after resize() has returned. At least
        // half is asked for, not exactly half.
        QTRY_VERIFY(window.width() >= half.width() && window.height() >= half.height());
    }

    void conferenceReportsOpenTheirWindowModally()
    {
        ResetSettingsCaches();
        TestDataDir site;
        QVERIFY(site.isValid());
        frmMain window;
        QString title;
        // trigger() below doesn't return while the modal window is open. The timer fires inside
        // that window's own event loop, which gives the test a way to look at it and close it.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, &window, [&] {
            QWidget *form = QApplication::activeModalWidget();
            // The first ticks may come before the window is up; the timer then just tries again 10
            // ms later.
            if (!form)
                return;
            // Stopped before the click, so that no further tick looks for the button in a window
            // that is closing.
            poll.stop();
            title = form->objectName() + QLatin1Char(' ') + form->windowTitle();
            // Cancel ends the modal window and with it the wait in trigger(). Without this the
            // test would hang.
            form->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        });
        poll.start();
        window.findChild<QAction *>(QStringLiteral("mnuReportConf"))->trigger();
        QCOMPARE(title, QStringLiteral("frmReport Report Creation"));
    }

    void quickReportsOpenModelessAndStayLoaded()
    {
        frmMain window;
        QAction *quick = window.findChild<QAction *>(QStringLiteral("mnuReportQuick"));
        QVERIFY(quick);
        quick->trigger();
        QWidget *dialog = window.findChild<QWidget *>(QStringLiteral("frmQuickReport"));
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!dialog->isModal());
        // A choice made before closing is there at the next opening: the same dialog.
        auto *type = dialog->findChild<QComboBox *>(QStringLiteral("cbReport"));
        // Any choice other than the first would do: a dialog made anew would not come up with it.
        type->setCurrentIndex(3);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        QVERIFY(!dialog->isVisible());
        quick->trigger();
        // One child of this name after two openings, so Cancel hid the dialog and the menu brought
        // the same one back.
        QCOMPARE(window.findChildren<QWidget *>(QStringLiteral("frmQuickReport")).size(), 1);
        QVERIFY(dialog->isVisible());
        QCOMPARE(type->currentIndex(), 3);
        dialog->close();
    }

    void everyMenuItemIsEnabled()
    {
        frmMain window;
        for (const char *name : {"mnuReportAsset", "AdminProfileReport", "mnuReportConf", "mnuReportQuick", "mnuFileReopen", "mnuFileReRead", "mnuFileExit", "mnuEditAdd", "mnuEditRename",
                                 "mnuEditDelete", "mnuEditOpen", "mnuAdminProperties", "mnuAdminLog", "mnuAdminNote",
                                 "mnuAdminStdNotes", "mnuAdminExtend", "mnuAdminReport",
                                 "mnuHelpChoice1", "mnuHelpChoice2", "mnuHelpChoice3", "mnuHelpAbout"}) {
            QAction *action = window.findChild<QAction *>(QLatin1String(name));
            // A missing item and a disabled one both fail here, with the item's object name as the
            // message.
            QVERIFY2(action && action->isEnabled(), name);
        }
        QCOMPARE(window.findChild<QAction *>(QStringLiteral("mnuFileReopen"))->text(),
                 QStringLiteral("&Close and Reopen Database"));
    }

    // Both report dialogs are modeless and made once: hidden and asked for again, each is still
    // the only one of its name.
    void profileReportMenusOpenTheirKeptDialogs()
    {
        frmMain window;
        const QList<QPair<const char *, const char *>> items{{"mnuReportAsset", "frmAssetProfileReport"},
                                                             {"AdminProfileReport", "frmProfileReport"}};
        for (const auto &[item, dialogName] : items) {
            window.findChild<QAction *>(QLatin1String(item))->trigger();
            auto *dialog = window.findChild<QDialog *>(QLatin1String(dialogName));
            QVERIFY2(dialog && dialog->isVisible() && !dialog->isModal(), dialogName);
            // Hidden from outside, without its own buttons, so the second trigger has to show it
            // again and not merely find it open.
            dialog->hide();
            window.findChild<QAction *>(QLatin1String(item))->trigger();
            QCOMPARE(window.findChildren<QDialog *>(QLatin1String(dialogName)).size(), 1);
            QVERIFY(dialog->isVisible());
            dialog->hide();
        }
    }

    // Captions, letters, button order, tab keys and panels, compared with the names the rest of
    // the program looks them up by.
    void menusToolbarAndTabsAsDesigned()
    {
        frmMain window;
        const QList<QPair<const char *, const char *>> captions{
            {"mnuFileReopen", "&Close and Reopen Database"},
            {"mnuFileReRead", "Re-Read Database"},
            {"mnuFileExit", "&Exit"},
            {"mnuEditAdd", "&Add"},
            {"mnuEditRename", "&Rename"},
            {"mnuEditDelete", "&Delete"},
            {"mnuEditOpen", "&Open"},
            {"mnuReportAsset", "&Asset Profile Report"},
            {"AdminProfileReport", "&Person Profile Report"},
            {"mnuReportConf", "&Conference Reports"},
            {"mnuReportQuick", "&Quick Reports"},
            {"mnuAdminReport", "&Service Administration"},
            {"mnuAdminNote", "&Note Category"},
            {"mnuAdminStdNotes", "&Standard Notes"},
            {"mnuAdminExtend", "E&xtend Perm. Res."},
            {"mnuAdminProperties", "&Properties"},
            {"mnuHelpChoice1", "&Contents"},
            {"mnuHelpChoice2", "&Search"},
            {"mnuHelpChoice3", "&Help on Help"},
            {"mnuHelpAbout", "&About"}};
        // The ampersand is part of the comparison, so a letter that moves within a caption is
        // noticed and not just a changed word.
        for (const auto &[name, caption] : captions) {
            QAction *action = window.findChild<QAction *>(QLatin1String(name));
            QVERIFY2(action, name);
            QCOMPARE(action->text(), QLatin1String(caption));
        }
        const QList<QPair<const char *, const char *>> menus{
            {"mnuFile", "&File"},
            {"mnuEdit", "&Edit"},
            {"mnuReport", "&Report"},
            {"mnuAdmin", "&Admin"},
            {"mnuHelp", "&Help"}};
        for (const auto &[name, caption] : menus) {
            QMenu *menu = window.findChild<QMenu *>(QLatin1String(name));
            QVERIFY2(menu, name);
            QCOMPARE(menu->title(), QLatin1String(caption));
            // Alt and a letter choose one item of the open menu: no two share their letter.
            QStringList letters;
            for (const QAction *action : menu->actions()) {
                const QString text = action->text();
                const qsizetype mark = text.indexOf(QLatin1Char('&'));
                // An item without a marked letter, such as "Re-Read Database", has nothing to
                // clash and is passed over. So is a mark that ends the text, with no letter after
                // it.
                if (mark < 0 || mark + 1 >= text.size())
                    continue;
                // In small letters, as the keyboard makes no difference between them here.
                // "E&xtend Perm. Res." gives x, so it doesn't clash with an item marked at its E.
                const QString letter = text.mid(mark + 1, 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), text)));
                letters.append(letter);
            }
        }

        // The four buttons in order; the handler dispatches on each one's tag.
        auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QVERIFY(toolbar);
        const QList<QAction *> buttons = toolbar->actions();
        const QStringList keys{"Add", "Delete", "Rename", "Open"};
        const QStringList tips{"Add New Record", "Delete Record", "Rename Record", "Open Record"};
        QCOMPARE(buttons.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(buttons.at(i)->objectName(), keys.at(i));
            // The action's data carries the same key as its object name. Toolbar1_ButtonClick()
            // takes such a key, so the two have to agree.
            QCOMPARE(buttons.at(i)->data().toString(), keys.at(i));
            QCOMPARE(buttons.at(i)->toolTip(), tips.at(i));
        }

        auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        const QStringList tabKeys{"Asset", "Area", "Organization", "Event", "Search", "File"};
        // The tags differ from the keys in one place: the locations tab has the key "Asset" but
        // the tag "Locations!". The two lists are therefore checked apart.
        const QStringList tags{"Locations!", "Area", "Organization", "Event", "Search", "File"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(tabs->tabData(26 + i).toString(), tabKeys.at(i));
            // The tab bar counts from 0 and MainTabs from 1, hence 26 + i on the line above and 27
            // + i here for the same tab.
            QCOMPARE(Desk::MainTabs::tab(27 + i).tag, tags.at(i));
        }
        QCOMPARE(tabs->tabData(2).toString(), QStringLiteral("C"));
        // A letter tab keeps its letter as its data but has the tag of the persons.
        QCOMPARE(Desk::MainTabs::tab(3).tag, QStringLiteral("Persons"));

        // Panels: in-tray icon, count, "Ready", caps lock, time, date.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel3"))->text(), QStringLiteral("Ready"));
        // The word stays on the panel with the lock off as well; whether the panel is enabled
        // shows the state.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel4"))->text(), QStringLiteral("CAPS"));
        QVERIFY(!window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel5"))->text().isEmpty());
        QVERIFY(!window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel6"))->text().isEmpty());
    }

    // The lock is worked out from the keys that arrive. The lock key turns the state round; a
    // letter tells it outright, as a capital without Shift or a small letter with Shift can come
    // only with the lock on.
    void capsLockState_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("after");
        QTest::newRow("lock key turns it on") << false << int(Qt::Key_CapsLock) << "" << 0 << true;
        QTest::newRow("lock key turns it off") << true << int(Qt::Key_CapsLock) << "" << 0 << false;
        QTest::newRow("capital without shift") << false << int(Qt::Key_A) << "A" << 0 << true;
        QTest::newRow("small without shift") << true << int(Qt::Key_A) << "a" << 0 << false;
        QTest::newRow("small with shift") << false << int(Qt::Key_A) << "a" << int(Qt::ShiftModifier) << true;
        QTest::newRow("capital with shift") << true << int(Qt::Key_A) << "A" << int(Qt::ShiftModifier) << false;
        // Starts with the lock on, so that an answer of "off" for lack of knowledge would show. A
        // digit looks the same either way and must leave the state alone.
        QTest::newRow("digit tells nothing") << true << int(Qt::Key_1) << "1" << 0 << true;
        // Without Ctrl this small letter would turn the state off, as two rows of letters above
        // show. With Ctrl the text says nothing about the lock.
        QTest::newRow("ctrl key tells nothing") << true << int(Qt::Key_A) << "a" << int(Qt::ControlModifier) << true;
    }
    void capsLockState()
    {
        QFETCH(bool, before);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(bool, after);
        QCOMPARE(Desk::CapsLockState::afterKey(before, key, text, Qt::KeyboardModifiers(modifiers)), after);
    }

    void capsPanelFollowsTheKeyboard()
    {
        installCommands();
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *list = window.findChild<QListWidget *>(QStringLiteral("ListView1"));
        list->setFocus();
        auto *caps = window.findChild<QLabel *>(QStringLiteral("StatusBar1Panel4"));
        // The window starts by taking the lock as off, whatever the keyboard's real state; the
        // first telling key puts it right.
        QVERIFY(!window.capsLock() && !caps->isEnabled());
        QTest::keyClick(list, Qt::Key_CapsLock);
        QVERIFY(window.capsLock() && caps->isEnabled());
        QTest::keyClick(list, Qt::Key_B, Qt::NoModifier); // QTest sends "b": the lock is off after all
        QVERIFY(!window.capsLock());
    }

    // Both windows are modal, yet trigger() returns while they are open, so the test can go on and
    // close them itself without the timer that the conference reports need.
    void propertiesAndLogViewerOpenModal()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        QVERIFY(window.load());
        window.show();
        window.findChild<QAction *>(QStringLiteral("mnuAdminProperties"))->trigger();
        auto *properties = window.findChild<Desk::frmExProperties *>(QStringLiteral("frmExProperties"));
        QVERIFY(properties && properties->isVisible() && properties->isModal());
        properties->reject();
        window.findChild<QAction *>(QStringLiteral("mnuAdminProperties"))->trigger();
        // Rejecting the window keeps it: the second opening shows the same object.
        QCOMPARE(window.findChildren<Desk::frmExProperties *>().size(), 1);
        properties->reject();

        window.findChild<QAction *>(QStringLiteral("mnuAdminLog"))->trigger();
        auto *log = window.findChild<frmLog *>(QStringLiteral("frmLog"));
        QVERIFY(log && log->isVisible() && log->isModal());
        // Opened from the Admin menu, the viewer is not tied to one reservation, and its ID is 0.
        QCOMPARE(log->LogReservationID, 0);
        log->reject();
        QVERIFY(prompt.problems().isEmpty());
    }

    // Re-reading asks for a wider range of lists than starting does, 0 to 100 against 20 to 60,
    // and leaves no progress window behind.
    void rereadLoadsTheListsAgainAndHidesTheProgress()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        QList<std::pair<int, int>> listLoads;
        frmMain::setLoadAllListsHook([&listLoads](int from, int to) {
            listLoads.append({from, to});
            return Outcome::done();
        });
        frmMain window;
        QVERIFY(window.load());
        window.findChild<QAction *>(QStringLiteral("mnuFileReRead"))->trigger();
        QCOMPARE(listLoads, (QList<std::pair<int, int>>{{20, 60}, {0, 100}}));
        QVERIFY(!ProgressWindow()->isVisible());
    }
};

// Makes the main() that creates the application and runs the class. The include after it brings in
// the code that moc generates, which is needed here because the Q_OBJECT class stands in a source
// file and not in a header.
QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
