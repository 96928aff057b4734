// Commands on a reservation of a person's window on the demo site, as dkmain opens them: the
// notes of a meeting offer the standard notes assigned to its space type ("Whiteboard" for a
// Meeting) and to its location, and the picked one becomes a note of the reservation; a
// delete that another desk's lock stops shows the error box, and its Retry deletes.

#include "DataGrid.h"
#include "Database.h"
#include "DemoDesk.h"
#include "DeskWindows.h"
#include "GridModel.h"
#include "ModalScript.h"
#include "frmNoteCategory.h"
#include "frmNotes.h"
#include "frmSelect.h"
#include "frmConfirmation.h"
#include "frmSelectStdNotes.h"
#include "ReferenceLists.h"
#include "ScreenImage.h"
#include "WindowCheck.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Column of the activity list that holds the space type.
constexpr int SpaceTypeColumn = 5;

} // namespace

// Every test gets its own DemoDesk from init() and loses it in cleanup(), so a test may add rows
// or hold locks without touching the next one. Dialogs are driven by ModalScript steps registered
// before the click that opens them. The steps run while that click is still being handled, so they
// leave their findings in locals, and the test asserts on those afterwards.
class tst_ActivityCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoDesk> m_desk;
    // The window of the person opened in init(). It is borrowed, not owned: init() sets it anew
    // for each test, and it is of no use once cleanup() has dropped m_desk.
    frmSelect *m_person = nullptr;

    // Selects the first reservation of the person's list whose space type is `type` and
    // that starts after now when `future`; its ID, 0 when there is none.
    int selectReservation(const QString &type, bool future)
    {
        // Walks the list from the top and stops at the first match, so the same list gives the
        // same reservation on a second call. deleteStoppedByAnotherDesk relies on this to find its
        // reservation again.
        auto *list = m_person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            // Column 0 reads "ID:" and then the number, so dropping three characters turns "ID:42"
            // into 42. Text without a number there converts to 0 and is passed over by the next
            // check.
            const int id = item->text(0).mid(3).toInt();
            if (id <= 0 || item->text(SpaceTypeColumn) != type)
                continue;
            // The start is asked of the database rather than parsed from the list. With future = 0
            // the first half of the OR is true and the start does not matter; with 1 the row comes
            // back only when it starts after the present local time.
            const DbRows rows = *dbMain()->query(
                QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id AND (:future = 0 OR Start > datetime('now', 'localtime'))"),
                {{"id", id}, {"future", future ? 1 : 0}});
            if (rows.isEmpty())
                continue;
            // Making the item current first lets the view scroll to it, so the rectangle taken for
            // the click below is where the item then lies. The click adds the mouse events that a
            // selection made in code would not send.
            list->setCurrentItem(item);
            item->setSelected(true);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            return id;
        }
        // Real IDs are above 0, as the loop requires, so callers can test the result with id > 0.
        return 0;
    }

    static QStringList shownNames(DataGrid *grid)
    {
        // A name's position in the result is its row in the grid. The tests depend on this when
        // they pass indexOf() of a name on as a row number.
        QStringList names;
        for (int r = 0; r < grid->model()->storedRowCount(); ++r)
            names << grid->view()->model()->index(r, 0).data().toString();
        return names;
    }
    // Presses the record selector of a row of the grid, as the user picks it.
    static void pressRecordSelector(DataGrid *grid, int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The record selectors are the sections of the vertical header. Without a modifier the
        // press starts a new selection, and with Control it adds the row to the rows already
        // picked.
        QHeaderView *selectors = grid->view()->verticalHeader();
        // The point is in the header's viewport, so a scrolled grid is allowed for. A header 20
        // wide with a row 18 high starting at 60 is pressed at (10, 69).
        const QPoint at(selectors->width() / 2, selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, modifiers, at);
    }

    // The confirmation window of the first Meeting that has no notes, on its Notes page; its
    // reservation's ID in `id`. Null (the failure recorded) when there is none or the page
    // did not show.
    Desk::frmConfirmation *notesOfAMeetingWithoutNotes(int *id)
    {
        // Meetings that already have notes are left out so that the tests can count the notes they
        // add from zero. NOT IN needs a reservation in each Note row: a single Null there would
        // make the condition true for no meeting at all.
        const DbRows meetings = *dbMain()->query(QStringLiteral("SELECT ID FROM Reservation WHERE EventType = 'Meeting' "
                                                                "AND ID NOT IN (SELECT Reservation FROM \"Note\") ORDER BY ID"));
        if (meetings.isEmpty()) {
            // QVERIFY cannot be used here, because it leaves with a plain return and this function
            // returns a pointer. qFail records the failure but does not stop the test, so callers
            // must check the pointer themselves.
            QTest::qFail("no Meeting without notes", __FILE__, __LINE__);
            return nullptr;
        }
        *id = int(meetings.first().integer("ID"));
        // The caller's ID is already set at this point, so it is filled in even when one of the
        // checks below returns null.
        Desk::frmConfirmation *confirmation =
            Desk::frmConfirmation::showFor(m_desk->window.get(), ReferenceLists::instance(), *dbMain(), *id);
        auto *tabs = confirmation->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        // The wait comes before the tab is clicked, since a tab's rectangle can be relied on only
        // once the window is laid out and on screen.
        if (!QTest::qWaitForWindowExposed(confirmation) || !tabs) {
            QTest::qFail("the confirmation window did not show", __FILE__, __LINE__);
            return nullptr;
        }
        // The Notes page is the tab at index 1. The click alone proves nothing, so the current
        // index is read back before the window is handed out.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        if (tabs->currentIndex() != 1) {
            QTest::qFail("the Notes page did not open", __FILE__, __LINE__);
            return nullptr;
        }
        return confirmation;
    }
    // Presses the caption of a column of the grid; with `dragTo`, drags it there and lets go.
    static void pressColumnCaption(DataGrid *grid, int column, int dragTo = -1)
    {
        // Columns are given by their number in the model, not by their place on screen. A section
        // that starts at 100 and is 80 wide is pressed at x = 140.
        QHeaderView *captions = grid->view()->horizontalHeader();
        const auto middle = [captions](int c) {
            return QPoint(captions->sectionViewportPosition(c) + captions->sectionSize(c) / 2, captions->height() / 2);
        };
        // Press and release on one caption make a plain click; a move in between makes it a drag.
        // The default of -1 means no drag, because 0 is a valid column to drag to.
        QTest::mousePress(captions->viewport(), Qt::LeftButton, {}, middle(column));
        if (dragTo >= 0)
            QTest::mouseMove(captions->viewport(), middle(dragTo));
        QTest::mouseRelease(captions->viewport(), Qt::LeftButton, {}, dragTo >= 0 ? middle(dragTo) : middle(column));
    }
    // The columns' captions in the order the grid shows them.
    static QStringList shownColumns(DataGrid *grid)
    {
        // Goes through the places on screen from left to right and maps each to its model column,
        // so a moved column changes the result: A, B, C with A dragged behind C reads B, C, A.
        // Hidden columns are left out.
        QHeaderView *captions = grid->view()->horizontalHeader();
        QStringList shown;
        for (int v = 0; v < captions->count(); ++v)
            if (!captions->isSectionHidden(captions->logicalIndex(v)))
                shown << grid->model()->headerData(captions->logicalIndex(v), Qt::Horizontal).toString();
        return shown;
    }

private slots:
    // A failed check here keeps the test function from running, so tests can take m_person as set.
    // value(0) yields null for an empty list, where first() would not be allowed, and the check
    // after it catches that.
    void init()
    {
        m_desk = std::make_unique<DemoDesk>();
        QString why;
        QVERIFY2(m_desk->start(&why), qPrintable(why));
        m_desk->window->windows()->openSelectForm(QStringLiteral("Baker"), QStringLiteral("Tom"), 2, 0);
        m_person = m_desk->window->windows()->selectForms().value(0);
        QVERIFY(m_person);
        QVERIFY(QTest::qWaitForWindowExposed(m_person));
    }
    // The prompt belongs to the desk, so its problems are copied out before the desk goes. The
    // check comes last because a failing QVERIFY2 returns at once and would leave the desk
    // standing.
    void cleanup()
    {
        const QStringList problems = m_desk->prompt.problems();
        m_desk.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void eventStandardsOfAMeeting()
    {
        // The first Meeting will do, past or future, and it may already have notes. That is why
        // the checks at the end look for one "Whiteboard" and at least one note rather than an
        // exact total.
        const int id = selectReservation(QStringLiteral("Meeting"), false);
        QVERIFY(id > 0);
        QStringList offered;
        QString shownFault;
        int notesAfter = -1;
        ModalScript script;
        // The steps stand in the order the windows ask for them: the notes window opens the
        // picker, the picker is answered, and then the notes window is in front again and gets
        // closed.
        script.when(QStringLiteral("frmNotes"), [](QDialog *notes) {
            notes->findChild<QPushButton *>(QStringLiteral("cmdEventStdNotes"))->click();
        });
        // A QVERIFY inside this lambda would leave only the lambda and keep the dialog open. The
        // step therefore records what it saw and always goes on to OK.
        script.when(QStringLiteral("frmSelectStdNotes"), [&](QDialog *dialog) {
            auto *picker = static_cast<Notes::frmSelectStdNotes *>(dialog);
            offered = shownNames(picker->grid());
            const int row = int(offered.indexOf(QStringLiteral("Whiteboard")));
            // When "Whiteboard" is not offered, indexOf() gives -1 and nothing is picked. The
            // dialog still closes, and the comparison of the offered names reports what was there
            // instead.
            if (row >= 0) {
                QTableView *table = picker->grid()->view();
                // selectRow() addresses a row by number, which says nothing about whether the user
                // could see it. The cell's centre is therefore checked against the visible part of
                // the table before the row is picked.
                const QRect cell = table->visualRect(table->model()->index(row, 0));
                if (!table->isVisible() || !table->viewport()->rect().contains(cell.center()))
                    shownFault = QStringLiteral("Whiteboard is not on screen");
                picker->selectRow(row);
            }
            picker->cmdOK_Click();
        });
        // The rows are counted while the window is still open, to show that the grid took in the
        // picked note without being opened again.
        script.when(QStringLiteral("frmNotes"), [&](QDialog *dialog) {
            auto *notes = static_cast<Notes::frmNotes *>(dialog);
            notesAfter = notes->grid()->model()->storedRowCount();
            notes->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        });
        // The action comes back once the windows it opened are answered, so the script can be
        // asked right after it whether all its steps were used.
        m_person->findChild<QAction *>(QStringLiteral("mnuEdit_13"))->trigger();
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QVERIFY2(shownFault.isEmpty(), qPrintable(shownFault));
        // The space type's own notes, by category, then name.
        QCOMPARE(offered, (QStringList{"Coffee Service", "Whiteboard"}));
        const DbRows notes = *dbMain()->query(QStringLiteral("SELECT Name FROM \"Note\" WHERE Reservation = :id AND Name = 'Whiteboard'"),
                                              {{"id", id}});
        QCOMPARE(notes.size(), 1);
        QVERIFY(notesAfter >= 1);
    }

    // The confirmation window of a Meeting, Notes page, Event Standards: every note picked
    // reaches the reservation, one without text ("Whiteboard") with an empty text; one the
    // reservation cannot take (no category) is named to the user, and the others are added.
    void confirmationAddsEveryPickedStandardNote()
    {
        Database &db = *dbMain();
        // The extra standard note is made without a category and then assigned to Meeting. Both
        // rows must be there before the picker opens, as the picker is to offer it beside the two
        // notes of the demo site.
        QVERIFY(db.execute(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\", Cost) "
                                          "VALUES ('Flowers', NULL, 'Tulips on the table', 0)")));
        QVERIFY(db.execute(QStringLiteral("INSERT INTO \"EventType/StandardNote\" (EventType, StandardNote) "
                                          "VALUES ('Meeting', 'Flowers')")));
        int id = 0;
        Desk::frmConfirmation *confirmation = notesOfAMeetingWithoutNotes(&id);
        QVERIFY(confirmation);

        // The message appears while the click on the button is still being handled, so its answer
        // has to be in place before that click. The text names the one refused note and the
        // reason.
        m_desk->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("These notes were not added to the reservation:\r\n"
                                                                      "Flowers: A note needs a category."));
        QStringList offered;
        QStringList shownFaults;
        ModalScript script;
        script.when(QStringLiteral("frmSelectStdNotes"), [&](QDialog *dialog) {
            auto *picker = static_cast<Notes::frmSelectStdNotes *>(dialog);
            DataGrid *grid = picker->grid();
            offered = shownNames(grid);
            shownFaults = WindowCheck::WindowFaults(picker);
            // The first press starts the selection and the two with Control add to it, so three
            // rows are picked, in an order that differs from the list: rows 2, 0 and 1.
            pressRecordSelector(grid, int(offered.indexOf(QStringLiteral("Whiteboard"))));
            pressRecordSelector(grid, int(offered.indexOf(QStringLiteral("Flowers"))), Qt::ControlModifier);
            pressRecordSelector(grid, int(offered.indexOf(QStringLiteral("Coffee Service"))), Qt::ControlModifier);
            QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        QTest::mouseClick(confirmation->findChild<QPushButton *>(QStringLiteral("cmdEventStdNotes")), Qt::LeftButton);
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QVERIFY(m_desk->prompt.allAnswered());
        QVERIFY2(shownFaults.isEmpty(), qPrintable(shownFaults.join(u'\n')));
        // The note without a category stands ahead of the two that have one.
        QCOMPARE(offered, (QStringList{"Flowers", "Coffee Service", "Whiteboard"}));

        const DbRows notes = *db.query(QStringLiteral("SELECT Name, NoteCategory, \"Note\", Cost FROM \"Note\" "
                                                      "WHERE Reservation = :id ORDER BY \"Key\""),
                                       {{"id", id}});
        // Three notes were picked and one was refused, which leaves two. By key, Whiteboard comes
        // before Coffee Service although it is lower in the list, so the notes are stored in the
        // order they were picked.
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0).text("Name"), QStringLiteral("Whiteboard"));
        QCOMPARE(notes.at(0).text("NoteCategory"), QStringLiteral("Facilities"));
        // Comparing with QString() does not tell an empty text from a Null, since both count as
        // equal there. This check is the one that shows the text was stored as empty.
        QVERIFY(!notes.at(0).isNull("Note"));
        QCOMPARE(notes.at(0).text("Note"), QString());
        QCOMPARE(notes.at(1).text("Name"), QStringLiteral("Coffee Service"));
        QCOMPARE(notes.at(1).integer("Cost"), 250000);
        // The Notes page shows both at once.
        auto *notesGrid = confirmation->findChild<DataGrid *>(QStringLiteral("Table1"));
        QCOMPARE(notesGrid->model()->storedRowCount(), 2);
        confirmation->hide();
    }

    // The picker's grid as every notes grid: a press on its caption "Select Standard Notes"
    // selects every row, a right press offers the font choice; Delete neither asks nor deletes.
    void pickerGridSelectsAllFromItsCaption()
    {
        Database &db = *dbMain();
        // Any Meeting serves here, with or without notes, because the picker is cancelled and adds
        // nothing.
        const int id = int(db.query(QStringLiteral("SELECT ID FROM Reservation WHERE EventType = 'Meeting' ORDER BY ID"))
                               ->first()
                               .integer("ID"));
        Desk::frmConfirmation *confirmation =
            Desk::frmConfirmation::showFor(m_desk->window.get(), ReferenceLists::instance(), db, id);
        QVERIFY(QTest::qWaitForWindowExposed(confirmation));
        confirmation->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        // Counted before the picker opens, so that the same count at the end shows that the Delete
        // key removed no standard note.
        const qint64 standardNotes = db.query(QStringLiteral("SELECT Name FROM StandardNotes"))->size();
        QString caption;
        bool captionShown = false;
        QList<int> afterCaption;
        QList<int> afterRightPress;
        int fontChoices = 0;
        bool deleteAsked = false;
        ModalScript script;
        script.when(QStringLiteral("frmSelectStdNotes"), [&](QDialog *dialog) {
            auto *picker = static_cast<Notes::frmSelectStdNotes *>(dialog);
            DataGrid *grid = picker->grid();
            // The real font choice is replaced by a counter, so a right press opens no further
            // dialog that the script would have to answer.
            grid->setFontChooser([&fontChoices](QWidget *) { ++fontChoices; });
            QLabel *band = grid->captionLabel();
            caption = band->text();
            captionShown = band->isVisible() && WindowCheck::ControlFault(band).isEmpty();
            // Row 1 alone is picked first, so the list of both rows after the click on the caption
            // can only come from that click.
            pressRecordSelector(grid, 1);
            QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(band->width() / 2, 3));
            afterCaption = grid->selectedRows();
            // Back to a single row before the right press. Had all rows stayed selected, the later
            // check could not show that a right press leaves the selection alone.
            pressRecordSelector(grid, 0);
            QWidget *cells = grid->view()->viewport();
            QTest::mouseClick(cells, Qt::RightButton, {}, grid->view()->visualRect(grid->view()->model()->index(0, 0)).center());
            afterRightPress = grid->selectedRows();
            // A question about deleting would add a record to the prompt, so an unchanged number
            // of records means that none was asked.
            const int promptsBefore = int(m_desk->prompt.records().size());
            grid->view()->setFocus();
            QTest::keyClick(grid->view(), Qt::Key_Delete);
            deleteAsked = m_desk->prompt.records().size() != promptsBefore;
            QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        });
        QTest::mouseClick(confirmation->findChild<QPushButton *>(QStringLiteral("cmdEventStdNotes")), Qt::LeftButton);
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QCOMPARE(caption, QStringLiteral("Select Standard Notes"));
        QVERIFY(captionShown);
        QCOMPARE(afterCaption, (QList<int>{0, 1}));
        QCOMPARE(afterRightPress, QList<int>{0});
        // One choice in total: the right press brought it up, and the left clicks on the caption
        // and the selectors did not.
        QCOMPARE(fontChoices, 1);
        QVERIFY(!deleteAsked);
        QCOMPARE(db.query(QStringLiteral("SELECT Name FROM StandardNotes"))->size(), standardNotes);
        confirmation->hide();
    }

    // In a window 1,000 pixels wide every reservation's number shows whole, painted; a text
    // that its column cuts is read whole in the tooltip of its cell.
    void reservationNumbersShownWhole()
    {
        m_person->resize(1000, m_person->height());
        auto *list = m_person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY(list->topLevelItemCount() > 2);
        // Lets the resize reach the list and its columns before anything is measured.
        QCoreApplication::processEvents();
        QVERIFY(list->isVisible());
        QTreeWidgetItem *first = list->topLevelItem(0);
        QVERIFY(first->text(0).startsWith(QStringLiteral("ID:")));
        // Qt's own measure of what the column's rows need, icon and margins included.
        const int needed = static_cast<QAbstractItemView *>(list)->sizeHintForColumn(0);
        // The measure above goes through a cast to QAbstractItemView because QTreeView declares
        // sizeHintForColumn() protected.
        QVERIFY2(needed <= list->columnWidth(0),
                 qPrintable(QStringLiteral("%1 needs %2 pixels, the column has %3")
                                .arg(first->text(0))
                                .arg(needed)
                                .arg(list->columnWidth(0))));
        // visualItemRect() spans all columns of the row, so it is cut down to the first column.
        // Otherwise text in other columns would count as the number's dark pixels.
        const QRect cell = list->visualItemRect(first).intersected(
            QRect(list->header()->sectionViewportPosition(0), 0, list->columnWidth(0), list->viewport()->height()));
        QVERIFY(list->viewport()->rect().contains(cell));
        const QRect onWindow(list->viewport()->mapTo(m_person, cell.topLeft()), cell.size());
        // The picture of the window can lag behind the layout, so the check is repeated until the
        // pixels appear. More than 20 dark ones in the cell mean that its text is painted.
        QTRY_VERIFY(DarkPixels(ShownImage(m_person->windowHandle()), onWindow) > 20);

        // The location column made narrow: its cell's tooltip reads the whole name; the
        // number's cell, shown whole, has none.
        list->setColumnWidth(1, 12);
        const QRect location = list->visualRect(list->model()->index(0, 1));
        // The event is sent by hand, so the test does not depend on the mouse resting over the
        // cell. It carries the place in the viewport, which decides the cell, and the place on the
        // screen.
        QHelpEvent cut(QEvent::ToolTip, location.center(), list->viewport()->mapToGlobal(location.center()));
        QCoreApplication::sendEvent(list->viewport(), &cut);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), first->text(1));
        // Hiding takes effect with a delay. The first tooltip must be gone before the second
        // event, or the last check would see it instead of a new one.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint number = list->visualRect(list->model()->index(0, 0)).center();
        QHelpEvent whole(QEvent::ToolTip, number, list->viewport()->mapToGlobal(number));
        QCoreApplication::sendEvent(list->viewport(), &whole);
        // That nothing appears cannot be waited for, so the test gives a tooltip 50 milliseconds
        // to show before it looks.
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
    }

    // The picker opened from the confirmation's Notes page: a press on a column's caption
    // selects the column and keeps the rows picked with the record selectors, which OK then
    // adds; a column dragged by its caption stays where it is. The note categories' columns
    // are neither selected nor moved.
    void pickerColumnsStayAndKeepPickedRows()
    {
        Database &db = *dbMain();
        int id = 0;
        Desk::frmConfirmation *confirmation = notesOfAMeetingWithoutNotes(&id);
        QVERIFY(confirmation);

        QStringList shownFaults;
        QStringList columnsBefore;
        QStringList columnsAfter;
        QList<int> picked;
        QList<int> afterPress;
        bool columnSelected = false;
        ModalScript script;
        script.when(QStringLiteral("frmSelectStdNotes"), [&](QDialog *dialog) {
            auto *picker = static_cast<Notes::frmSelectStdNotes *>(dialog);
            DataGrid *grid = picker->grid();
            shownFaults = WindowCheck::WindowFaults(picker);
            if (QString fault = ShownTextFault(grid->captionLabel()); !fault.isEmpty())
                shownFaults << QStringLiteral("grid caption: ") + fault;
            const QStringList offered = shownNames(grid);
            pressRecordSelector(grid, int(offered.indexOf(QStringLiteral("Whiteboard"))));
            pressRecordSelector(grid, int(offered.indexOf(QStringLiteral("Coffee Service"))), Qt::ControlModifier);
            // Kept before the caption is pressed, since the point is that the press leaves exactly
            // these rows picked.
            picked = grid->selectedRows();
            // Columns are found by name, so the test does not depend on the order in which the
            // model holds them.
            const int note = grid->model()->columnIndex(QStringLiteral("Note"));
            pressColumnCaption(grid, note);
            afterPress = grid->selectedRows();
            columnSelected = grid->view()->selectionModel()->isColumnSelected(note, QModelIndex());
            // Read after the plain press and before the drag, so a difference between the two
            // lists can come only from the drag of Name onto Note.
            columnsBefore = shownColumns(grid);
            pressColumnCaption(grid, grid->model()->columnIndex(QStringLiteral("Name")), note);
            columnsAfter = shownColumns(grid);
            QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        QTest::mouseClick(confirmation->findChild<QPushButton *>(QStringLiteral("cmdEventStdNotes")), Qt::LeftButton);
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QVERIFY2(shownFaults.isEmpty(), qPrintable(shownFaults.join(u'\n')));
        QCOMPARE(picked.size(), 2);
        // The selected column and the picked rows exist side by side: selectedRows() gives the
        // same two rows while the column counts as selected too.
        QCOMPARE(afterPress, picked);
        QVERIFY(columnSelected);
        QCOMPARE(columnsAfter, columnsBefore);
        const DbRows notes = *db.query(QStringLiteral("SELECT Name FROM \"Note\" WHERE Reservation = :id ORDER BY \"Key\""),
                                       {{"id", id}});
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0).text("Name"), QStringLiteral("Whiteboard"));
        QCOMPARE(notes.at(1).text("Name"), QStringLiteral("Coffee Service"));

        // The note categories, from the same page's button.
        QStringList categoryFaults;
        // This flag and categoryMovable start out as the values the test must disprove, so a step
        // that never ran cannot pass as a success.
        bool categorySelected = true;
        QList<int> categoryRows;
        bool categoryMovable = true;
        // The script has used up its earlier steps by now and takes a new one for the next window.
        script.when(QStringLiteral("frmNoteCategory"), [&](QDialog *dialog) {
            auto *categories = static_cast<Notes::frmNoteCategory *>(dialog);
            DataGrid *grid = categories->grid();
            categoryFaults = WindowCheck::WindowFaults(categories);
            // With row 0 picked first, the press on the caption has something it could disturb;
            // the row must still be the only one picked afterwards.
            pressRecordSelector(grid, 0);
            pressColumnCaption(grid, 0);
            categorySelected = grid->view()->selectionModel()->isColumnSelected(0, QModelIndex());
            categoryRows = grid->selectedRows();
            categoryMovable = grid->view()->horizontalHeader()->sectionsMovable();
            categories->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        });
        QTest::mouseClick(confirmation->findChild<QPushButton *>(QStringLiteral("cmdNoteCategory")), Qt::LeftButton);
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QVERIFY2(categoryFaults.isEmpty(), qPrintable(categoryFaults.join(u'\n')));
        QVERIFY(!categorySelected);
        QCOMPARE(categoryRows, QList<int>{0});
        QVERIFY(!categoryMovable);
        confirmation->hide();
    }

    void deleteStoppedByAnotherDesk()
    {
        // A reservation still to come is asked for, and the delete action is then checked to be
        // enabled for it.
        const int id = selectReservation(QStringLiteral("Meeting"), true);
        QVERIFY(id > 0);
        // A second connection to the same database file plays the other desk.
        Result<std::unique_ptr<Database>> opened = Database::open(m_desk->site.databasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        const std::unique_ptr<Database> otherDesk = opened.take();
        QVERIFY(otherDesk->begin());
        // Setting a column to its own value changes no data but takes the write lock, and the open
        // transaction holds it until the commit further down.
        QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Reservation SET Attendees = Attendees WHERE ID = :id"), {{"id", id}}));
        // No wait for the other desk here: the error comes at once.
        dbMain()->setBusyTimeout(0);
        QAction *remove = m_person->findChild<QAction *>(QStringLiteral("mnuEdit_7"));
        QVERIFY(remove->isEnabled());

        // Ignore gives up the delete, so the reservation must still be there afterwards.
        m_desk->prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Task = Deleting Reservation"));
        remove->trigger();
        QVERIFY(m_desk->prompt.allAnswered());
        QCOMPARE(m_desk->prompt.records().last().buttons, Prompt::AbortRetryIgnore);
        QCOMPARE(dbMain()->query(QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id"), {{"id", id}})->size(), 1);

        // Selects the reservation afresh for the second attempt. Getting the same ID back also
        // shows that the list still holds it after the refused delete.
        QCOMPARE(selectReservation(QStringLiteral("Meeting"), true), id);
        m_desk->prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Task = Deleting Reservation"));
        // Runs when the error box comes up, before Retry takes effect. The first attempt thus
        // still meets the lock, and the repeated one finds it released.
        m_desk->prompt.whenNextMessage([&otherDesk] { QVERIFY(otherDesk->commit()); });
        remove->trigger();
        QVERIFY(m_desk->prompt.allAnswered());
        QCOMPARE(dbMain()->query(QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id"), {{"id", id}})->size(), 0);
    }
};

// The moc output is included below because a class with Q_OBJECT that is defined in a .cpp file
// needs it in the same translation unit.
QTEST_MAIN(tst_ActivityCommands)
#include "tst_activitycommands.moc"
