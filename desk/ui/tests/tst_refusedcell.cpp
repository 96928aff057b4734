#include "DataGrid.h"
#include "Database.h"
#include "DeskOnDemo.h"
#include "GridModel.h"
#include "ModalScript.h"
#include "NoteWindows.h"
#include "ProgramStart.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>

using namespace DeskOnDemo;

namespace {

// The cell editor a user sees in `view` (one closed a moment ago may not be deleted yet).
QLineEdit *shownEditor(QTableView *view)
{
    for (QLineEdit *edit : view->findChildren<QLineEdit *>(QStringLiteral("cellEdit")))
        if (edit->isVisible())
            return edit;
    return nullptr;
}

QString storedText(const QString &sql)
{
    const Result<DbRows> rows = dbMain()->query(sql);
    return rows && !rows->isEmpty() ? rows->first().value(0).toString() : QStringLiteral("(no row)");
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

    // Adams, Grace from the main list; "abc" in the Cost of her profile note, then Return.
    // The phone number typed on another page before is stored as the box takes the window's
    // activation, and a corrected amount is stored as the user leaves the window.
    void aProfileNoteCostThatIsNoAmount()
    {
        DemoSite demo;
        ScriptedPrompt prompt;
        Desk::frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        const QPointer<frmSelect> form = openFromList(main, 1, QStringLiteral("Adams, Grace"));
        QVERIFY(form);
        const QString cost = QStringLiteral("SELECT Cost FROM ProfileNote WHERE LastName = 'Adams' AND FirstName = 'Grace'");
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
        typeRefused(grid, QStringLiteral("Cost"), QStringLiteral("abc"), prompt, QStringLiteral("Enter an amount."));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(form && form->isVisible());
        QCOMPARE(QApplication::activeWindow(), form.data());
        QCOMPARE(storedText(cost), QStringLiteral("0"));
        QCOMPARE(storedText(phone), QStringLiteral("555-0133"));

        // Corrected, the amount is stored as the window is left.
        QLineEdit *edit = shownEditor(grid->view());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("12.5"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(!shownEditor(grid->view()));
        QApplication::setActiveWindow(main);
        QTRY_COMPARE(storedText(cost), QStringLiteral("125000"));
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
                typeRefused(notes, field, typed, prompt, message);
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

private:
    // Types `typed` into the first row's `field` cell as a user does (a click, a double click
    // that opens the editor, the text over what it shows) and presses Return; the refusal's
    // box is answered with OK. The user is then back in that cell with the typed text.
    static void typeRefused(DataGrid *grid, const QString &field, const QString &typed, ScriptedPrompt &prompt,
                            const QString &message)
    {
        QTableView *view = grid->view();
        const QModelIndex cell = grid->model()->index(0, grid->model()->columnIndex(field));
        QVERIFY(cell.isValid());
        view->scrollTo(cell);
        QVERIFY_USABLE(view->viewport());
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QLineEdit *edit = nullptr;
        QTRY_VERIFY((edit = shownEditor(view)));
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        prompt.expectMessage(Prompt::AnswerOk, message);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(prompt.allAnswered());
        QCOMPARE(prompt.records().last().text, message);
        QCOMPARE(prompt.records().last().icon, Prompt::Exclamation);

        // Back in the same cell, with what was typed, for a correction.
        QTRY_VERIFY((edit = shownEditor(view)) && edit->hasFocus());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(view->currentIndex().row(), 0);
        QCOMPARE(view->currentIndex().column(), cell.column());
    }
};

QTEST_MAIN(tst_RefusedCell)
#include "tst_refusedcell.moc"
