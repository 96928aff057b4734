// The confirmation window offscreen, painted: the particulars of the reservation as stored,
// the end read "Until" or "Through", the code rows the site does not name hidden, and the
// notes page, bound to the reservation shown at every showing.

#include "frmConfirmation.h"

#include "../../tests/DialogSite.h"
#include "DataGrid.h"
#include "Formats.h"
#include "GridModel.h"
#include "ModalScript.h"
#include "ScreenImage.h"
#include "NoteWindows.h"
#include "frmPrintReservation.h"
#include "frmSelectStdNotes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTabBar>

using Desk::frmConfirmation;

// Qt Test runs each private slot as a test, once per row where a matching _data slot exists, with
// init() before and cleanup() after every run. Widgets are looked up by object name, so renaming
// one in the window breaks these tests at run time, not at compile time.
class tst_ConfirmationWindow : public QObject
{
    Q_OBJECT

private slots:
    // Every test and every data row gets its own database and window, so notes and bookings made
    // in one run can't change the row counts of another.
    void init()
    {
        site = std::make_unique<DialogSite>();
        // The database is checked before the next line dereferences it.
        QVERIFY(site->db);
        window = std::make_unique<frmConfirmation>(site->lists, *site->db);
    }
    void cleanup()
    {
        // The window was built on the site's lists and database, so it goes before them.
        window.reset();
        // The prompt belongs to the site, so its problems are copied out before the site goes. The
        // check comes last because QVERIFY2 returns from the function on failure, which would
        // leave the site standing for the next test.
        const QStringList problems = site->prompt.problems();
        site.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // An end shortly after midnight is read as the day before: one day comes off and the time of
    // day stays. So 15 March 00:30 shows as "Through" 14 March 00:30, while 15 March 18:00 stays
    // as it is under "Until". The rows leave open where between 00:30 and 18:00 the reading
    // changes.
    void endReadsUntilOrThrough_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDateTime>("shown");
        QTest::newRow("midnight") << At(2026, 3, 15) << "Through" << At(2026, 3, 14);
        QTest::newRow("half past midnight") << At(2026, 3, 15, 0, 30) << "Through" << At(2026, 3, 14, 0, 30);
        QTest::newRow("evening") << At(2026, 3, 15, 18) << "Until" << At(2026, 3, 15, 18);
    }
    void endReadsUntilOrThrough()
    {
        QFETCH(QDateTime, end);
        QFETCH(QString, title);
        QFETCH(QDateTime, shown);
        const int id = site->booking(3, At(2026, 3, 14, 9), end);
        // The number must be in place before show(), as showing the window is what fills the
        // labels.
        window->ID = id;
        window->show();
        // Children of a hidden window report isVisible() as false too, so the check on the code
        // rows below proves something only while the window itself is up.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto text = [this](const char *name) { return window->findChild<QLabel *>(QLatin1String(name))->text(); };
        QCOMPARE(text("lblID"), QString::number(id));
        QCOMPARE(text("lblAssetName"), QStringLiteral("Lakeview"));
        QCOMPARE(text("lblFrom"), GeneralDate(At(2026, 3, 14, 9)));
        QCOMPARE(text("lblUntilTitle"), title);
        QCOMPARE(text("lblUntil"), GeneralDate(shown));
        QCOMPARE(text("lblPerson"), QStringLiteral("Adams, Grace"));
        QCOMPARE(text("lblOrganization"), QStringLiteral("Finance"));
        QCOMPARE(text("lblAttendees"), QStringLiteral("0"));
        // No translation names the codes here: no code row shows.
        for (const char *code : {"lblCode0", "lblCode1", "lblCode2", "txtCode0", "txtCode1", "txtCode2"})
            QVERIFY(!window->findChild<QLabel *>(QLatin1String(code))->isVisible());
        window->repaint();
        auto *until = window->findChild<QLabel *>(QStringLiteral("lblUntil"));
        // ShownTextFault() gives an empty string once the label's text is found painted. The check
        // is repeated while events are processed, as painting may lag behind the call.
        QTRY_VERIFY2(ShownTextFault(until).isEmpty(), qPrintable(ShownTextFault(until)));
    }

    // Return closes the window as Escape does: OK is its default button.
    void returnOrEscapeCloses_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        // Key_Enter is the keypad's key and has a code of its own, so it needs a row beside
        // Return.
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void returnOrEscapeCloses()
    {
        QFETCH(int, key);
        window->ID = site->booking(3, At(2026, 3, 14, 9), At(2026, 3, 14, 11));
        window->show();
        window->activateWindow();
        // Keyboard focus needs an active window, so the test waits for that before it moves the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *tabs = window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        // With the focus on the tab strip, the key isn't pressed on OK itself: it has to pass up
        // from the strip to the window.
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key(key));
        QVERIFY(!window->isVisible());
    }

    // With number 0 the window is hidden again by the time show() returns: no events are processed
    // before the check.
    void nothingToConfirmHides()
    {
        window->ID = 0;
        window->show();
        QVERIFY(!window->isVisible());
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblID"))->text(), QStringLiteral("0"));
    }

    void notesNeedCategories()
    {
        window->ID = site->booking(1, At(2026, 3, 14, 9), At(2026, 3, 14, 11));
        window->show();
        // No category was inserted, so choosing the Notes page brings up this message and closes
        // the window. Both happen inside setCurrentIndex(), so the answer must be ready
        // beforehand.
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("There are no Note Categories Defined."));
        window->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        QVERIFY(!window->isVisible());
    }

    // The notes grid shows only the notes of the reservation shown, also when the window is
    // shown again for another while its Notes page is up; a new row gets that number.
    void notesFollowTheReservationShown()
    {
        // Without a category the Notes page would close the window, as notesNeedCategories()
        // shows.
        QVERIFY(site->db->execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
        const int first = site->booking(1, At(2026, 3, 14, 9), At(2026, 3, 14, 11));
        const int second = site->booking(2, At(2026, 3, 14, 9), At(2026, 3, 14, 11));
        // One note against two lets the row count alone tell which reservation the grid is bound
        // to.
        addNote(*site->db, {.reservation = first, .category = "Catering", .text = "Coffee"});
        addNote(*site->db, {.reservation = second, .category = "Catering", .text = "Tea"});
        addNote(*site->db, {.reservation = second, .category = "Catering", .text = "Water"});
        window->ID = first;
        window->show();
        window->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        DataGrid *grid = window->findChild<DataGrid *>(QStringLiteral("Table1"));
        QCOMPARE(grid->model()->storedRowCount(), 1);

        window->ID = second;
        // Called directly, this stands for the second showing: the window stays up and the tab
        // stays on Notes, so the grid must be bound again without a page change.
        window->Form_Activate();
        QCOMPARE(grid->model()->storedRowCount(), 2);

        const int line = grid->model()->newRowLine();
        QVERIFY(grid->setCellValue(line, QStringLiteral("NoteCategory"), QStringLiteral("Catering")));
        QVERIFY(grid->setCellValue(line, QStringLiteral("Note"), QStringLiteral("Juice")));
        QVERIFY(grid->commit());
        // The row is read back from the table, not the grid, to prove that the new note was stored
        // under the second reservation's number.
        const DbRows juice = *site->db->query(QStringLiteral("SELECT Reservation FROM Note WHERE Note = 'Juice'"));
        QCOMPARE(juice.size(), 1);
        QCOMPARE(juice.first().integer("Reservation"), second);
    }

    // A note typed without a category is refused with the reason and stays in the grid as
    // typed, unwritten, and OK keeps the window open; given a category it is written.
    void aNoteNeedsACategory()
    {
        QVERIFY(site->db->execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
        const int id = site->booking(1, At(2026, 3, 14, 9), At(2026, 3, 14, 11));
        window->ID = id;
        window->show();
        window->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        DataGrid *grid = window->findChild<DataGrid *>(QStringLiteral("Table1"));
        const int line = grid->model()->newRowLine();
        // The cell itself takes the text without complaint. The missing category is noticed only
        // when the row has to be written, on OK or on a page change.
        QVERIFY(grid->setCellValue(line, QStringLiteral("Note"), QStringLiteral("Juice")));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Notes must be given a category from the list"));
        window->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QVERIFY(window->isVisible());
        // An empty table together with the text still in the grid shows that the refusal neither
        // wrote nor dropped the row.
        QCOMPARE(site->db->query(QStringLiteral("SELECT Key FROM Note"))->size(), 0);
        QCOMPARE(grid->model()->value(line, QStringLiteral("Note")).toString(), QStringLiteral("Juice"));
        // Leaving for the General page is refused the same way: the Notes page stays.
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Notes must be given a category from the list"));
        window->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(0);
        QCOMPARE(window->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->currentIndex(), 1);

        // The refused row is still on the same line, so filling in its category is enough for the
        // next OK to write it and close the window.
        QVERIFY(grid->setCellValue(line, QStringLiteral("NoteCategory"), QStringLiteral("Catering")));
        window->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QVERIFY(!window->isVisible());
        const DbRows notes = *site->db->query(QStringLiteral("SELECT Reservation, Note FROM Note"));
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().integer("Reservation"), id);
    }

    // "Asset Standards" opens the picker of the location's standard notes; what it adds shows
    // in the grid at once.
    void standardNotesShowInTheGrid()
    {
        Database &db = *site->db;
        QVERIFY(db.execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
        QVERIFY(db.execute(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\", Cost) "
                                          "VALUES ('Coffee', 'Catering', 'Coffee for all', 1200)")));
        // The standard note is tied to asset 1, the same asset the reservation below is for.
        QVERIFY(db.execute(QStringLiteral("INSERT INTO \"Asset/StandardNote\" (AssetID, StandardNote) VALUES (1, 'Coffee')")));
        window->ID = site->booking(1, At(2026, 3, 14, 9), At(2026, 3, 14, 11));
        window->show();
        window->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        DataGrid *grid = window->findChild<DataGrid *>(QStringLiteral("Table1"));
        QCOMPARE(grid->model()->storedRowCount(), 0);
        // The note windows take their database from a static setting, so it must be set before the
        // button opens the picker.
        Notes::NoteWindows::setDatabase(&db);
        ModalScript script;
        // The picker is modal and runs inside the click further down, so the steps that answer it
        // must be registered first.
        script.when(QStringLiteral("frmSelectStdNotes"), [](QDialog *picker) {
            static_cast<Notes::frmSelectStdNotes *>(picker)->selectRow(0);
            static_cast<Notes::frmSelectStdNotes *>(picker)->cmdOK_Click();
        });
        window->findChild<QPushButton *>(QStringLiteral("cmdAssetStdNotes"))->click();
        // Cleared before the checks, since a failing one returns at once and would leave the
        // static setting pointing at a database that cleanup() destroys.
        Notes::NoteWindows::setDatabase(nullptr);
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QCOMPARE(grid->model()->storedRowCount(), 1);
        // Name holds "Coffee", while the note's text is "Coffee for all", so this also shows that
        // the right column was filled.
        QCOMPARE(grid->model()->value(0, QStringLiteral("Name")).toString(), QStringLiteral("Coffee"));
        // The index comes from the view's own model, as visualRect() needs one. The rectangle is
        // in viewport coordinates, which is why the viewport is grabbed and not the whole view.
        const QModelIndex cell = grid->view()->model()->index(0, grid->model()->columnIndex(QStringLiteral("Name")));
        const QImage painted = grid->view()->viewport()->grab().toImage();
        // A dark pixel inside the cell shows that the name was drawn, not merely added to the
        // model.
        QVERIFY(DarkPixels(painted, grid->view()->visualRect(cell)) > 0);
    }

    // "Print Confirmation" opens the print-out window for the reservation shown.
    void printOpensThePrintOut()
    {
        window->ID = site->booking(1, At(2026, 3, 14, 9), At(2026, 3, 14, 11));
        window->show();
        window->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
        // The print-out is a window of its own, so it is searched for among the application's
        // top-level widgets. The cast below relies on the object name to tell the type.
        QWidget *printOut = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmPrintReservation") && w->isVisible())
                printOut = w;
        QVERIFY(printOut);
        QCOMPARE(static_cast<frmPrintReservation *>(printOut)->PrintReservationID, window->ID);
        QVERIFY(QTest::qWaitForWindowExposed(printOut));
        auto *print = printOut->findChild<QPushButton *>(QStringLiteral("Command1"));
        QTRY_VERIFY2(ShownTextFault(print).isEmpty(), qPrintable(ShownTextFault(print)));
        // The fixture doesn't hold this window, so the test deletes it before cleanup() takes the
        // site away.
        delete printOut;
    }

private:
    // Declared before the window, so that the window is destroyed first even where cleanup() has
    // not reset them: members go in reverse order.
    std::unique_ptr<DialogSite> site;
    std::unique_ptr<frmConfirmation> window;
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(tst_ConfirmationWindow)
#include "tst_confirmationwindow.moc"
