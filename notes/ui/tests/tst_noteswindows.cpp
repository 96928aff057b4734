// The notes windows on a small site, offscreen: the notes grid bound to the reservation it
// was opened for, the category rule, the picker adding notes in the order picked, the
// automatic notes' row check, and the print pictures reaching the grid print.

#include "../../tests/NotesSite.h"

#include "DataGrid.h"
#include "GridModel.h"
#include "NoteWindows.h"
#include "frmAutoNotes.h"
#include "frmNoteCategory.h"
#include "frmNotes.h"
#include "frmSelectStdNotes.h"
#include "frmStandardNotes.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Notes;

// Each test works on a NotesSite of its own: init builds it and hands its prompt and database to
// the windows, cleanup takes them back. A test announces a message with expectMessage before the
// call that brings it up, and whatever the prompt lists as a problem fails the test in cleanup.
// The windows come from NoteWindows, as they do in the program.
class tst_NotesWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<NotesSite> site;

    // Gives the names as displayed, in grid order. storedRowCount leaves out the blank line for a
    // new row, so a grid without notes gives an empty list.
    static QStringList shownNames(DataGrid *grid)
    {
        QStringList names;
        const int column = grid->model()->columnIndex(QStringLiteral("Name"));
        for (int r = 0; r < grid->model()->storedRowCount(); ++r)
            names << grid->model()->index(r, column).data().toString();
        return names;
    }
    // Enters a note as a user would, on the line for a new row. A failing QVERIFY leaves only this
    // helper: the test is marked as failed, but its caller goes on.
    void typeNote(DataGrid *grid, const QString &name, const QString &category, const QString &text)
    {
        GridModel *model = grid->model();
        const int row = model->newRowLine();
        QVERIFY(model->setValue(row, QStringLiteral("Name"), name));
        QVERIFY(model->setValue(row, QStringLiteral("NoteCategory"), category));
        QVERIFY(model->setValue(row, QStringLiteral("Note"), text));
        // Until here the values are only pending in the grid; the commit writes them to the table.
        QVERIFY(grid->commit());
    }

    // Every row of a table with its row number, as a second desk reads it.
    static QStringList tableRows(Database &db, const QString &table)
    {
        QStringList rows;
        // The row number is selected by name because * does not include it. It comes first in the
        // joined text: an automatic note with number 5 reads "5|1|Training|Coffee". Comparing such
        // lists therefore notices a replaced row even when the values are alike.
        for (const DbRow &row : *db.query(QStringLiteral("SELECT rowid AS n, * FROM \"%1\" ORDER BY rowid").arg(table))) {
            QStringList values;
            for (int i = 0; i < row.record().count(); ++i)
                values.append(row.value(i).toString());
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows;
    }

private slots:
    void init()
    {
        site = std::make_unique<NotesSite>();
        Prompt::setInstance(&site->prompt);
        NoteWindows::setDatabase(site->db.get());
    }
    void cleanup()
    {
        QVERIFY2(site->prompt.problems().isEmpty(), qPrintable(site->prompt.problems().join(QLatin1Char('\n'))));
        // The window factory and the prompt let go of the site's objects before reset destroys
        // them, so neither is left pointing at a dead one.
        NoteWindows::setDatabase(nullptr);
        Prompt::setInstance(nullptr);
        site.reset();
    }

    void notesGridFollowsTheReservation()
    {
        // Stored before the first activation, so the empty grid for the first reservation proves
        // that the filter works and not merely that the table is empty.
        addNote(*site->db, {.reservation = site->second, .name = "Old", .category = "Catering", .text = "Tea"});
        frmNotes *window = NoteWindows::notes();
        auto *grid = window->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
        QVERIFY(grid);

        window->ID = site->first;
        QVERIFY(window->Form_Activate());
        QVERIFY(shownNames(grid).isEmpty());
        // No reservation is typed. That notesOf finds the row under the first one shows that the
        // window stamped its ID on it.
        typeNote(grid, QStringLiteral("Keys"), QStringLiteral("Facilities"), QStringLiteral("Hand out keys"));
        const DbRows firstNotes = site->notesOf(site->first);
        QCOMPARE(firstNotes.size(), 1);
        QCOMPARE(firstNotes.first().text("Name"), QStringLiteral("Keys"));

        // Opened again for another reservation: only that one's notes, each category once.
        window->ID = site->second;
        QVERIFY(window->Form_Activate());
        QCOMPARE(shownNames(grid), QStringList{QStringLiteral("Old")});
        const GridColumn &category = grid->model()->column(grid->model()->columnIndex(QStringLiteral("NoteCategory")));
        // This is the second activation. Had the drop-down been added to instead of rebuilt, the
        // two categories would now be four.
        QCOMPARE(category.valueItems.size(), 2);
        typeNote(grid, QStringLiteral("Flowers"), QStringLiteral("Facilities"), QStringLiteral("On the table"));
        // Old and Flowers make two, and the first reservation keeps its single note Keys. The
        // stamp thus follows the ID of the moment and not the one of the first opening.
        QCOMPARE(site->notesOf(site->second).size(), 2);
        QCOMPARE(site->notesOf(site->first).size(), 1);

        // What the user sees: the note of the reservation in the painted grid.
        window->resize(760, 420);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage painted = window->grab().toImage();
        QVERIFY(!painted.isNull());
        // Row 0 is Old with the text Tea; Flowers was added after it.
        const QModelIndex cell = grid->view()->model()->index(0, grid->model()->columnIndex(QStringLiteral("Note")));
        QCOMPARE(cell.data().toString(), QStringLiteral("Tea"));
        QVERIFY(grid->view()->visualRect(cell).isValid());
        window->hide();
    }

    void confirmShowsTrueOrFalse()
    {
        addNote(*site->db, {.reservation = site->first, .name = "A", .category = "Catering", .text = "x", .more = {{"Confirm", 1}}});
        frmNotes *window = NoteWindows::notes();
        window->ID = site->first;
        QVERIFY(window->Form_Activate());
        GridModel *model = window->grid()->model();
        // data gives the displayed text: the 1 stored in Confirm has to appear as the word True.
        QCOMPARE(model->index(0, model->columnIndex(QStringLiteral("Confirm"))).data().toString(), QStringLiteral("True"));
    }

    void noCategoriesNoWindow()
    {
        (void)site->db->execute(QStringLiteral("DELETE FROM NoteCategory"));
        // Announced before the call, since the message is answered while Form_Activate runs. Each
        // announcement stands for one message, so the standard notes window below needs its own.
        // Neither window has been shown, so the result alone reports that it must not open.
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("There are no Note Categories Defined."));
        frmNotes *window = NoteWindows::notes();
        window->ID = site->first;
        QVERIFY(!window->Form_Activate());
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("There are no Note Categories Defined."));
        QVERIFY(!NoteWindows::standardNotes()->Form_Activate());
    }

    void pickerAddsInTheOrderPicked()
    {
        frmSelectStdNotes *picker = NoteWindows::selectStdNotes();
        picker->Tag = QStringLiteral("2");
        picker->ID = site->second;
        QVERIFY(picker->Form_Activate());
        QCOMPARE(picker->windowTitle(), QStringLiteral("Select Event Standard Notes"));
        DataGrid *table = picker->findChild<DataGrid *>(QStringLiteral("Table1"));
        // By name alone Chairs would be first. Lunch leads because the list is sorted by category
        // before name.
        QCOMPARE(shownNames(table), (QStringList{"Lunch", "Chairs", "Projector"}));
        QCOMPARE(table->model()->index(0, 3).data().toString(), QStringLiteral("$90.00"));
        // The lower row is selected first, so that the order of selection differs from the order
        // in the grid. Added by grid order, Lunch would be the first note; the test expects
        // Projector.
        picker->selectRow(2);
        picker->selectRow(0);
        QCOMPARE(picker->selectedRows(), (QList<int>{2, 0}));
        // The dialog has not been shown, so OK adds the notes and clears the selection without
        // closing anything.
        picker->cmdOK_Click();
        const DbRows notes = site->notesOf(site->second);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0).text("Name"), QStringLiteral("Projector"));
        QCOMPARE(notes.at(1).text("Name"), QStringLiteral("Lunch"));
        QVERIFY(picker->selectedRows().isEmpty());

        // Cancel drops the selection and adds nothing.
        picker->Tag = QStringLiteral("1");
        picker->ID = site->first;
        QVERIFY(picker->Form_Activate());
        picker->selectRow(0);
        picker->cmdCancel_Click();
        QVERIFY(picker->selectedRows().isEmpty());
        // The first reservation starts without notes here, so an empty list means that Cancel
        // added none.
        QVERIFY(site->notesOf(site->first).isEmpty());
    }

    void autoNotesKeepOnlyWholeRowsOfTheAsset()
    {
        frmAutoNotes *window = NoteWindows::autoNotes();
        // With no location there is nothing to edit. The refusal comes without a message, as none
        // is announced.
        window->nAsset = 0;
        QVERIFY(!window->Form_Activate());
        window->nAsset = 1;
        QVERIFY(window->Form_Activate());
        GridModel *model = window->grid()->model();
        // The starting point for the counts below: location 1 has two automatic notes and two
        // space types to choose from.
        QCOMPARE(model->storedRowCount(), 2);
        QCOMPARE(model->column(model->columnIndex(QStringLiteral("EventType"))).valueItems.size(), 2);

        int row = model->newRowLine();
        QVERIFY(model->setValue(row, QStringLiteral("EventType"), QStringLiteral("Training")));
        // The row has a space type but no standard note. The commit still reports success although
        // the row is dropped, so only the count, which stays at 2, shows that nothing was written.
        QVERIFY(window->grid()->commit());
        // Asks the table on each call and not the grid, so it counts what was really stored.
        const auto count = [this] {
            return site->db->query(QStringLiteral("SELECT * FROM AutoNotes WHERE AssetID = 1"))->size();
        };
        QCOMPARE(count(), 2);
        row = model->newRowLine();
        QVERIFY(model->setValue(row, QStringLiteral("EventType"), QStringLiteral("Training")));
        QVERIFY(model->setValue(row, QStringLiteral("StandardNote"), QStringLiteral("Lunch")));
        QVERIFY(window->grid()->commit());
        // The row is whole this time and is written: 2 becomes 3.
        QCOMPARE(count(), 3);

        // Summit allows one type only: the drop-down follows the asset.
        window->nAsset = 2;
        QVERIFY(window->Form_Activate());
        // The model fetched for location 1 is still the grid's model: an activation refills it.
        // Its two space types have become one.
        QCOMPARE(model->column(model->columnIndex(QStringLiteral("EventType"))).valueItems.size(), 1);

        (void)site->db->execute(QStringLiteral("DELETE FROM StandardNotes"));
        // Without standard notes the second drop-down would have nothing to offer, so the window
        // is refused with a message.
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No Standard Notes have been defined"));
        QVERIFY(!window->Form_Activate());
    }

    // Another desk changes or replaces the row being edited: nothing is written over it, the
    // user is told once, and what was typed stays on screen.
    void gridsWriteOnlyTheRowTheyRead_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("otherDesk"); // a second desk's statements while the row is edited
        QTest::addColumn<int>("row");           // the row edited, the table's last one
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("gridKeepsTheRow"); // the row is still there: what was typed stays in it
        // Deleting the table's last row and adding one gives the new row its number.
        QTest::newRow("automatic note, its number taken")
            << "autonotes"
            << "DELETE FROM AutoNotes WHERE StandardNote = 'Chairs'; INSERT INTO AutoNotes VALUES (1, 'Training', 'Coffee')"
            << 1 << "StandardNote"
            << "Projector" << false;
        // The other desk changes the very field being edited and the row survives. The typed value
        // stays in that row, and the message has to name StandardNote.
        QTest::newRow("automatic note changed") << "autonotes"
                                                << "UPDATE AutoNotes SET StandardNote = 'Coffee' WHERE StandardNote = 'Chairs'"
                                                << 1 << "StandardNote"
                                                << "Projector" << true;
        QTest::newRow("category, its number taken")
            << "categories"
            << "DELETE FROM NoteCategory WHERE Name = 'Catering'; INSERT INTO NoteCategory VALUES ('Security')"
            << 1 << "Name"
            << "Food" << false;
        // The rename changes the only column the grid has. The expected result is that of a
        // removed row: the typed name ends up in a new row, unlike with the changed automatic
        // note.
        QTest::newRow("category renamed") << "categories"
                                          << "UPDATE NoteCategory SET Name = 'Security' WHERE Name = 'Catering'"
                                          << 1 << "Name"
                                          << "Food" << false;
        QTest::newRow("standard note, its number taken")
            << "standards"
            << "DELETE FROM StandardNotes WHERE Name = 'Chairs'; INSERT INTO StandardNotes (Name, NoteCategory, \"Note\") VALUES ('Flowers', 'Facilities', 'Roses')"
            << 3 << "Note"
            << "Twenty chairs" << false;
        // Only the text differs and the name is still Chairs, so the row is found again and keeps
        // what was typed.
        QTest::newRow("standard note changed") << "standards"
                                               << "UPDATE StandardNotes SET \"Note\" = 'Ten chairs' WHERE Name = 'Chairs'"
                                               << 3 << "Note"
                                               << "Twenty chairs" << true;
    }

    void gridsWriteOnlyTheRowTheyRead()
    {
        QFETCH(QString, window);
        QFETCH(QString, otherDesk);
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, gridKeepsTheRow);
        // The three windows are set up differently, but the rest of the test needs only the grid
        // they share through the base class.
        NoteGridWindow *shown = nullptr;
        QString table;
        if (window == QLatin1String("autonotes")) {
            frmAutoNotes *autoNotes = NoteWindows::autoNotes();
            // The replacement in the first case belongs to location 1, so this window, open on
            // location 2, must not show it.
            autoNotes->nAsset = 2;
            QVERIFY(autoNotes->Form_Activate());
            shown = autoNotes;
            table = QStringLiteral("AutoNotes");
        } else if (window == QLatin1String("categories")) {
            frmNoteCategory *categories = NoteWindows::noteCategory();
            QVERIFY(categories->Form_Activate());
            shown = categories;
            table = QStringLiteral("NoteCategory");
        } else {
            frmStandardNotes *standards = NoteWindows::standardNotes();
            QVERIFY(standards->Form_Activate());
            shown = standards;
            table = QStringLiteral("StandardNotes");
        }
        DataGrid *grid = shown->grid();
        // The edit begins before the other desk writes. In the opposite order the grid could have
        // read the newer row, and there would be no conflict.
        QVERIFY(grid->setCellValue(row, field, value));
        // A second connection to the same database plays the other desk.
        std::unique_ptr<Database> other = site->dir.openMain();
        const QString lastNumber = tableRows(*other, table).last().section(QLatin1Char('|'), 0, 0);
        QVERIFY(other->execScript(otherDesk));
        const QStringList left = tableRows(*other, table);
        // Confirms that the case is the intended one. SQLite normally numbers a new row one above
        // the highest: with rows 1 to 4, deleting 4 leaves 3 as the highest and the next row is 4
        // again. A write that went by the number alone would then hit a row the user never saw.
        QCOMPARE(left.last().section(QLatin1Char('|'), 0, 0), lastNumber);

        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The row was changed or removed by another user."));
        QVERIFY(!grid->commit());
        // The whole table is compared, row numbers included, through the connection the grid uses.
        // It has to be just as the other desk left it.
        QCOMPARE(tableRows(*site->db, table), left);
        // The window shows the rows as they are now, and what the user typed with them: in
        // its row where the row is still there, after them as a new row where it is gone.
        const int pending = grid->model()->pendingRow();
        QVERIFY(pending >= 0);
        QCOMPARE(grid->model()->value(pending, field).toString(), value);
        // Adding means that the pending values would be inserted as a new row, which is the case
        // when the row they were typed into no longer exists.
        const bool gone = grid->model()->editState() == GridModel::EditState::Adding;
        QCOMPARE(gone, !gridKeepsTheRow);
        // The automatic notes are counted for location 2 only, as the window filters by it; the
        // other two windows show their whole table.
        const QString shownRows = window == QLatin1String("autonotes") ? QStringLiteral("SELECT * FROM AutoNotes WHERE AssetID = 2")
                                                                       : QStringLiteral("SELECT * FROM \"%1\"").arg(table);
        // A pending new row counts as a stored row in the model but is not in the table, hence the
        // 1. If a location had two rows and one was deleted, the table gives 1 and the grid has 2.
        QCOMPARE(grid->model()->storedRowCount(), other->query(shownRows)->size() + (gone ? 1 : 0));
        // A new row has to stand at the end. A kept row has to be named in the message instead,
        // with the field that both desks changed.
        if (gone)
            QCOMPARE(pending, grid->model()->storedRowCount() - 1);
        else
            QVERIFY2(site->prompt.records().last().text.contains(field + QStringLiteral(" was also changed there")),
                     qPrintable(site->prompt.records().last().text));
        // Given up, it is gone and the table is as the other desk left it.
        grid->giveUpPending();
        // Giving up discards the typed values only; the other desk's rows are not touched.
        QCOMPARE(tableRows(*site->db, table), left);
    }

    // Two desks type into the same note: a field both changed shows what this desk typed and
    // is named, a field only the other desk changed shows what it stored, and the next write
    // stores this desk's changes.
    void notesGridKeepsTheOtherEditsOfANoteAnotherDeskChanged()
    {
        addNote(*site->db, {.reservation = site->first, .name = "Coffee", .category = "Catering", .text = "For 10"});
        frmNotes *window = NoteWindows::notes();
        window->ID = site->first;
        QVERIFY(window->Form_Activate());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        DataGrid *grid = window->grid();
        // Name is changed here alone, Note on both desks and Cost on the other desk alone, so one
        // commit covers the three ways a field can differ.
        QVERIFY(grid->setCellValue(0, QStringLiteral("Name"), QStringLiteral("Coffee and tea")));
        QVERIFY(grid->setCellValue(0, QStringLiteral("Note"), QStringLiteral("For 12")));
        std::unique_ptr<Database> other = site->dir.openMain();
        QVERIFY(other->execute(QStringLiteral("UPDATE \"Note\" SET \"Note\" = 'For 20', Cost = 70000")));

        // Only Note is named, being the one field that both desks changed.
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The row was changed or removed by another user. "
                                                                    "Nothing was saved. Note was also changed there"));
        QVERIFY(!grid->commit());
        // Reads the note afresh on each call and joins name, text and cost, so one comparison
        // covers the three fields.
        const auto stored = [this] {
            const DbRow note = site->notesOf(site->first).first();
            return note.text(QStringLiteral("Name")) + QLatin1Char('/') + note.text(QStringLiteral("Note")) + QLatin1Char('/')
                   + note.text(QStringLiteral("Cost"));
        };
        // Nothing of this desk has arrived: the name is still Coffee, while the text and the cost
        // are the other desk's.
        QCOMPARE(stored(), QStringLiteral("Coffee/For 20/70000"));
        // The grid now mixes both sides. Note was For 10, became For 12 here and For 20 there, and
        // shows For 12; Name shows what was typed here; Cost shows the 70000 stored by the other
        // desk.
        const int noteColumn = grid->model()->columnIndex(QStringLiteral("Note"));
        const int nameColumn = grid->model()->columnIndex(QStringLiteral("Name"));
        QCOMPARE(grid->model()->index(0, noteColumn).data().toString(), QStringLiteral("For 12"));
        QCOMPARE(grid->model()->index(0, nameColumn).data().toString(), QStringLiteral("Coffee and tea"));
        QCOMPARE(grid->model()->value(0, QStringLiteral("Cost")).toLongLong(), 70000);
        QVERIFY(grid->view()->visualRect(grid->model()->index(0, noteColumn)).isValid());

        // Saved again: the user's changes are stored beside the other desk's cost.
        QVERIFY(grid->commit());
        // The second commit goes through because the failed one brought the grid up to the row as
        // it now stands. For 12 replaces For 20, after the user was told of it.
        QCOMPARE(stored(), QStringLiteral("Coffee and tea/For 12/70000"));

        // Changes to different fields merge.
        QVERIFY(grid->setCellValue(0, QStringLiteral("Note"), QStringLiteral("For 30")));
        // This desk has changed Note and the other desk Name, so no field collides and no message
        // is announced.
        QVERIFY(other->execute(QStringLiteral("UPDATE \"Note\" SET Name = 'Tea'")));
        QVERIFY(grid->commit());
        // Tea shows that only the edited field was written. Writing the whole row would have
        // brought Coffee and tea back.
        QCOMPARE(stored(), QStringLiteral("Tea/For 30/70000"));
        window->hide();
    }

    // The print pictures reach the grid print: with no row selected it explains how to select.
    void printPicturesCallTheGridPrint()
    {
        frmNoteCategory *categories = NoteWindows::noteCategory();
        QVERIFY(categories->Form_Activate());
        frmStandardNotes *standards = NoteWindows::standardNotes();
        QVERIFY(standards->Form_Activate());
        frmNotes *notes = NoteWindows::notes();
        notes->ID = site->first;
        QVERIFY(notes->Form_Activate());
        // The casts give the list a single element type, which the loop needs for three different
        // window classes.
        for (QWidget *window : {static_cast<QWidget *>(categories), static_cast<QWidget *>(standards), static_cast<QWidget *>(notes)}) {
            // The print picture is found by its object name, which has to be the same in the three
            // windows.
            auto *print = window->findChild<QToolButton *>(QStringLiteral("Image1"));
            QVERIFY(print && print->isEnabled());
            site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No rows selected for Printing."));
            print->click();
        }
        // Two selected categories: the print asks first; No prints nothing.
        categories->grid()->selectAllRows();
        site->prompt.expectMessage(Prompt::AnswerNo, QStringLiteral("Print 2 Rows?"));
        categories->findChild<QToolButton *>(QStringLiteral("Image1"))->click();
    }
};

// QTEST_MAIN supplies main with the application object the widgets need. The class with Q_OBJECT
// is defined in this source, so the moc output has to be included below it.
QTEST_MAIN(tst_NotesWindows)
#include "tst_noteswindows.moc"
