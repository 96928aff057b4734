// dkmain's keys on a record window's pages, as a user presses them on the demo as the demo
// script makes it: Del deletes what has the focus and no more, Esc closes an open list, a
// grid's edit or a pick list before it closes the window.

#include "DataGrid.h"
#include "Database.h"
#include "DkmainJourney.h"
#include "GridModel.h"
#include "ProgramStart.h"
#include "ScriptedPrompt.h"
#include "WindowCheck.h"
#include "frmMain.h"
#include "frmSelect.h"
#include "TestFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <optional>

using namespace DkmainJourney;
using Desk::frmMain;

// The answer a user gives to a question a step asks; none when the step asks none.
using ExpectedAnswer = std::optional<Prompt::Answer>;
Q_DECLARE_METATYPE(ExpectedAnswer)

class tst_JourneyDkmainRecordKeys : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    void initTestCase()
    {
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    }
    void cleanup() { DeskOnDemo::closeEverything(); }

    // Del on a record page, wherever the focus is: rows selected in the profile notes, else
    // in the telephone numbers, go after one question; otherwise Del deletes nothing from a
    // control of the pages, not even the activity row selected (an open work request). The
    // window stays, and so do the edits.
    void deleteOnARecordPage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("activity");          // the icon of the activity row clicked first; 0 none selected
        QTest::addColumn<QStringList>("select");    // page:grid, in the order the user selects rows
        QTest::addColumn<QStringList>("focus");     // page:control, each given the focus for one Del
        QTest::addColumn<ExpectedAnswer>("answer"); // the answer to "Delete 1 Rows?"; none: no question
        QTest::addColumn<QList<int>>("left");       // the person's phone rows, notes, work requests afterwards

        const QString baker = QStringLiteral("Baker, Tom");
        const QString adams = QStringLiteral("Adams, Grace");
        const QString phones = QStringLiteral("Misc:tblPhones");
        const QString notes = QStringLiteral("Notes:TDBGrid1");
        constexpr int OpenWorkRequest = 21;
        const ExpectedAnswer yes = Prompt::AnswerYes, no = Prompt::AnswerNo, noQuestion;
        QTest::newRow("a phone row, Yes") << 2 << baker << 0 << QStringList{phones} << QStringList{phones}
                                          << yes << QList<int>{1, 0, 0};
        QTest::newRow("a phone row, No") << 2 << baker << 0 << QStringList{phones} << QStringList{phones}
                                         << no << QList<int>{2, 0, 0};
        QTest::newRow("a phone row, the focus on a pick button")
            << 2 << baker << 0 << QStringList{phones} << QStringList{QStringLiteral("Profile:cmdSelelct0")}
            << yes << QList<int>{1, 0, 0};
        QTest::newRow("the notes before the phones") << 1 << adams << OpenWorkRequest << QStringList{notes, phones}
                                                     << QStringList{phones} << yes
                                                     << QList<int>{1, 0, 2};

        QStringList person;
        for (int pick = 0; pick <= 8; ++pick)
            person << QStringLiteral("Profile:cmdSelelct%1").arg(pick);
        person << phones << notes << QStringLiteral("Storage Location:cbLevel");
        // The first Del deletes the open work request; Del elsewhere on the pages deletes nothing.
        QTest::newRow("a person's controls") << 1 << adams << OpenWorkRequest << QStringList() << person << noQuestion
                                             << QList<int>{1, 1, 2};
        QStringList location;
        for (const char *control : {"cbLevel", "cmdAddLevel", "cmdChangeLevel", "cmdPosition"})
            location << QStringLiteral("Locator:") + QLatin1String(control);
        location << QStringLiteral("Profile:chkLocation") << QStringLiteral("Profile:cmdRestrict1");
        QTest::newRow("a location's controls") << 27 << QStringLiteral("Desk N-01") << 0 << QStringList() << location
                                               << noQuestion << QList<int>();
        QTest::newRow("an organization's controls")
            << 29 << QStringLiteral("Finance") << 0 << QStringList()
            << QStringList{QStringLiteral("Profile:cmdOrgSelectPersons"), QStringLiteral("Profile:txtBillingCode")}
            << noQuestion << QList<int>();
    }
    void deleteOnARecordPage()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(int, activity);
        QFETCH(QStringList, select);
        QFETCH(QStringList, focus);
        QFETCH(ExpectedAnswer, answer);
        QFETCH(QList<int>, left);

        RecordOnDemo on;
        QVERIFY(on.open(tab, record));
        frmMain *main = on.main;
        ScriptedPrompt &prompt = on.prompt;
        QPointer<frmSelect> form = on.form;

        // The activity row Del would act on: a given one, or none.
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY_USABLE(rows);
        QTreeWidgetItem *row = activityRow(form, {activity ? activity : -1});
        if (activity) {
            QVERIFY2(row, "no such activity row");
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(row).center());
        } else if (QTreeWidgetItem *current = rows->currentItem(); current && current->isSelected()) {
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier, rows->visualItemRect(current).center());
        }
        QVERIFY(activity ? form->SelectedKind() == 3 : !form->findChild<QAction *>(QStringLiteral("Toolbar1_Delete"))->isEnabled());

        // An edit not saved yet, which a crash would lose.
        const bool person = !left.isEmpty();
        if (person) {
            turnToPage(form, QStringLiteral("Profile"));
            auto *phone = form->findChild<QLineEdit *>(QStringLiteral("txtPhone"));
            QVERIFY_USABLE(phone);
            QTest::mouseClick(phone, Qt::LeftButton);
            phone->selectAll();
            QTest::keyClicks(phone, QStringLiteral("555-0133"));
        }
        for (const QString &where : std::as_const(select)) {
            auto *grid = onPage<DataGrid>(form, where);
            QVERIFY2(grid, qPrintable(where));
            QHeaderView *selectors = grid->view()->verticalHeader();
            QVERIFY_USABLE(selectors->viewport());
            QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
                              QPoint(selectors->width() / 2, selectors->sectionViewportPosition(0) + selectors->sectionSize(0) / 2));
            QCOMPARE(grid->selectedCount(), 1);
        }
        QSignalSpy commands(form, &frmSelect::reservationCommand);
        for (const QString &where : std::as_const(focus)) {
            QWidget *control = onPage<QWidget>(form, where);
            if (auto *grid = qobject_cast<DataGrid *>(control))
                control = grid->view();
            QVERIFY_USABLE(control);
            control->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), control);
            if (answer)
                prompt.expectMessage(*answer, QStringLiteral("Delete 1 Rows?"));
            QTest::keyClick(control, Qt::Key_Delete);

            QVERIFY2(form && form->isVisible(), qPrintable(where));
            QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
            QVERIFY2(prompt.allAnswered(), qPrintable(where));
        }
        // No reservation was touched: no rows of one were selected.
        QCOMPARE(commands.size(), 0);
        if (person) {
            const QString last = record.section(QStringLiteral(", "), 0, 0);
            const QString first = record.section(QStringLiteral(", "), 1);
            QCOMPARE((QList<int>{countRows(QStringLiteral("Phones"), last, first), countRows(QStringLiteral("ProfileNote"), last, first),
                                 countRows(QStringLiteral("WorkOrder"), last, first)}),
                     left);
            // The typed number is still there, and stored as the user leaves the window.
            QApplication::setActiveWindow(main);
            QCOMPARE(storedPersonField(QStringLiteral("Phone"), last, first), QStringLiteral("555-0133"));
        }
    }

    // Del deletes what has the focus: in the activity list its selected reservation (one not
    // yet started goes without a question); on a check box, a button, a list or a grid cell
    // whose row is not selected, nothing, though a reservation is selected in the list.
    void deleteGoesToWhatHasTheFocus_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("focus"); // page:control; empty: the activity list
        QTest::addColumn<bool>("deleted");

        const QString harbor = QStringLiteral("Harbor");
        const QString adams = QStringLiteral("Adams, Grace");
        QTest::newRow("Harbor's Location check box") << 27 << harbor << QStringLiteral("Profile:chkLocation") << false;
        QTest::newRow("Harbor's Standard Notes button") << 27 << harbor << QStringLiteral("Profile:cmdRestrict0") << false;
        QTest::newRow("Harbor's switch interface") << 27 << harbor << QStringLiteral("Phones:cbSwitch") << false;
        QTest::newRow("a cell of Adams's phone grid") << 1 << adams << QStringLiteral("Misc:tblPhones") << false;
        QTest::newRow("a cell of Adams's note grid") << 1 << adams << QStringLiteral("Notes:TDBGrid1") << false;
        QTest::newRow("Adams's storage level") << 1 << adams << QStringLiteral("Storage Location:cbLevel") << false;
        QTest::newRow("Harbor's activity list") << 27 << harbor << QString() << true;
        QTest::newRow("Adams's activity list") << 1 << adams << QString() << true;
    }
    void deleteGoesToWhatHasTheFocus()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(QString, focus);
        QFETCH(bool, deleted);

        RecordOnDemo on;
        QVERIFY(on.open(tab, record));
        QPointer<frmSelect> form = on.form;

        // A reservation not yet started, clicked in the activity list.
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY_USABLE(rows);
        QVERIFY2(clickActivityRow(form, {1, 2, 3}), "no reservation to come in the list");
        const int id = form->SelectedKey();
        QCOMPARE(form->SelectedKind(), 1);
        const auto booked = [id] {
            return dbMain()->query(QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id"), {{"id", id}})->size();
        };
        QCOMPARE(booked(), 1);

        QWidget *control = rows;
        if (!focus.isEmpty()) {
            control = onPage<QWidget>(form, focus);
            QVERIFY2(control, qPrintable(focus));
            if (auto *grid = qobject_cast<DataGrid *>(control)) {
                // A click on a cell of the first row: the row is current, not selected.
                QTableView *cells = grid->view();
                QVERIFY_USABLE(cells->viewport());
                QTest::mouseClick(cells->viewport(), Qt::LeftButton, {},
                                  cells->visualRect(cells->model()->index(0, cells->horizontalHeader()->logicalIndexAt(5))).center());
                QCOMPARE(grid->selectedCount(), 0);
                control = cells;
            }
        }
        QVERIFY_USABLE(control);
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control);
        QTest::keyClick(control, Qt::Key_Delete);

        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
        QVERIFY(form && form->isVisible() && !form->isFree());
        QCOMPARE(booked(), deleted ? 0 : 1);
    }

    // Esc with a list of a record page dropped down closes the list; the window stays with
    // what was typed, until the next Esc closes it and stores that, and the list's value.
    void escapeClosesAnOpenListFirst_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("typed");  // page:text box, typed into first
        QTest::addColumn<QString>("list");   // page:combo box, dropped down
        QTest::addColumn<QString>("stored"); // reads the typed box's column, then the list's

        QTest::newRow("Harbor's switch interface")
            << 27 << QStringLiteral("Harbor") << QStringLiteral("Phones:txtJack") << QStringLiteral("Phones:cbSwitch")
            << QStringLiteral("SELECT Jack AS Typed, PbxGateway AS Listed FROM Asset WHERE Name = 'Harbor'");
        QTest::newRow("Adams's storage level")
            << 1 << QStringLiteral("Adams, Grace") << QStringLiteral("Profile:txtPhone")
            << QStringLiteral("Storage Location:cbLevel")
            << QStringLiteral("SELECT Phone AS Typed, StorageLvl AS Listed FROM Person WHERE LastName = 'Adams' AND FirstName = 'Grace'");
    }
    void escapeClosesAnOpenListFirst()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(QString, typed);
        QFETCH(QString, list);
        QFETCH(QString, stored);

        RecordOnDemo on;
        QVERIFY(on.open(tab, record));
        QPointer<frmSelect> form = on.form;
        const QString listedBefore = dbMain()->query(stored)->first().text(QStringLiteral("Listed"));

        auto *box = onPage<QLineEdit>(form, typed);
        QVERIFY_USABLE(box);
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("77-01"));

        auto *combo = onPage<QComboBox>(form, list);
        QVERIFY_USABLE(combo);
        // A click on the arrow drops the list down.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(combo->view()->isVisible());

        // The key as the window system brings it: to the record window, which has the focus
        // (a list dropped down takes none), and from there to the list.
        QPointer<QComboBox> guardedCombo = combo;
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY2(guardedCombo, "Esc on the open list closed the window");
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY2(form && form->isVisible() && !form->isFree(), "Esc on the open list closed the window");
        QCOMPARE(box->text(), QStringLiteral("77-01"));

        // The offscreen platform leaves the closed list the active window; on a desktop the
        // record window stays active.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY(form->isFree());
        const DbRow after = dbMain()->query(stored)->first();
        QCOMPARE(after.text(QStringLiteral("Typed")), QStringLiteral("77-01"));
        QCOMPARE(after.text(QStringLiteral("Listed")), listedBefore);
        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
    }

    // Esc in a record page's grid gives up what was typed: in a cell editor, the cell's
    // text; in a row edited with no cell editor open (the cell taken with Return), the
    // row's changes. The window stays until the next Esc, and the stored note, read by
    // another desk, is the one there was.
    void escapeGivesUpAGridEditFirst_data()
    {
        QTest::addColumn<bool>("cellTaken"); // Return pressed in the cell editor before Esc
        QTest::newRow("cell editor open") << false;
        QTest::newRow("row edited, no cell editor") << true;
    }
    void escapeGivesUpAGridEditFirst()
    {
        QFETCH(bool, cellTaken);
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        QPointer<frmSelect> form = on.form;
        Result<std::unique_ptr<Database>> otherDesk = Database::open(on.demo.databasePath());
        QVERIFY2(otherDesk, qPrintable(otherDesk.reason()));
        const auto note = [&] {
            return (*otherDesk)->query(QStringLiteral("SELECT \"Note\" FROM ProfileNote WHERE LastName = 'Adams'"))->first().text(QStringLiteral("Note"));
        };
        const QString before = note();
        turnToPage(form, QStringLiteral("Notes"));
        auto *grid = form->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
        QVERIFY(grid);
        QTableView *cells = grid->view();
        int column = -1;
        for (int c = 0; c < cells->model()->columnCount(); ++c)
            if (cells->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Note"))
                column = c;
        QVERIFY(column >= 0);
        const QModelIndex cell = cells->model()->index(0, column);
        const QString shown = cell.data().toString();
        const QPoint at = cells->visualRect(cell).center();
        QVERIFY_USABLE(cells->viewport());
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {}, at);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY2(editor && cells->viewport()->isAncestorOf(editor), "no cell editor");
        QTest::keyClicks(editor, QStringLiteral(" and tea"));
        QPointer<QLineEdit> guarded = editor;
        const QString typed = editor->text();
        QVERIFY(typed != shown);
        if (cellTaken) {
            // The row holds the typed text, unwritten, and no cell editor is open.
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!guarded || !guarded->isVisible());
            QVERIFY(grid->model()->pendingRow() >= 0);
            QCOMPARE(cell.data().toString(), typed);
            QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY2(form && form->isVisible() && !form->isFree(), "Esc in the grid closed the window");
        QTRY_VERIFY(!guarded || !guarded->isVisible());
        QCOMPARE(grid->model()->pendingRow(), -1);
        QCOMPARE(cells->model()->index(0, column).data().toString(), shown);
        QCOMPARE(note(), before);
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY(form->isFree());
        QCOMPARE(note(), before);
        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
    }

    // Esc with a "?" button's pick list open closes the list alone: no name is taken, the
    // focus goes back to the button, and only the next Esc closes the window.
    void escapeClosesAnOpenPickListFirst()
    {
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        QPointer<frmSelect> form = on.form;
        auto *field = onPage<QLineEdit>(form, QStringLiteral("Profile:lblOrganization"));
        auto *button = onPage<QPushButton>(form, QStringLiteral("Profile:cmdSelelct1"));
        QVERIFY_USABLE(button);
        const QString before = field->text();
        QTest::mouseClick(button, Qt::LeftButton);
        auto *list = form->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(list);
        QVERIFY_USABLE(list);
        QVERIFY(list->count() > 1);
        QCOMPARE(QApplication::focusWidget(), list);

        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY2(form && form->isVisible() && !form->isFree(), "Esc on the open pick list closed the window");
        QVERIFY(!list->isVisible());
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(field->text(), before);

        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY(form->isFree());
        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_JourneyDkmainRecordKeys)
#include "tst_journey_dkmain_recordkeys.moc"
