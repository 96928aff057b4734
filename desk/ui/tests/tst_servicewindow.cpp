// The service center window offscreen: dkmain's own copy from its menu (timer off, close
// hides it, the next choice shows it as it was left), the task board's walk and marks, the
// report buttons' checks, the status line, the quick status and the report-file page.

#include "frmMain.h"

#include "Clock.h"
#include "CrystalReportsPage.h"
#include "DailyReportsPage.h"
#include "Database.h"
#include "ExInits.h"
#include "Formats.h"
#include "QuickStatusPage.h"
#include "Schema.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TaskBoardPage.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmScmain.h"
#include "ModalScript.h"
#include "DataGrid.h"
#include "GridModel.h"
#include "frmNotes.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QTimer>

using namespace ServiceCenter;

// A control of one of the window's pages, found by its name.
template<typename T>
T *onPage(QWidget *page, const char *name)
{
    // The search goes down through nested widgets. A missing control ends the whole program
    // through qFatal, so callers use the returned pointer without checking it for null.
    T *found = page->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s on the page", name);
    return found;
}

// Qt Test runs init() before and cleanup() after each test slot, so every test starts with its own
// site directory and fixture. The helpers above the slots are not tests, because only private
// slots are run.
class tst_ServiceWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDataDir> site;
    // Declared after the site, so that it is destroyed first when the members go, the same order
    // that cleanup() uses.
    std::unique_ptr<TestFixture> fixture;
    // Borrowed from the fixture, which owns it. init() sets it anew for each test, and it may be
    // used only while that fixture lives.
    ScriptedPrompt *prompt = nullptr;

    // A window of dkmain's kind on the site's database, shown.
    std::unique_ptr<frmScmain> openWindow()
    {
        // The window has no parent, so the caller owns it. The tests that call this set the main
        // database first, since load() follows at once.
        auto window = std::make_unique<frmScmain>(frmScmain::Host::Dkmain, QString());
        window->load();
        window->show();
        // A window that is not exposed only brings a warning here. QVERIFY leaves its function
        // with a plain return, which does not fit one that returns a pointer.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        return window;
    }
    qint64 flag(qint64 id, const char *field)
    {
        // Reads the row from the database again, so a test compares what was stored and not what a
        // check box shows. All columns are selected because the caller names the one it wants.
        const DbRows rows = *dbMain()->query(QStringLiteral("SELECT * FROM Reservation WHERE ID = :ID"), {{"ID", id}});
        return rows.value(0).integer(QLatin1String(field));
    }
    // Three tasks today on location 300 and one conference-room task.
    void addTodaysTasks()
    {
        Database &db = *dbMain();
        const QDate today = Clock::instance().today();
        addAsset(db, {.id = 300, .name = "Office 300"});
        addAsset(db, {.id = 12, .name = "Board room"});
        // Gives "Task 8", "Task 9" and "Task 10", starting at 8:00, 9:00 and 10:00 and ending at
        // 17:00 two days later. Tests rely on these names and on this order of starts.
        for (int hour : {8, 9, 10})
            addReservation(db, {.asset = 300, .start = QDateTime(today, QTime(hour, 0), Qt::UTC), .end = QDateTime(today.addDays(2), QTime(17, 0), Qt::UTC), .name = QStringLiteral("Task %1").arg(hour), .last = "Doe", .first = "Jane"});
        // The latest start of the four, which is why boardWalksAndMarks() finds it behind the Last
        // button. It stands on the other location, and the conference box takes it off the list.
        addReservation(db, {.asset = 12, .start = QDateTime(today, QTime(11, 0), Qt::UTC), .end = QDateTime(today, QTime(12, 0), Qt::UTC), .name = "Meeting"});
    }

    // dkmain's main window on the demo's data, shown, and the window its menu opens; `window`
    // stays null when it did not open.
    void openFromTheMenu(Desk::frmMain &main, frmScmain **window)
    {
        // The demo data must be in the database file before main.load() runs. A QVERIFY that fails
        // in this helper returns from the helper alone, so the calling test must check its window
        // pointer before going on.
        const Outcome loaded = Schema::loadScript(site->databasePath(),
                                                  QDir(QStringLiteral(DESKORA_SOURCE_DIR)).filePath(QStringLiteral("data/demo.sql")));
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        QVERIFY(main.load());
        main.show();
        auto *menu = main.findChild<QAction *>(QStringLiteral("mnuAdminReport"));
        QVERIFY(menu && menu->isEnabled());
        menu->trigger();
        // The window is looked up among main's children right after the trigger, so the menu has
        // to create it within that call. As a child it is destroyed together with main, and tests
        // must not delete it.
        auto *opened = main.findChild<frmScmain *>(QStringLiteral("frmScmain"));
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        *window = opened;
    }

private slots:
    void init()
    {
        site = std::make_unique<TestDataDir>();
        QVERIFY(site->isValid());
        // The demo's dates follow the day it is loaded: the machine's clock.
        fixture = std::make_unique<TestFixture>(TestFixture::SystemTime);
        prompt = &fixture->prompt;
    }
    void cleanup()
    {
        // The procedures are static, shared by all windows, and the tests fill them with lambdas
        // that hold references to their local variables. They have to be emptied before the next
        // test, or a button could call into variables that are gone.
        frmScmain::setReportProcedures({});
        // Problems that the scripted prompt gathered fail the test here, even when the test's own
        // checks all passed.
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join(QLatin1Char('\n'))));
        // The databases are closed while the site that holds their files still exists. The fixture
        // goes next and the site directory last.
        CloseAllDatabases();
        fixture.reset();
        site.reset();
    }

    void dkmainOpensItsOwnCopy()
    {
        Desk::frmMain main;
        frmScmain *window = nullptr;
        openFromTheMenu(main, &window);
        QVERIFY(window);
        auto *menu = main.findChild<QAction *>(QStringLiteral("mnuAdminReport"));
        QVERIFY(!window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
        QCOMPARE(window->windowTitle(), QStringLiteral("Service Administration"));
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("picTab0"))->isVisible());

        // The demo site's day is full: the board shows a task at once.
        window->selectTab(2);
        TaskBoardPage *page = window->taskPage();
        QVERIFY(page->isVisible());
        QVERIFY(onPage<QGroupBox>(page, "frEvent")->isVisible());
        QVERIFY(page->board().tasks().size() >= 3);
        QVERIFY(!onPage<QLabel>(page, "lblAssetName")->text().isEmpty());
        QVERIFY(onPage<QCheckBox>(page, "chkSLockStart")->isEnabled());
        QVERIFY(!onPage<QCheckBox>(page, "chkTLockStart")->isEnabled());

        // Tick the shown task: its flag is stored at once.
        const qint64 id = window->findChild<QLineEdit *>(QStringLiteral("lblID"))->text().toLongLong();
        // The window's own ID field must name the same reservation as the board's current task.
        // The flag is read back by this id below.
        QCOMPARE(id, page->board().current()->id);
        QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("lblAsset"))->text(), page->board().current()->assetId.toString());
        // The demo data may have the task ticked or not, so the state before the click is kept and
        // its opposite expected. An unticked box must store 1, a ticked one 0.
        const bool was = onPage<QCheckBox>(page, "chkSLockStart")->isChecked();
        onPage<QCheckBox>(page, "chkSLockStart")->click();
        QCOMPARE(flag(id, "SLockStart"), qint64(!was));
        onPage<QPushButton>(page, "cmdNext")->click();
        window->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        QVERIFY(!window->isVisible());

        // The next choice shows it as it was: same page, same task, timer still off.
        menu->trigger();
        // The same pointer as before shows that the menu brought back the hidden window and did
        // not make a second one.
        QCOMPARE(main.findChild<frmScmain *>(QStringLiteral("frmScmain")), window);
        QVERIFY(window->isVisible());
        // selectTab() counts from 1 and the tab bar from 0, so the page chosen with 2 is index 1
        // here.
        QCOMPARE(window->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->currentIndex(), 1);
        // The one click on Next before closing moved the board from position 0 to 1. A board
        // filled again on showing would stand at 0.
        QCOMPARE(page->board().position(), 1);
        QVERIFY(!window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
        main.close();
    }

    // dkmain's copy opened from its menu: Esc with the printer page's "Destination" list
    // open closes the list alone; the next Esc closes (hides) the window.
    void escapeClosesAnOpenListBeforeTheWindow()
    {
        Desk::frmMain main;
        frmScmain *window = nullptr;
        openFromTheMenu(main, &window);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->selectTab(7);
        auto *destination = window->findChild<QComboBox *>(QStringLiteral("cboDestination"));
        QVERIFY(destination && destination->isVisible());
        // The click lands six pixels from the right edge at half height, on the drop-down arrow.
        // In a box 120 wide that is x = 114.
        QTest::mouseClick(destination, Qt::LeftButton, {}, QPoint(destination->width() - 6, destination->height() / 2));
        QTRY_VERIFY(QApplication::activePopupWidget());
        // The key is sent to the native window and not to a widget, so that Qt passes it on as it
        // would a real key press: an open popup gets it first. Sent straight to the window's
        // widget, it would go past the list.
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QVERIFY2(window->isVisible(), "Esc on the open list closed the window");
        // The list may take a moment to disappear, so this is retried, while the window itself has
        // to be visible immediately after the key.
        QTRY_VERIFY(!destination->view()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        // The offscreen platform leaves the closed list the active window.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        main.close();
    }

    void boardWalksAndMarks()
    {
        SetMainDatabase(site->openMain());
        addTodaysTasks();
        auto window = openWindow();
        window->selectTab(2);
        TaskBoardPage *page = window->taskPage();
        QCOMPARE(page->board().tasks().size(), 4);
        QCOMPARE(onPage<QGroupBox>(page, "frEvent")->title(), QStringLiteral("Task 8"));
        QCOMPARE(onPage<QLabel>(page, "lblLastName")->text(), QStringLiteral("Doe"));
        QCOMPARE(onPage<QLabel>(page, "lblAssetName")->text(), QStringLiteral("Office 300"));
        // An empty answer means that no fault was found in the text as drawn. The check is retried
        // because layout and painting may still be going on after the window is shown.
        QTRY_COMPARE(ShownTextFault(onPage<QLabel>(page, "lblLastName")), QString());
        QTRY_COMPARE(ShownTextFault(onPage<QLabel>(page, "lblAssetName")), QString());
        QTRY_COMPARE(ShownTextFault(onPage<QLabel>(page, "lblEnd")), QString());
        // The picture is left beside the test program for the documentation.
        QVERIFY(window->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/service-window.png")));
        QVERIFY(!onPage<QPushButton>(page, "cmdFirst")->isEnabled() && !onPage<QPushButton>(page, "cmdPrev")->isEnabled());
        QVERIFY(onPage<QPushButton>(page, "cmdNext")->isEnabled() && onPage<QPushButton>(page, "cmdLast")->isEnabled());
        onPage<QPushButton>(page, "cmdLast")->click();
        QCOMPARE(onPage<QGroupBox>(page, "frEvent")->title(), QStringLiteral("Meeting"));
        QVERIFY(onPage<QPushButton>(page, "cmdFirst")->isEnabled() && !onPage<QPushButton>(page, "cmdNext")->isEnabled());

        // The click comes while the board stands on the last task. The list is made again without
        // the meeting, four tasks becoming three, and the walk starts over at position 0.
        onPage<QCheckBox>(page, "chkConferenceView")->click();
        QCOMPARE(page->board().tasks().size(), 3);
        QCOMPARE(page->board().position(), 0);

        // Move In ticked, then next and back: still ticked, stored; unticking stores False.
        const qint64 first = page->board().current()->id;
        onPage<QCheckBox>(page, "chkSLockStart")->click();
        QCOMPARE(flag(first, "SLockStart"), qint64(1));
        onPage<QPushButton>(page, "cmdNext")->click();
        // The box shows the state of the task on view, so it is clear on the second task although
        // it was just ticked on the first.
        QVERIFY(!onPage<QCheckBox>(page, "chkSLockStart")->isChecked());
        onPage<QPushButton>(page, "cmdPrev")->click();
        QVERIFY(onPage<QCheckBox>(page, "chkSLockStart")->isChecked());
        onPage<QCheckBox>(page, "chkSLockStart")->click();
        QCOMPARE(flag(first, "SLockStart"), qint64(0));

        // Another view: only its box can be ticked.
        onPage<QRadioButton>(page, "optViewType2")->click();
        QCOMPARE(window->TaskView(), 2);
        QVERIFY(onPage<QCheckBox>(page, "chkTLockStart")->isEnabled() && !onPage<QCheckBox>(page, "chkSLockStart")->isEnabled());

        // A mark the database refuses is taken back and reported.
        QVERIFY(dbMain()->execute(QStringLiteral("CREATE TRIGGER NoMarks BEFORE UPDATE ON Reservation "
                                                 "BEGIN SELECT RAISE(ABORT, 'row is locked'); END")));
        // The expected message has to be announced before the click, because it is shown and
        // answered while click() is still running.
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("row is locked"));
        onPage<QCheckBox>(page, "chkTLockStart")->click();
        QVERIFY(prompt->allAnswered());
        QVERIFY(!onPage<QCheckBox>(page, "chkTLockStart")->isChecked());
        QCOMPARE(flag(page->board().current()->id, "TLockStart"), qint64(0));

        // With Uncompleted Only a marked task leaves the list when it is made again.
        QVERIFY(dbMain()->execute(QStringLiteral("DROP TRIGGER NoMarks")));
        // The second view is still chosen, so this is the box that can be ticked. With the trigger
        // gone the mark is stored, and the click on chkCompleted then leaves two of the three
        // tasks.
        onPage<QCheckBox>(page, "chkTLockStart")->click();
        onPage<QCheckBox>(page, "chkCompleted")->click();
        QCOMPARE(page->board().tasks().size(), 2);

        // A failed read: the message, the frame hidden, the boxes disabled.
        QVERIFY(dbMain()->execute(QStringLiteral("ALTER TABLE Reservation RENAME TO Gone")));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Error Occured Selecting and Displaying Reservations: "));
        onPage<QPushButton>(page, "cmdShowTasks")->click();
        QVERIFY(!onPage<QGroupBox>(page, "frEvent")->isVisible());
        QVERIFY(!onPage<QCheckBox>(page, "chkTLockStart")->isEnabled());
    }

    // The notes of a task without notes: the notes window of that reservation, a new row ready.
    void notesOfTheShownTask()
    {
        SetMainDatabase(site->openMain());
        addTodaysTasks();
        InsertRow(*dbMain(), QStringLiteral("NoteCategory"), {{"Name", "Facilities"}});
        auto window = openWindow();
        window->selectTab(2);
        TaskBoardPage *page = window->taskPage();
        // Moving on to the second task makes the id check below meaningful: a notes window that
        // always opened for the first task would not pass.
        onPage<QPushButton>(page, "cmdNext")->click();
        const qint64 id = page->board().current()->id;
        int shownFor = 0;
        // Starts at -1 because 0 is the expected result. If the script never ran, the comparison
        // could not pass by accident.
        int storedRows = -1;
        int newRow = -1;
        ModalScript script;
        // The notes dialog is modal, so the click on cmdNotes does not return until it is closed.
        // The script must therefore be set up beforehand, and it copies the values out while the
        // dialog is open.
        script.when(QStringLiteral("frmNotes"), [&](QDialog *dialog) {
            auto *notes = static_cast<Notes::frmNotes *>(dialog);
            shownFor = notes->ID;
            storedRows = notes->grid()->model()->storedRowCount();
            newRow = notes->grid()->model()->newRowLine();
            // Ends the dialog's modal loop. Without it the click that opened the dialog would not
            // return.
            dialog->reject();
        });
        onPage<QPushButton>(page, "cmdNotes")->click();
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QCOMPARE(qint64(shownFor), id);
        QCOMPARE(storedRows, 0);
        // With no stored rows the new row is the first line of the grid, number 0.
        QCOMPARE(newRow, 0);
        // The board goes on with the same task.
        QCOMPARE(page->board().current()->id, id);
        QVERIFY(onPage<QGroupBox>(page, "frEvent")->isVisible());
    }

    void prefixNarrowsTheBoard()
    {
        SetMainDatabase(site->openMain());
        addTodaysTasks();
        addAsset(*dbMain(), {.id = 400, .name = "B12-North"});
        addReservation(*dbMain(), {.asset = 400, .start = QDateTime(Clock::instance().today(), QTime(9, 30), Qt::UTC), .end = QDateTime(Clock::instance().today(), QTime(17, 0), Qt::UTC), .name = "North"});
        // The prefix "  b12 " carries blanks and small letters on purpose. It must still match
        // "B12-North", while "Office 300" and "Board room" drop out, leaving one task of five.
        frmScmain window(frmScmain::Host::Dkmain, QStringLiteral("  b12 "));
        window.load();
        window.show();
        window.selectTab(2);
        QCOMPARE(window.taskPage()->board().tasks().size(), 1);
        QCOMPARE(onPage<QGroupBox>(window.taskPage(), "frEvent")->title(), QStringLiteral("North"));
    }

    void reportButtons()
    {
        SetMainDatabase(site->openMain());
        auto window = openWindow();
        QStringList calls;
        frmScmain::setReportProcedures({.PrintDailyReport = [&calls](frmScmain &w) { calls << QStringLiteral("daily %1").arg(w.reportKind()); },
                                        .PrintOccupantReport = [&calls](frmScmain &) { calls << QStringLiteral("occupant"); },
                                        .RunUsageReport = [&calls](frmScmain &) { calls << QStringLiteral("usage"); }});
        DailyReportsPage *daily = window->dailyPage();
        onPage<QPushButton>(daily, "Command5")->click();
        onPage<QRadioButton>(daily, "optDay1")->click();
        onPage<QPushButton>(daily, "Command6")->click();
        onPage<QRadioButton>(daily, "optDay2")->click();
        onPage<QPushButton>(daily, "Command2")->click();
        onPage<QPushButton>(daily, "Command1")->click();
        // Command5 was clicked before a day was chosen and gave kind 0, Command6 with optDay1 gave
        // 3, and Command2 with optDay2 gave 12. Command1 goes to the occupant procedure.
        QCOMPARE(calls, (QStringList{"daily 0", "daily 3", "daily 12", "occupant"}));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("not available"));
        onPage<QPushButton>(daily, "Command4")->click();

        // While a report runs the buttons refuse and Close only asks it to stop.
        window->setReportRunning(true);
        auto *close = window->findChild<QPushButton *>(QStringLiteral("cmdClose"));
        QCOMPARE(close->text(), QStringLiteral("Cancel Report"));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Already Printing, wait or cancel exisitng report"));
        onPage<QPushButton>(daily, "Command5")->click();
        // The refused click left the kind at 12, from the last daily report, and added nothing to
        // the four calls. Command4 above added none either.
        QCOMPARE(window->reportKind(), 12);
        QCOMPARE(calls.size(), 4);
        close->click();
        QVERIFY(window->cancelRequested());
        QVERIFY(window->isVisible());
        // Closing the window waits for the report to end.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        // Once it closes, this window deletes itself, so the unique_ptr has to give it up or it
        // would be deleted twice. QPointer turns null when the window is destroyed, which the last
        // checks wait for.
        QPointer<frmScmain> alive(window.release());
        // The refused close is carried out later, from the event loop. The window therefore still
        // exists right after this call, and its button can be read on the next line.
        alive->setReportRunning(false);
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QVERIFY(!alive->cancelRequested());
        // The window may already be deleted when the condition is tried again, so the pointer is
        // tested before it is used.
        QTRY_VERIFY(!alive || !alive->isVisible());
        QTRY_VERIFY(!alive); // dkmain's copy closed by its title bar is unloaded
        QVERIFY(prompt->allAnswered());
    }

    void statusLine()
    {
        SetMainDatabase(site->openMain());
        auto window = openWindow();
        int percent = 150;
        window->SetStatus(QStringLiteral("Preparing Report"), percent);
        // SetStatus() takes the percentage by reference and writes the limited value back: 150
        // becomes 100, in the caller's variable as well as in the bar.
        QCOMPARE(percent, 100);
        auto *bar = window->findChild<QProgressBar *>(QStringLiteral("pbStatus"));
        auto *text = window->findChild<QLabel *>(QStringLiteral("lblStatus"));
        QCOMPARE(bar->value(), 100);
        QVERIFY(text->isVisible() && bar->isVisible());
        QTRY_COMPARE(ShownTextFault(text), QString());
        percent = 150;
        window->SetStatus(QString(), percent);
        // Without a text the percentage is left alone, so 150 stays 150, and label and bar are
        // both hidden.
        QCOMPARE(percent, 150);
        QVERIFY(!text->isVisible() && !bar->isVisible());
    }

    void quickStatus()
    {
        SetMainDatabase(site->openMain());
        addTodaysTasks();
        addAsset(*dbMain(), {.id = 301, .name = "Unused 301"});
        auto window = openWindow();
        window->selectTab(4);
        QuickStatusPage *page = window->statusPage();
        auto *list = page->findChild<QListWidget *>(QStringLiteral("lstStatus"));
        auto *summary = page->findChild<QPlainTextEdit *>(QStringLiteral("picStatus"));
        QVERIFY(list && summary);
        QCOMPARE(window->StatusType(), 1);
        QVERIFY(page->findChild<QRadioButton *>(QStringLiteral("optStatusType1"))->isChecked());
        // Three locations exist, but "Unused 301" has no reservation and is left out, so "Office
        // 300" and "Board room" remain.
        QCOMPARE(list->count(), 2);
        QListWidgetItem *office = list->findItems(QStringLiteral("Office 300"), Qt::MatchExactly).value(0);
        QVERIFY(office);
        list->setCurrentItem(office);
        const QRect place = list->visualItemRect(office);
        // Mouse events of an item view belong to its viewport, and visualItemRect() uses the
        // viewport's coordinates, so the click is sent there.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        const QStringList lines = summary->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Summary for Office 300"));
        // The heading and one line for each of the three tasks of Office 300.
        QCOMPARE(lines.size(), 4);
        QCoreApplication::processEvents();
        QTRY_COMPARE(ShownTextFault(summary), QString());

        // Back to persons and to the tab: the Location choice again.
        page->findChild<QRadioButton *>(QStringLiteral("optStatusType0"))->click();
        QCOMPARE(window->StatusType(), 0);
        window->selectTab(4);
        // Choosing the tab again sets the type back to 1, although persons (0) had been picked
        // just before.
        QCOMPARE(window->StatusType(), 1);
    }

    // A summary line longer than the page is wide is read to its end: it goes on below, and
    // the lines below the page's edge are scrolled to.
    void quickStatusLinesReadToTheirEnds()
    {
        SetMainDatabase(site->openMain());
        addTodaysTasks();
        const QDate today = Clock::instance().today();
        const QString longName = QStringLiteral("Quarterly planning of the facilities team with every regional office "
                                                "and the contractors of the east wing, ending here");
        for (int day = 1; day <= 12; ++day)
            addReservation(*dbMain(), {.asset = 300, .start = QDateTime(today.addDays(day), QTime(8, 0), Qt::UTC), .end = QDateTime(today.addDays(day + 3), QTime(17, 0), Qt::UTC), .name = longName, .last = "Doe", .first = "Jane"});
        auto window = openWindow();
        // Kept small so that the long names have to wrap and the text runs past the lower edge. In
        // a large window neither would be tested.
        window->resize(700, 420);
        window->selectTab(4);
        QuickStatusPage *page = window->statusPage();
        auto *list = page->findChild<QListWidget *>(QStringLiteral("lstStatus"));
        auto *summary = page->findChild<QPlainTextEdit *>(QStringLiteral("picStatus"));
        QVERIFY(list && summary);
        QListWidgetItem *office = list->findItems(QStringLiteral("Office 300"), Qt::MatchExactly).value(0);
        QVERIFY(office);
        list->setCurrentItem(office);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(office).center());
        QVERIFY(summary->isVisible());
        // Wrapping happens in the layout and puts no line breaks into the text, so each of the
        // twelve names is found whole.
        QCOMPARE(summary->toPlainText().count(longName), 12);
        QCoreApplication::processEvents();
        // Each line's every part lies within the page's width, and what lies below its edge
        // is reached by scrolling down.
        const int width = summary->viewport()->width();
        int lines = 0;
        for (QTextBlock block = summary->document()->begin(); block.isValid(); block = block.next()) {
            QTextLayout *layout = block.layout();
            // A block is one line of the text, and its layout holds a QTextLine for every piece it
            // was wrapped into. Each piece is measured separately.
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                QVERIFY2(line.x() + line.naturalTextWidth() <= width,
                         qPrintable(block.text().mid(line.textStart(), line.textLength())));
                ++lines;
            }
        }
        QVERIFY(lines > 13);
        QScrollBar *down = summary->verticalScrollBar();
        QVERIFY(down->isVisible() && down->maximum() > 0);
        down->setValue(down->maximum());
        QCoreApplication::processEvents();
        const QTextBlock last = summary->document()->lastBlock();
        QVERIFY(last.text().endsWith(QStringLiteral("ending here")));
        QTextCursor atEnd(last);
        atEnd.movePosition(QTextCursor::EndOfBlock);
        // cursorRect() is given in viewport coordinates, so after scrolling to the bottom the end
        // of the last line must lie inside the viewport's rectangle.
        QVERIFY(summary->viewport()->rect().contains(summary->cursorRect(atEnd)));
        QTRY_COMPARE(ShownTextFault(summary), QString());
    }

    void reportFilePage()
    {
        SetMainDatabase(site->openMain());
        auto window = openWindow();
        CrystalReportsPage *page = window->crystalPage();
        auto *run = onPage<QPushButton>(page, "Command3");
        auto *start = onPage<QDateEdit>(page, "ReportStart");
        auto *end = onPage<QDateEdit>(page, "ReportEnd");
        auto *completed = onPage<QCheckBox>(page, "chkReportCompleted");
        QVERIFY(!run->isEnabled());
        QCOMPARE(start->date(), Clock::instance().today());
        QCOMPARE(end->date(), Clock::instance().today().addDays(1));
        onPage<QRadioButton>(page, "optReport6")->click();
        QCOMPARE(completed->text(), QStringLiteral("Non-Permanent Only"));
        onPage<QRadioButton>(page, "optReport2")->click();
        QCOMPARE(completed->text(), QStringLiteral("Uncompleted Only"));
        QCOMPARE(window->CrystalReportIndex(), 2);
        onPage<QRadioButton>(page, "optReport9")->click();
        // isHidden() tells whether the box itself was hidden. isVisible() would also be false
        // merely because the page's tab is not in front, and this test never selects it.
        QVERIFY(completed->isHidden());
        QVERIFY(run->isEnabled());

        start->setDate(end->date());
        // Setting the start to the end's date does not leave the two equal; they are a day apart
        // again afterwards.
        QCOMPARE(start->date().daysTo(end->date()), 1);
        const QDate earlier = start->date().addDays(-3);
        end->setDate(earlier);
        // An end set before the start pulls the start along to the day before it. With the start
        // on the 11th, the end is set to the 8th and the start must become the 7th.
        QCOMPARE(start->date(), earlier.addDays(-1));

        int runs = 0;
        // Adds the report's index and not 1, so the sum 9 proves both that report 9 was chosen and
        // that it ran once. Two runs would give 18.
        frmScmain::setReportProcedures({.RunCrystalReport = [&runs](frmScmain &w) { runs += w.CrystalReportIndex(); }});
        run->click();
        QCOMPARE(runs, 9);
    }

    void dayCaptions_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("next");
        // After a Friday the next day offered is Monday, three days on, as the weekend is skipped.
        // The Thursday row covers the plain step of one day.
        QTest::newRow("Friday") << QDate(2026, 1, 9) << QDate(2026, 1, 12);
        QTest::newRow("Thursday") << QDate(2026, 1, 8) << QDate(2026, 1, 9);
    }
    void dayCaptions()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, next);
        ManualClock clock(QDateTime(today, QTime(15, 0), Qt::UTC));
        // The fixed clock has to be in place before the window is opened, since the captions are
        // made from its date.
        Clock::setInstance(&clock);
        SetMainDatabase(site->openMain());
        auto window = openWindow();
        DailyReportsPage *daily = window->dailyPage();
        auto *nextDay = onPage<QRadioButton>(daily, "optDay0");
        auto *currentDay = onPage<QRadioButton>(daily, "optDay1");
        QCOMPARE(nextDay->text(), LongDate(next) + QStringLiteral(" (Reports run in the afternoon for the next day)"));
        QCOMPARE(currentDay->text(), LongDate(today) + QStringLiteral(" (Reports run in the morning of the current day)"));
        QVERIFY(nextDay->isChecked());
        // A window left open over midnight writes the new day's at its next activation.
        clock.set(QDateTime(today.addDays(1), QTime(0, 5), Qt::UTC));
        // Called directly, so the test does not depend on the platform activating the window
        // again.
        window->Form_Activate();
        QVERIFY(currentDay->text().startsWith(LongDate(today.addDays(1))));
        // The clock is a local object, so it is taken out of use before it goes out of scope.
        Clock::setInstance(nullptr);
    }
};

// Makes the main() that creates the application and runs the test slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ServiceWindow)
#include "tst_servicewindow.moc"
