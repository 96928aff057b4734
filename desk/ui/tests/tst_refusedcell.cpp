#include "DataGrid.h"
#include "Database.h"
#include "DeskOnDemo.h"
#include "GridModel.h"
#include "GridSteps.h"
#include "ModalScript.h"
#include "NoteWindows.h"
#include "ProgramStart.h"
#include "ReferenceLists.h"
#include "ScreenImage.h"
#include "frmConfirmation.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableView>

using namespace DeskOnDemo;
using namespace GridSteps;

namespace {

QString storedText(const QString &sql)
{
    return GridSteps::storedText(*dbMain(), sql);
}

// Closes `dialog` as a user who gives up what its grid holds: Escape in a cell editor still
// open (a value the grid refused stays in it), then the dialog's own close. A row that went
// wrong thus fails alone, and the next finds no window of it left open.
void giveUpAndClose(QDialog *dialog, DataGrid *grid)
{
    for (int tries = 0; tries < 3 && dialog->isVisible(); ++tries) {
        if (const QPointer<QLineEdit> edit = grid ? shownEditor(grid->view()) : nullptr)
            QTest::keyClick(edit.data(), Qt::Key_Escape);
        dialog->reject();
        QCoreApplication::processEvents();
    }
}

// The notes grid of reservation `id`'s confirmation, opened over its record window `form` as a
// reservation made with a confirmation opens it, on its Notes page; nullptr when the window
// did not come up.
DataGrid *confirmationNotes(frmSelect *form, int id)
{
    Desk::frmConfirmation *confirmation = Desk::frmConfirmation::showFor(form, ReferenceLists::instance(), *dbMain(), id);
    if (!QTest::qWaitForWindowExposed(confirmation))
        return nullptr;
    QApplication::setActiveWindow(confirmation);
    if (!QTest::qWaitForWindowActive(confirmation))
        return nullptr;
    auto *tabs = confirmation->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    return confirmation->findChild<DataGrid *>(QStringLiteral("Table1"));
}

} // namespace

// A grid cell whose typed value the grid refuses, in dkmain's windows on the demo: the box
// that says why takes the activation from the window as a real box does (the record window
// saves its pages as it loses it), the program goes on, the user is back in the cell with
// what was typed, and nothing is written of it.
class tst_RefusedCell : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    void initTestCase() { StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR")); }
    void cleanup() { closeEverything(); }

    // Adams, Grace from the main list; "Oat milk" in her profile note, "abc" in its Cost, then
    // Return. The phone number typed on another page before is stored as the box takes the
    // window's activation, nothing of the note's row is (it would go without the amount the
    // user gave), and the row with the corrected amount is stored as the user leaves the window.
    void aProfileNoteCostThatIsNoAmount()
    {
        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        const QPointer<frmSelect> form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
        QVERIFY(form);
        const QString cost = QStringLiteral("SELECT Cost FROM ProfileNote WHERE LastName = 'Adams' AND FirstName = 'Grace'");
        const QString note = QStringLiteral("SELECT \"Note\" FROM ProfileNote WHERE LastName = 'Adams' AND FirstName = 'Grace'");
        const QString phone = QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams' AND FirstName = 'Grace'");
        QCOMPARE(storedText(cost), QStringLiteral("0"));

        turnToPage(form, QStringLiteral("Profile"));
        if (QTest::currentTestFailed())
            return;
        auto *number = form->findChild<QLineEdit *>(QStringLiteral("txtPhone"));
        QVERIFY_USABLE(number);
        QTest::mouseClick(number, Qt::LeftButton);
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("555-0133"));

        turnToPage(form, QStringLiteral("Notes"));
        if (QTest::currentTestFailed())
            return;
        auto *grid = form->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
        QVERIFY(grid);
        QVERIFY(typeInto(grid, 0, QStringLiteral("Note"), QStringLiteral("Oat milk")));
        typeRefused(grid, 0, QStringLiteral("Cost"), QStringLiteral("abc"), prompt, QStringLiteral("Enter an amount."));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(form && form->isVisible());
        QCOMPARE(QApplication::activeWindow(), form.data());
        QVERIFY2(storedText(note) == QStringLiteral("Decaffeinated coffee, please"),
                 qPrintable(QStringLiteral("The row was written with its refused cell: ") + storedText(note)));
        QCOMPARE(storedText(cost), QStringLiteral("0"));
        QCOMPARE(storedText(phone), QStringLiteral("555-0133"));

        // Corrected, the amount is stored as the window is left.
        const QPointer<QLineEdit> edit = shownEditor(grid->view());
        QVERIFY(edit);
        edit->selectAll();
        QVERIFY(typeKeys(edit, QStringLiteral("12.5")));
        QTest::keyClick(edit.data(), Qt::Key_Return);
        QTRY_VERIFY(!shownEditor(grid->view()));
        QApplication::setActiveWindow(main);
        QTRY_COMPARE(storedText(cost), QStringLiteral("125000"));
        QCOMPARE(storedText(note), QStringLiteral("Oat milk"));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // The notes windows: the standard notes from the Administration menu, a reservation's
    // notes as its record window's Notes command opens them.
    void aRefusedValueInANotesWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // what must not change

        QTest::newRow("standard note, cost") << "frmStandardNotes"
                                             << "Table1"
                                             << "Cost"
                                             << "abc"
                                             << "Enter an amount."
                                             << "SELECT group_concat(Cost) FROM StandardNotes";
        QTest::newRow("reservation note, cost") << "frmNotes"
                                                << "TDBGrid1"
                                                << "Cost"
                                                << "abc"
                                                << "Enter an amount."
                                                << "SELECT group_concat(Cost) FROM Note";
        QTest::newRow("reservation note, confirm") << "frmNotes"
                                                   << "TDBGrid1"
                                                   << "Confirm"
                                                   << "maybe"
                                                   << "Enter True or False."
                                                   << "SELECT group_concat(Confirm) FROM Note";
    }
    void aRefusedValueInANotesWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, grid);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        const QString before = storedText(stored);
        bool checked = false;
        ModalScript script;
        script.when(window, [&](QDialog *dialog) {
            auto *notes = dialog->findChild<DataGrid *>(grid);
            if (notes) {
                typeRefused(notes, 0, field, typed, prompt, message);
                checked = !QTest::currentTestFailed() && QApplication::activeWindow() == dialog;
                // Escape leaves the cell as it was stored.
                if (QLineEdit *edit = shownEditor(notes->view()))
                    QTest::keyClick(edit, Qt::Key_Escape);
            }
            dialog->reject();
        });
        if (window == QLatin1String("frmStandardNotes")) {
            auto *open = main->findChild<QAction *>(QStringLiteral("mnuAdminStdNotes"));
            QVERIFY(open);
            open->trigger();
        } else {
            const int reservation = storedText(QStringLiteral("SELECT Reservation FROM Note ORDER BY Reservation")).toInt();
            Notes::NoteWindows::showNotes(reservation);
        }
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QVERIFY(checked);
        QCOMPARE(storedText(stored), before);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // An amount in the Cost cell of a standard note (Administration, Standard Notes), typed
    // with 16 to 19 significant digits and to both ends of what a currency value holds: stored
    // to its last digit as the row is left, as a second desk reads it; shown to its own cents;
    // offered back digit for digit when the cell is opened again. One past either end is
    // refused with a box that says which end, and nothing is stored.
    void anAmountToItsLastDigitInACostCell_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // as the second desk reads it; empty when refused
        QTest::addColumn<QString>("shown");   // the cell's text
        QTest::addColumn<QString>("offered"); // the editor's text when the cell is opened again
        QTest::addColumn<QString>("message"); // the refusal's box
        QTest::newRow("the largest") << "922337203685477.5807"
                                     << "9223372036854775807"
                                     << "$922,337,203,685,477.58"
                                     << "922337203685477.5807" << QString();
        QTest::newRow("the least") << "-922337203685477.5808"
                                   << "-9223372036854775808"
                                   << "($922,337,203,685,477.58)"
                                   << "-922337203685477.5808" << QString();
        QTest::newRow("the least as shown, to its last digit") << "($922,337,203,685,477.5808)"
                                                               << "-9223372036854775808"
                                                               << "($922,337,203,685,477.58)"
                                                               << "-922337203685477.5808" << QString();
        QTest::newRow("16 digits") << "123456789012.3456"
                                   << "1234567890123456"
                                   << "$123,456,789,012.35"
                                   << "123456789012.3456" << QString();
        QTest::newRow("17 digits") << "1234567890123.4567"
                                   << "12345678901234567"
                                   << "$1,234,567,890,123.46"
                                   << "1234567890123.4567" << QString();
        QTest::newRow("18 digits") << "-12345678901234.5678"
                                   << "-123456789012345678"
                                   << "($12,345,678,901,234.57)"
                                   << "-12345678901234.5678" << QString();
        QTest::newRow("19 digits") << "123456789012345.6789"
                                   << "1234567890123456789"
                                   << "$123,456,789,012,345.68"
                                   << "123456789012345.6789" << QString();
        QTest::newRow("a fifth decimal, half to even") << "0.00025"
                                                       << "2"
                                                       << "$0.00"
                                                       << "0.0002" << QString();
        QTest::newRow("one past the largest") << "922337203685477.5808" << QString() << QString() << QString()
                                              << "The amount is too large. The largest is 922337203685477.5807.";
        QTest::newRow("one past the least") << "-922337203685477.5809" << QString() << QString() << QString()
                                            << "The amount is too small. The least is -922337203685477.5808.";
        QTest::newRow("1e15") << "1e15" << QString() << QString() << QString()
                              << "The amount is too large. The largest is 922337203685477.5807.";
    }
    void anAmountToItsLastDigitInACostCell()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, offered);
        QFETCH(QString, message);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        Result<std::unique_ptr<Database>> opened = Database::open(demo.databasePath());
        QVERIFY(opened);
        const std::unique_ptr<Database> otherDesk = opened.take();
        const QString costs = QStringLiteral("SELECT group_concat(Cost, '/') FROM (SELECT Cost FROM StandardNotes ORDER BY Name)");
        const QString before = GridSteps::storedText(*otherDesk, costs);

        bool checked = false;
        QString cost; // the first row's cost as the second desk reads it, once the row is left
        QString shownText;
        QString offeredText;
        QString offeredFault;
        ModalScript script;
        script.when(QStringLiteral("frmStandardNotes"), [&](QDialog *dialog) {
            auto *grid = dialog->findChild<DataGrid *>(QStringLiteral("Table1"));
            if (!grid) {
                dialog->reject();
                return;
            }
            QTableView *view = grid->view();
            GridModel *model = grid->model();
            const QModelIndex cell = model->index(0, model->columnIndex(QStringLiteral("Cost")));
            if (!message.isEmpty()) {
                typeRefused(grid, 0, QStringLiteral("Cost"), typed, prompt, message);
                checked = !QTest::currentTestFailed() && QApplication::activeWindow() == dialog;
                giveUpAndClose(dialog, grid);
                return;
            }
            const QString name = model->value(0, QStringLiteral("Name")).toString();
            const QVariant key = model->rowKey(0);
            QPointer<QLineEdit> edit = openCellEditor(view, cell);
            if (!edit) {
                dialog->reject();
                return;
            }
            edit->selectAll();
            // An editor a box took away fails this row alone.
            if (!typeKeys(edit, typed)) {
                giveUpAndClose(dialog, grid);
                return;
            }
            QTest::keyClick(edit.data(), Qt::Key_Return);
            // Down to the next row: the row left is written.
            if (QTest::qWaitFor([&] { return !shownEditor(view); }))
                QTest::keyClick(view, Qt::Key_Down);
            const auto readCost = [&] {
                const Result<DbRows> rows = otherDesk->query(QStringLiteral("SELECT Cost FROM StandardNotes WHERE Name = :name"),
                                                             {{QStringLiteral("name"), name}});
                return rows && !rows->isEmpty() ? rows->first().value(0).toString() : QString();
            };
            const bool written = QTest::qWaitFor([&] { return (cost = readCost()) == stored; });
            if (!written) {
                giveUpAndClose(dialog, grid);
                return;
            }
            const QModelIndex left = model->index(model->rowOfKey(key), cell.column());
            shownText = left.data(Qt::DisplayRole).toString();
            // Opened again, the editor offers the amount as stored, painted.
            bool painted = false;
            if ((edit = openCellEditor(view, left))) {
                offeredText = edit->text();
                painted = QTest::qWaitFor([&] { return edit && (offeredFault = ShownTextFault(edit)).isEmpty(); });
                if (edit)
                    QTest::keyClick(edit.data(), Qt::Key_Escape);
            }
            checked = written && painted && QApplication::activeWindow() == dialog;
            giveUpAndClose(dialog, grid);
        });
        auto *open = main->findChild<QAction *>(QStringLiteral("mnuAdminStdNotes"));
        QVERIFY(open);
        open->trigger();
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        QVERIFY(checked);
        if (message.isEmpty()) {
            QCOMPARE(cost, stored);
            QCOMPARE(shownText, shown);
            QCOMPARE(offeredText, offered);
            QVERIFY2(offeredFault.isEmpty(), qPrintable(offeredFault));
        } else {
            QCOMPARE(GridSteps::storedText(*otherDesk, costs), before);
            QCOMPARE(prompt.texts().filter(message).size(), 1);
        }
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // A stored amount of four decimals in the Cost cell of each grid that edits one, its
    // window opened as dkmain opens it: the editor offers it digit for digit, and one digit
    // changed (the first, over Home and Delete) stores the others as they were once the row
    // is left.
    void oneDigitOfAStoredAmountChanged_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table"); // the table of the grid's rows
        QTest::newRow("standard notes") << "frmStandardNotes"
                                        << "StandardNotes";
        QTest::newRow("reservation notes") << "frmNotes"
                                           << "Note";
        QTest::newRow("confirmation notes") << "frmConfirmation"
                                            << "Note";
        QTest::newRow("profile notes") << "frmSelect"
                                       << "ProfileNote";
    }
    void oneDigitOfAStoredAmountChanged()
    {
        QFETCH(QString, window);
        QFETCH(QString, table);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        const int reservation = storedText(QStringLiteral("SELECT Reservation FROM Note ORDER BY Reservation")).toInt();
        QVERIFY(reservation > 0);
        // Every row of the grid holds the amount, so whichever row comes first holds it.
        const QString where = table == QLatin1String("Note")          ? QStringLiteral(" WHERE Reservation = %1").arg(reservation)
                              : table == QLatin1String("ProfileNote") ? QStringLiteral(" WHERE LastName = 'Adams' AND FirstName = 'Grace'")
                                                                      : QString();
        QVERIFY(dbMain()->execute(QStringLiteral("UPDATE \"%1\" SET Cost = 12345678").arg(table) + where));

        QString offered;
        QString stored;
        const auto changeOneDigit = [&](DataGrid *grid) {
            if (!grid)
                return false;
            QTableView *view = grid->view();
            GridModel *model = grid->model();
            const QPointer<QLineEdit> edit = openCellEditor(view, model->index(0, model->columnIndex(QStringLiteral("Cost"))));
            if (!edit)
                return false;
            offered = edit->text();
            QTest::keyClick(edit.data(), Qt::Key_Home);
            QTest::keyClick(edit.data(), Qt::Key_Delete);
            if (!typeKeys(edit, QStringLiteral("2")))
                return false;
            QTest::keyClick(edit.data(), Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return !shownEditor(view); }))
                return false;
            // Down to the next row: the row left is written.
            QTest::keyClick(view, Qt::Key_Down);
            const QString costs = QStringLiteral("SELECT group_concat(Cost, '/') FROM \"%1\"").arg(table) + where;
            return QTest::qWaitFor([&] { return (stored = storedText(costs)).split(QLatin1Char('/')).contains(QStringLiteral("22345678")); })
                   && stored.count(QStringLiteral("22345678")) == 1;
        };

        bool changed = false;
        if (window == QLatin1String("frmStandardNotes") || window == QLatin1String("frmNotes")) {
            ModalScript script;
            script.when(window, [&](QDialog *dialog) {
                auto *grid = dialog->findChild<DataGrid *>(window == QLatin1String("frmNotes") ? QStringLiteral("TDBGrid1")
                                                                                               : QStringLiteral("Table1"));
                changed = changeOneDigit(grid);
                giveUpAndClose(dialog, grid);
            });
            if (window == QLatin1String("frmStandardNotes")) {
                auto *open = main->findChild<QAction *>(QStringLiteral("mnuAdminStdNotes"));
                QVERIFY(open);
                open->trigger();
            } else {
                Notes::NoteWindows::showNotes(reservation);
            }
            QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        } else {
            const QPointer<frmSelect> form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
            QVERIFY(form);
            if (window == QLatin1String("frmConfirmation")) {
                DataGrid *grid = confirmationNotes(form, reservation);
                QVERIFY_USABLE(grid);
                changed = changeOneDigit(grid);
            } else {
                turnToPage(form, QStringLiteral("Notes"));
                if (QTest::currentTestFailed())
                    return;
                auto *grid = form->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
                QVERIFY_USABLE(grid);
                changed = changeOneDigit(grid);
            }
        }
        QCOMPARE(offered, QStringLiteral("1234.5678"));
        QVERIFY2(changed, qPrintable(QStringLiteral("stored: ") + stored));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // A row whose write is refused as the user leaves it: another desk changed meanwhile a
    // field the user typed over (the row keeps what the user typed, and the box names the
    // field), or a confirmation's note has no category.
    // The box comes once the change of row is over, with no cell editor open and the user
    // back on the row left, which keeps what was typed; put right and left again, it is stored.
    void aRowRefusedAsTheUserLeavesIt_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("leave"); // how the user leaves the row
        QTest::newRow("reservation notes, Tab past the last cell") << "frmNotes"
                                                                   << "Tab";
        QTest::newRow("reservation notes, a click on the next row") << "frmNotes"
                                                                    << "click";
        QTest::newRow("confirmation notes, Tab past the last cell") << "frmConfirmation"
                                                                    << "Tab";
        QTest::newRow("confirmation notes, Down") << "frmConfirmation"
                                                  << "Down";
        QTest::newRow("profile notes, Tab past the last cell") << "frmSelect"
                                                               << "Tab";
        QTest::newRow("profile notes, a click on the next row") << "frmSelect"
                                                                << "click";
    }
    void aRowRefusedAsTheUserLeavesIt()
    {
        QFETCH(QString, window);
        QFETCH(QString, leave);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        Result<std::unique_ptr<Database>> opened = Database::open(demo.databasePath());
        QVERIFY(opened);
        const std::unique_ptr<Database> otherDesk = opened.take();

        // Types `first` into the first row's `field`, then on with Tab into the next cell
        // that takes text, `second` there; the other desk's change; then leaves the row.
        // Answers true when the box came as it should.
        const auto typeAndLeave = [&](DataGrid *grid, const QString &field, const QString &first, const QString &second,
                                      const QString &otherChange, const QString &message) {
            QTableView *view = grid->view();
            const QModelIndex cell = grid->model()->index(0, grid->model()->columnIndex(field));
            const QPointer<QLineEdit> edit = openCellEditor(view, cell);
            if (!edit)
                return false;
            edit->selectAll();
            if (!typeKeys(edit, first))
                return false;
            do
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            while (QApplication::focusWidget()->objectName() != QLatin1String("cellEdit"));
            QTest::keyClicks(QApplication::focusWidget(), second);
            int left = view->currentIndex().column();
            const QVariant key = grid->model()->rowKey(0);
            if (!otherChange.isEmpty() && !otherDesk->execute(otherChange))
                return false;

            bool editorUp = true;
            QModelIndex whileUp;
            prompt.expectMessage(Prompt::AnswerOk, message, [&] {
                editorUp = shownEditor(view) != nullptr;
                whileUp = view->currentIndex();
            });
            if (leave == QLatin1String("Tab")) {
                while (view->currentIndex().row() == 0 && QApplication::focusWidget() != view) {
                    left = view->currentIndex().column();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
            } else if (leave == QLatin1String("Down")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            } else {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(grid->model()->index(1, cell.column())).center());
            }
            if (!QTest::qWaitFor([&] { return prompt.allAnswered(); }))
                return false;
            QCoreApplication::processEvents();
            // Told with no editor open, the user back in the cell left, and on its row after
            // (in that cell unless the rows were read again).
            const auto onLeftRow = [&](const QModelIndex &at) {
                return key.isNull() ? at.row() == 0 : grid->model()->rowKey(at.row()) == key;
            };
            const QModelIndex after = view->currentIndex();
            return !editorUp && onLeftRow(whileUp) && whileUp.column() == left && onLeftRow(after)
                   && (grid->model()->pendingRow() < 0 || after.column() == left) && !shownEditor(view);
        };
        const auto leaveAgain = [&](DataGrid *grid) {
            QTest::keyClick(grid->view(), Qt::Key_Down);
            QCoreApplication::processEvents();
        };

        if (window == QLatin1String("frmNotes")) {
            const QString reservation = storedText(QStringLiteral("SELECT Reservation FROM Note ORDER BY Reservation"));
            const QString note = QStringLiteral("SELECT \"Note\" || '/' || Cost FROM \"Note\" WHERE Reservation = %1 "
                                                "ORDER BY \"Key\"")
                                     .arg(reservation);
            bool told = false;
            bool kept = false;
            ModalScript script;
            script.when(window, [&](QDialog *dialog) {
                auto *grid = dialog->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
                told = typeAndLeave(grid, QStringLiteral("Note"), QStringLiteral("For twelve"), QStringLiteral("12"),
                                    QStringLiteral("UPDATE \"Note\" SET Cost = 70000 WHERE \"Key\" = %1")
                                        .arg(grid->model()->rowKey(0).toInt()),
                                    QStringLiteral("Cost was also changed there"));
                // What was typed stays, the cost too; nothing is written over the other desk's.
                kept = QApplication::activeWindow() == dialog && grid->model()->pendingRow() == 0
                       && storedText(note).endsWith(QStringLiteral("/70000"))
                       && grid->model()->value(0, QStringLiteral("Note")).toString() == QStringLiteral("For twelve")
                       && grid->model()->value(0, QStringLiteral("Cost")).toInt() == 120000;
                leaveAgain(grid);
                dialog->reject();
            });
            Notes::NoteWindows::showNotes(reservation.toInt());
            QVERIFY2(script.done(), qPrintable(script.waitingFor()));
            QVERIFY(told);
            QVERIFY(kept);
            QCOMPARE(storedText(note), QStringLiteral("For twelve/120000"));
        } else if (window == QLatin1String("frmConfirmation")) {
            const QPointer<frmSelect> form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
            QVERIFY(form);
            const int id = storedText(QStringLiteral("SELECT ID FROM Reservation WHERE ID NOT IN "
                                                     "(SELECT Reservation FROM \"Note\") ORDER BY ID"))
                               .toInt();
            DataGrid *grid = confirmationNotes(form, id);
            QVERIFY_USABLE(grid);
            QWidget *confirmation = grid->window();
            QVERIFY(typeAndLeave(grid, QStringLiteral("Name"), QStringLiteral("Coffee"), QStringLiteral("For ten"), QString(),
                                 QStringLiteral("Notes must be given a category from the list")));
            const QString note = QStringLiteral("SELECT Name || '/' || NoteCategory || '/' || \"Note\" FROM \"Note\" "
                                                "WHERE Reservation = %1")
                                     .arg(id);
            QCOMPARE(storedText(note), QStringLiteral("(no row)"));
            QCOMPARE(QApplication::activeWindow(), confirmation);
            QCOMPARE(grid->model()->value(0, QStringLiteral("Note")).toString(), QStringLiteral("For ten"));

            // A category chosen in its cell, the row is stored as the user leaves it.
            const QString chosen = chooseListed(grid, 0, QStringLiteral("NoteCategory"));
            QVERIFY(!chosen.isEmpty());
            leaveAgain(grid);
            QTRY_COMPARE(storedText(note), QStringLiteral("Coffee/%1/For ten").arg(chosen));
        } else {
            const QPointer<frmSelect> form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
            QVERIFY(form);
            turnToPage(form, QStringLiteral("Notes"));
            if (QTest::currentTestFailed())
                return;
            auto *grid = form->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
            QVERIFY_USABLE(grid);
            const QString note = QStringLiteral("SELECT \"Note\" || '/' || Cost FROM ProfileNote "
                                                "WHERE LastName = 'Adams' AND FirstName = 'Grace'");
            QVERIFY(typeAndLeave(grid, QStringLiteral("Note"), QStringLiteral("No sugar"), QStringLiteral("3"),
                                 QStringLiteral("UPDATE ProfileNote SET Cost = 70000 WHERE LastName = 'Adams'"),
                                 QStringLiteral("Cost was also changed there")));
            // Nothing written over the other desk's change; what was typed stays.
            QVERIFY(form && form->isVisible());
            QCOMPARE(storedText(note), QStringLiteral("Decaffeinated coffee, please/70000"));
            QCOMPARE(grid->model()->pendingRow(), 0);
            QCOMPARE(grid->model()->value(0, QStringLiteral("Note")).toString(), QStringLiteral("No sugar"));
            QCOMPARE(grid->model()->value(0, QStringLiteral("Cost")).toInt(), 30000);
            leaveAgain(grid);
            QTRY_COMPARE(storedText(note), QStringLiteral("No sugar/30000"));
            QCOMPARE(prompt.texts().filter(QStringLiteral("changed or removed by another user")).size(), 1);
        }
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }

    // A row the database does not take (here a trigger of the table refuses new rows, as a
    // constraint or a lock held by another desk past the busy time-out would), in a grid of
    // Adams, Grace's record pages: told once as the user leaves the row or the window, and
    // what was typed stays in the grid, through the window's activations after the box, until
    // a write takes it. Then it is stored.
    void aRowTheDatabaseRefusesStays_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave"); // how the user leaves the row: "row" or "window"

        QTest::newRow("profile note, another row") << "Notes"
                                                   << "TDBGrid1"
                                                   << "ProfileNote"
                                                   << "Note"
                                                   << "Oat milk"
                                                   << "row";
        QTest::newRow("profile note, the window") << "Notes"
                                                  << "TDBGrid1"
                                                  << "ProfileNote"
                                                  << "Note"
                                                  << "Oat milk"
                                                  << "window";
        QTest::newRow("phone, another row") << "Misc"
                                            << "tblPhones"
                                            << "Phones"
                                            << "Number"
                                            << "555-0177"
                                            << "row";
        QTest::newRow("phone, the window") << "Misc"
                                           << "tblPhones"
                                           << "Phones"
                                           << "Number"
                                           << "555-0177"
                                           << "window";
    }
    void aRowTheDatabaseRefusesStays()
    {
        QFETCH(QString, page);
        QFETCH(QString, grid);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, leave);

        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        const QPointer<frmSelect> form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
        QVERIFY(form);
        turnToPage(form, page);
        if (QTest::currentTestFailed())
            return;
        auto *rows = form->findChild<DataGrid *>(grid);
        QVERIFY_USABLE(rows);
        QTableView *view = rows->view();
        GridModel *model = rows->model();
        const QString stored = QStringLiteral("SELECT count(*) FROM %1 WHERE LastName = 'Adams' AND FirstName = 'Grace' "
                                              "AND \"%2\" = '%3'")
                                   .arg(table, field, typed);
        QCOMPARE(storedText(stored), QStringLiteral("0"));
        Result<std::unique_ptr<Database>> opened = Database::open(demo.databasePath());
        QVERIFY(opened);
        const std::unique_ptr<Database> otherDesk = opened.take();
        QVERIFY(otherDesk->execute(QStringLiteral("CREATE TRIGGER NoNewRows BEFORE INSERT ON %1 "
                                                  "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")
                                       .arg(table)));

        // Typed into the new-row line, the editor left open.
        const int row = model->newRowLine();
        const QModelIndex cell = model->index(row, model->columnIndex(field));
        const QPointer<QLineEdit> edit = openCellEditor(view, cell);
        QVERIFY(edit);
        QVERIFY(typeKeys(edit, typed));

        // Leaves the row (a click on the first row's cell) or the window (the main window
        // activated), then comes back to the window as the user does.
        const auto leaveAndComeBack = [&] {
            if (leave == QLatin1String("row")) {
                const QModelIndex first = model->index(0, cell.column());
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
            } else {
                QApplication::setActiveWindow(main);
                if (!QTest::qWaitForWindowActive(main))
                    return false;
            }
            if (!QTest::qWaitFor([&] { return prompt.allAnswered(); }))
                return false;
            QApplication::setActiveWindow(form);
            if (!QTest::qWaitForWindowActive(form))
                return false;
            QCoreApplication::processEvents();
            return true;
        };
        // Left in the row, the grid tells it; left with the window, the window's save does, in
        // its error box, where Ignore goes on and keeps the row for the next save.
        prompt.expectMessage(leave == QLatin1String("row") ? Prompt::AnswerOk : Prompt::AnswerIgnore,
                             QStringLiteral("the disk is full"));
        QVERIFY(leaveAndComeBack());
        QVERIFY(form && form->isVisible());
        QCOMPARE(prompt.texts().filter(QStringLiteral("the disk is full")).size(), 1);
        QCOMPARE(storedText(stored), QStringLiteral("0"));
        // Still in the grid, waiting to be written, the user in the cell it was typed in.
        QCOMPARE(model->pendingRow(), row);
        QCOMPARE(model->value(row, field).toString(), typed);
        QCOMPARE(view->currentIndex(), model->index(row, cell.column()));

        // The database takes rows again: leaving once more stores it.
        QVERIFY(otherDesk->execute(QStringLiteral("DROP TRIGGER NoNewRows")));
        QVERIFY(leaveAndComeBack());
        QTRY_COMPARE(storedText(stored), QStringLiteral("1"));
        QCOMPARE(model->pendingRow(), -1);
        QCOMPARE(prompt.texts().filter(QStringLiteral("the disk is full")).size(), 1);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_RefusedCell)
#include "tst_refusedcell.moc"
