/*
 * Qt Test cases that drive the log viewer window against a real log database in a data directory
 * made afresh for each run of a test. Rows are put in the table through the test's own connection,
 * the viewer is worked by clicks, keys or calls on its grid and model, and the table is then read
 * back through the same connection, so what was stored is checked apart from what the grid shows.
 * Message boxes are answered by a script: a test has to announce a box before the action that
 * raises it, and cleanup reports what the script found wrong.
 */
#include "DataGrid.h"
#include "Database.h"
#include "GridModel.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmLog.h"
#include "../../desk/ui/tests/GridSteps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

// Qt Test runs the private slots as tests, in the order declared. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once per row, with init and
// cleanup around each run.
class tst_LogViewer : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void init();
    void cleanup();

    void showsTheRowsOfTheChosenReservation_data();
    void showsTheRowsOfTheChosenReservation();
    void showsEveryRowAgainAfterAReservationWasChosen();
    void columnsAreTheLogFieldsInOrder();
    void everyCaptionFitsItsColumn();
    void valuesAreShownAsTheProgramsShowThem();
    void deletesExactlyTheSelectedRowsAfterOneQuestion();
    void deleteAnsweredNoKeepsTheRows();
    void rightPressOnRowSelectorsSelectsAllThenChoosesFont();
    void refusedSaveBeforeAJumpGoesToTheErrorBox();
    void closeSavesTheRowBeingEditedAndHides();
    void aTypedRowIsWrittenOrKeptOnLeaving_data();
    void aTypedRowIsWrittenOrKeptOnLeaving();
    void rowChangedAtAnotherDeskIsNotWrittenOver_data();
    void rowChangedAtAnotherDeskIsNotWrittenOver();
    void printsTheRowsUnderItsHeading();
    void missingLogDatabaseGoesToTheErrorBox();

private:
    // Its QVERIFY returns from this helper alone, so after a failed insert the calling test is
    // marked failed but still runs on.
    void addLogRow(qint32 reservation, const QString &comment, bool permanent = false);
    QStringList comments();

    // Members are destroyed in reverse order, so the declaration order matches cleanup: the script
    // goes first, then the connection, then the directory.
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<Database> m_log;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_LogViewer::init()
{
    m_data = std::make_unique<TestDataDir>();
    QVERIFY(m_data->isValid());
    // Opened after the directory is made. This connection belongs to the test and is separate from
    // the viewer's, which is what lets it stand in for another desk.
    Result<std::unique_ptr<Database>> opened = Database::open(DataFile(QStringLiteral("DKRLOG.MDB")));
    QVERIFY2(opened, qPrintable(opened.reason()));
    m_log = opened.take();
    m_prompt = std::make_unique<ScriptedPrompt>();
}

// The script's problems are copied out before the script is destroyed, since the check comes last.
// The pointer is null when init stopped before making it, and then there is nothing to report.
void tst_LogViewer::cleanup()
{
    // Tear down before checking, so a failure here cannot leave this test's site to the next.
    const QStringList problems = m_prompt ? m_prompt->problems() : QStringList();
    m_prompt.reset();
    // The connection is closed before the directory goes, so no open handle is left on a file
    // being removed.
    m_log.reset();
    m_data.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void tst_LogViewer::addLogRow(qint32 reservation, const QString &comment, bool permanent)
{
    // Date, User and End are quoted because they are also words of SQL or its functions. The fixed
    // values are what valuesAreShownAsTheProgramsShowThem reads back: an afternoon time in Date,
    // midnight in Start. Fields not listed, such as EventType, get the table's defaults. Permanent
    // is bound as 1 or 0.
    QVERIFY(m_log->execute(QStringLiteral("INSERT INTO Log (\"Date\", \"User\", Change, Comment, ID, Start, \"End\", Name, "
                                          "Asset, Link, Attendees, Permanent) VALUES (:date, 'Pat', 'Add', :comment, :id, "
                                          ":start, :end, 'Board', 7, 0, 4, :permanent)"),
                           {{QStringLiteral("date"), QStringLiteral("2025-03-04 14:05:00")},
                            {QStringLiteral("comment"), comment},
                            {QStringLiteral("id"), reservation},
                            {QStringLiteral("start"), QStringLiteral("2025-03-10 00:00:00")},
                            {QStringLiteral("end"), QStringLiteral("2025-03-10 17:30:00")},
                            {QStringLiteral("permanent"), permanent ? 1 : 0}}));
}

// Reads the table itself, across all reservations, whatever the viewer is showing. addLogRow gives
// no ChangeID, so the numbering follows the inserts and the list comes out in the order the rows
// were added.
QStringList tst_LogViewer::comments()
{
    QStringList out;
    for (const DbRow &row : *m_log->query(QStringLiteral("SELECT Comment FROM Log ORDER BY ChangeID")))
        out.append(row.text(QStringLiteral("Comment")));
    return out;
}

void tst_LogViewer::showsTheRowsOfTheChosenReservation_data()
{
    // Reservation 0 means no filter. 99 has no rows in the log, so it must give an empty grid and
    // not fall back to the full list.
    QTest::addColumn<int>("reservation");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("all rows") << 0 << QStringList{"a1", "b1", "a2", "b2", "a3"};
    QTest::newRow("reservation 12") << 12 << QStringList{"a1", "a2", "a3"};
    QTest::newRow("reservation 40") << 40 << QStringList{"b1", "b2"};
    QTest::newRow("reservation without rows") << 99 << QStringList{};
}

void tst_LogViewer::showsTheRowsOfTheChosenReservation()
{
    QFETCH(int, reservation);
    QFETCH(QStringList, shown);
    // The two reservations alternate, so a filter that took a run of neighbouring rows would fail:
    // 12 has to give the first, third and fifth row, still in that order.
    addLogRow(12, QStringLiteral("a1"));
    addLogRow(40, QStringLiteral("b1"));
    addLogRow(12, QStringLiteral("a2"));
    addLogRow(40, QStringLiteral("b2"));
    addLogRow(12, QStringLiteral("a3"));

    frmLog viewer;
    // Chosen before show(), because the rows are read for the reservation set at that time.
    viewer.LogReservationID = reservation;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    GridModel *model = viewer.grid()->model();
    QStringList listed;
    for (int r = 0; r < model->storedRowCount(); ++r)
        listed.append(model->value(r, QStringLiteral("Comment")).toString());
    QCOMPARE(listed, shown);
    QCOMPARE(model->rowCount(), shown.size()); // no new-row line: rows are not added here
    QCOMPARE(viewer.findChild<DataGrid *>(QStringLiteral("DBGrid1")), viewer.grid());
}

void tst_LogViewer::showsEveryRowAgainAfterAReservationWasChosen()
{
    // The count goes from 1 to 3: b1 alone under reservation 40, then a1, b1 and a2. A second
    // show() that dropped the filter but kept the old data would give 2, so 3 proves that the
    // table is read again.
    addLogRow(12, QStringLiteral("a1"));
    addLogRow(40, QStringLiteral("b1"));
    frmLog viewer;
    viewer.LogReservationID = 40;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.grid()->model()->storedRowCount(), 1);
    viewer.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    addLogRow(12, QStringLiteral("a2")); // written while the viewer was hidden
    viewer.LogReservationID = 0;
    viewer.show();
    QCOMPARE(viewer.grid()->model()->storedRowCount(), 3);
}

void tst_LogViewer::columnsAreTheLogFieldsInOrder()
{
    // Never shown: the columns, captions and controls have to be in place once the constructor
    // returns.
    frmLog viewer;
    const QStringList expected = {"ChangeID", "Date", "Change", "User", "Comment", "ID", "Start", "End", "Name",
                                  "Asset", "EventType", "LastName", "FirstName", "Organization", "Link", "Area",
                                  "Attendees", "Permanent"};
    GridModel *model = viewer.grid()->model();
    QStringList captions;
    for (int c = 0; c < model->columnCount(); ++c) {
        captions.append(model->headerData(c, Qt::Horizontal).toString());
        QVERIFY(!viewer.grid()->view()->isColumnHidden(c));
    }
    QCOMPARE(captions, expected);
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer"));
    QVERIFY(viewer.findChild<QToolButton *>(QStringLiteral("Image1")));
    QCOMPARE(viewer.findChild<QPushButton *>(QStringLiteral("cmdClose"))->text(), QStringLiteral("Close"));
}

// The shown window: no column header is cut ("Attendees", "Permanent" were).
void tst_LogViewer::everyCaptionFitsItsColumn()
{
    frmLog viewer;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QHeaderView *header = viewer.grid()->view()->horizontalHeader();
    // Measured with the header's own font, so the needed width follows the font of the machine
    // running the test and no pixel count is fixed here.
    const QFontMetrics metrics(header->font());
    // The style's margin on each side of a header's text.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    GridModel *model = viewer.grid()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        const int needed = metrics.horizontalAdvance(caption) + margins;
        QVERIFY2(header->sectionSize(c) >= needed,
                 qPrintable(QStringLiteral("%1: %2 px for %3 px of caption").arg(caption).arg(header->sectionSize(c)).arg(needed)));
    }
}

void tst_LogViewer::valuesAreShownAsTheProgramsShowThem()
{
    addLogRow(12, QStringLiteral("a1"), true);
    frmLog viewer;
    viewer.LogReservationID = 12;
    viewer.show();
    GridModel *model = viewer.grid()->model();
    QCOMPARE(model->storedRowCount(), 1);
    // Goes through the index's display data and not value(), so the formatted text is compared.
    // 14:05 must come out as 2:05:00 PM, a midnight time must be dropped leaving the date alone, 1
    // must read True, and a field without a value must be blank.
    auto shown = [model](const char *field) {
        return model->index(0, model->columnIndex(QLatin1String(field))).data().toString();
    };
    QCOMPARE(shown("Date"), QStringLiteral("3/4/2025 2:05:00 PM"));
    QCOMPARE(shown("Start"), QStringLiteral("3/10/2025"));
    QCOMPARE(shown("Permanent"), QStringLiteral("True"));
    QCOMPARE(shown("Attendees"), QStringLiteral("4"));
    QCOMPARE(shown("EventType"), QString());
}

void tst_LogViewer::deletesExactlyTheSelectedRowsAfterOneQuestion()
{
    for (int i = 1; i <= 6; ++i)
        addLogRow(12, QStringLiteral("c%1").arg(i));
    addLogRow(40, QStringLiteral("other"));
    frmLog viewer;
    viewer.LogReservationID = 12;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTableView *view = viewer.grid()->view();
    QHeaderView *selectors = view->verticalHeader();
    // A plain click on row 4 starts the selection and Ctrl clicks add rows 1 and 2, out of order
    // and with a gap. Counted from 0 these are c5, c2 and c3, so c1, c4 and c6 must remain, along
    // with the row of reservation 40 that the viewer does not list.
    for (int r : {4, 1, 2}) {
        const QPoint at(selectors->width() / 2, selectors->sectionViewportPosition(r) + 2);
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, r == 4 ? Qt::NoModifier : Qt::ControlModifier, at);
    }
    QCOMPARE(viewer.grid()->selectedCount(), 3);
    // Announced before the key press, because the question is raised and answered while keyClick
    // is still running.
    m_prompt->expectMessage(Prompt::AnswerYes, QStringLiteral("Delete 3 Rows?"));
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(comments(), (QStringList{"c1", "c4", "c6", "other"}));
    QCOMPARE(viewer.grid()->model()->storedRowCount(), 3);
}

void tst_LogViewer::deleteAnsweredNoKeepsTheRows()
{
    addLogRow(12, QStringLiteral("c1"));
    addLogRow(12, QStringLiteral("c2"));
    frmLog viewer;
    viewer.show();
    // Both rows must still be selected after the No, so a refusal costs the user neither data nor
    // selection.
    viewer.grid()->selectRows({0, 1});
    m_prompt->expectMessage(Prompt::AnswerNo, QStringLiteral("Delete 2 Rows?"));
    QTest::keyClick(viewer.grid()->view(), Qt::Key_Delete);
    QCOMPARE(comments().size(), 2);
    QCOMPARE(viewer.grid()->selectedCount(), 2);
}

void tst_LogViewer::rightPressOnRowSelectorsSelectsAllThenChoosesFont()
{
    for (int i = 1; i <= 4; ++i)
        addLogRow(12, QStringLiteral("c%1").arg(i));
    frmLog viewer;
    // -1 stands for a chooser that was not called, which keeps that case apart from one called
    // with nothing selected, recorded as 0.
    int selectedAtChoice = -1;
    // Replaces the font dialog and notes how many rows are selected at the moment it would open.
    // Reading 4 there proves the order: the rows are selected first, then the font is asked for.
    viewer.grid()->setFontChooser([&](QWidget *) { selectedAtChoice = viewer.grid()->selectedCount(); });
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QHeaderView *selectors = viewer.grid()->view()->verticalHeader();
    QTest::mouseClick(selectors->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(3, selectors->sectionViewportPosition(2) + 2));
    QCOMPARE(selectedAtChoice, 4);
    QCOMPARE(viewer.grid()->selectedCount(), 4);
    // A right press over the cells, right of the strip, chooses the font only.
    viewer.grid()->clearSelectedRows();
    selectedAtChoice = -1;
    const QRect cell = viewer.grid()->view()->visualRect(viewer.grid()->model()->index(1, 3));
    QTest::mouseClick(viewer.grid()->view()->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    QCOMPARE(selectedAtChoice, 0);
    // A left press above the rows of the strip selects all too.
    auto *corner = viewer.grid()->view()->findChild<QAbstractButton *>();
    QVERIFY(corner);
    QTest::mouseClick(corner, Qt::LeftButton);
    QCOMPARE(viewer.grid()->selectedCount(), 4);
}

void tst_LogViewer::refusedSaveBeforeAJumpGoesToTheErrorBox()
{
    for (int i = 1; i <= 3; ++i)
        addLogRow(12, QStringLiteral("c%1").arg(i));
    // The trigger lives in the database, so it also stops updates made through the viewer's
    // connection. It is limited to updates of Comment, and its text is what the error box must
    // carry.
    QVERIFY(m_log->execScript(QStringLiteral("CREATE TRIGGER KeepComments BEFORE UPDATE OF Comment ON Log "
                                             "BEGIN SELECT RAISE(ABORT, 'comments are kept'); END;\n")));
    frmLog viewer;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The edit is left pending on row 0, so the jump to the last row, index 2, has to save it
    // first and meets the trigger. Ignore then drops the edit: row 0 reads c1 again and no row is
    // in an editing state.
    viewer.grid()->setCurrentRow(0);
    QVERIFY(viewer.grid()->model()->setValue(0, QStringLiteral("Comment"), QStringLiteral("changed")));
    m_prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("comments are kept"));
    QTest::keyClick(viewer.grid()->view(), Qt::Key_PageDown, Qt::ShiftModifier);
    const QString box = m_prompt->records().first().text;
    QVERIFY2(box.contains(QStringLiteral("Module = Log Viewer")), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("Procedure = Keyboard Trap")), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("Task = Shift Page Down")), qPrintable(box));
    QCOMPARE(viewer.grid()->currentRow(), 2); // Ignore goes on with the jump
    QCOMPARE(comments(), (QStringList{"c1", "c2", "c3"}));
    QCOMPARE(viewer.grid()->model()->editState(), GridModel::EditState::None);
    QCOMPARE(viewer.grid()->model()->value(0, QStringLiteral("Comment")).toString(), QStringLiteral("c1"));
}

void tst_LogViewer::closeSavesTheRowBeingEditedAndHides()
{
    addLogRow(12, QStringLiteral("before"));
    frmLog viewer;
    viewer.LogReservationID = 12;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(viewer.grid()->model()->setValue(0, QStringLiteral("Comment"), QStringLiteral("after")));
    // Setting the value leaves the table untouched; the write happens on Close. Without this check
    // the test would also pass if each change were stored at once.
    QCOMPARE(comments(), QStringList{"before"});
    viewer.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    QCOMPARE(comments(), QStringList{"after"});
    QVERIFY(!viewer.isVisible());
}

void tst_LogViewer::aTypedRowIsWrittenOrKeptOnLeaving_data()
{
    QTest::addColumn<QString>("field"); // the cell typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("way"); // "Close" its button, "frame" its frame's close, "away" a box taking the activation

    // Three ways of leaving, each with an accepted and a refused value, give six runs.
    for (const char *way : {"Close", "frame", "away"}) {
        QTest::addRow("a comment, %s", way) << "Comment"
                                            << "mine" << way;
        QTest::addRow("a refused number, %s", way) << "ID"
                                                   << "abc" << way;
    }
}

// A row typed in the viewer opened as the main window opens it: written as the window is left
// or closed; one with a cell the grid refuses is told once and kept with what was typed, the
// window open, until the user gives it up with Escape.
void tst_LogViewer::aTypedRowIsWrittenOrKeptOnLeaving()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    // True for the runs whose typed value the grid accepts; the expectations below branch on it.
    const bool whole = field == QLatin1String("Comment");
    addLogRow(12, QStringLiteral("before"));
    frmLog viewer;
    viewer.LogReservationID = 12;
    viewer.open();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The viewer must hold the activation first, or the "away" runs would have none to lose.
    QApplication::setActiveWindow(&viewer);
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    DataGrid *grid = viewer.grid();
    const QString refusal = QStringLiteral("Enter a whole number.");
    if (whole)
        QVERIFY(GridSteps::typeInto(grid, 0, field, typed));
    else
        GridSteps::typeRefused(grid, 0, field, typed, *m_prompt, refusal);
    // A failed check inside a helper returns from the helper only, so the test has to stop itself
    // here.
    if (QTest::currentTestFailed())
        return;

    // A box taking the activation is asked first; the refusal comes under it.
    if (way == QLatin1String("away"))
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Elsewhere"));
    if (!whole)
        m_prompt->expectMessage(Prompt::AnswerOk, refusal);
    if (way == QLatin1String("away")) {
        Prompt::instance().message(QStringLiteral("Elsewhere"), Prompt::Ok);
    } else if (way == QLatin1String("Close")) {
        QTest::mouseClick(viewer.findChild<QPushButton *>(QStringLiteral("cmdClose")), Qt::LeftButton);
    } else {
        viewer.close();
    }
    // Waits, since the answer to a lost activation may come through the event loop. The events are
    // then run once more, so that a late box or a late hide shows up before the checks.
    QTRY_VERIFY(m_prompt->allAnswered());
    QCoreApplication::processEvents();
    // Close and the frame hide the window when the value is accepted. It stays open after a
    // refusal, and in the "away" runs, where nothing asked it to close.
    QCOMPARE(viewer.isVisible(), !whole || way == QLatin1String("away"));
    QCOMPARE(comments(), QStringList{whole ? typed : QStringLiteral("before")});
    QCOMPARE(m_prompt->texts().filter(refusal).size(), whole ? 0 : 2);
    if (whole)
        return;
    // Kept with what was typed, in its cell; given up, the window goes.
    QLineEdit *edit = nullptr;
    QTRY_VERIFY((edit = GridSteps::shownEditor(grid->view())) != nullptr);
    QCOMPARE(edit->text(), typed);
    // The first Escape goes to the cell's editor, the second to the view. After both, close() must
    // hide the window without raising a third refusal, and the table still holds the old comment.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(grid->view(), Qt::Key_Escape);
    viewer.close();
    QVERIFY(!viewer.isVisible());
    QCOMPARE(comments(), QStringList{QStringLiteral("before")});
    QCOMPARE(m_prompt->texts().filter(refusal).size(), 2);
}

void tst_LogViewer::rowChangedAtAnotherDeskIsNotWrittenOver_data()
{
    QTest::addColumn<QString>("otherDesk"); // run on the second connection while the row is edited
    QTest::addColumn<bool>("written");      // whether the viewer's edit is stored
    QTest::addColumn<QStringList>("left");  // the comments the table keeps
    QTest::newRow("same field") << "UPDATE Log SET Comment = 'theirs' WHERE Comment = 'before'" << false
                                << QStringList{"theirs"};
    // The log numbers its rows for good: the new row gets a number of its own.
    QTest::newRow("deleted and another added") << "DELETE FROM Log; INSERT INTO Log (Comment, ID) VALUES ('new', 12)"
                                               << false << QStringList{"new"};
    // Changes to different fields merge.
    QTest::newRow("another field") << "UPDATE Log SET \"User\" = 'someone' WHERE Comment = 'before'" << true
                                   << QStringList{"mine"};
}

void tst_LogViewer::rowChangedAtAnotherDeskIsNotWrittenOver()
{
    QFETCH(QString, otherDesk);
    QFETCH(bool, written);
    QFETCH(QStringList, left);
    addLogRow(12, QStringLiteral("before"));
    frmLog viewer;
    viewer.LogReservationID = 12;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Pending but not yet written, so the other desk's statements still find the row by its old
    // comment, 'before'.
    QVERIFY(viewer.grid()->model()->setValue(0, QStringLiteral("Comment"), QStringLiteral("mine")));
    QVERIFY(m_log->execScript(otherDesk));
    if (!written)
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("The row was changed or removed by another user."));
    QCOMPARE(viewer.grid()->commit(), written);
    QCOMPARE(comments(), left);
    // The comment typed stays where it was not stored: in its row, or after the rows as a new
    // one where its row is gone; the other rows show the table as it is now.
    GridModel *model = viewer.grid()->model();
    const int pending = model->pendingRow();
    // pendingRow() is negative when no edit is waiting, so an edit must be pending exactly when
    // commit() reported false.
    QCOMPARE(pending >= 0, !written);
    if (pending >= 0)
        QCOMPARE(model->value(pending, QStringLiteral("Comment")).toString(), QStringLiteral("mine"));
    // Skipped when the pending row is row 0, as that row shows the typed comment and not the
    // table's. When the row was deleted, the pending one comes after the new row, so row 0 can be
    // compared.
    if (pending != 0)
        QCOMPARE(model->value(0, QStringLiteral("Comment")).toString(), left.first());
}

void tst_LogViewer::printsTheRowsUnderItsHeading()
{
    addLogRow(12, QStringLiteral("first note"));
    addLogRow(12, QStringLiteral("second <note>"));
    frmLog viewer;
    viewer.LogReservationID = 12;
    viewer.show();
    // The table is checked as HTML first, because its text is easy to read there and hard to find
    // in a PDF. The angle brackets in the second comment must arrive escaped, or they would be
    // taken for markup.
    const QString html = viewer.grid()->model()->htmlTable({0, 1}, QStringLiteral("Event Activity"));
    QVERIFY(html.contains(QStringLiteral("<h2>Event Activity</h2>")));
    QVERIFY(html.contains(QStringLiteral("second &lt;note&gt;")));
    QVERIFY(html.contains(QStringLiteral("<th>Organization</th>")));

    const QString pdf = m_data->root() + QStringLiteral("/log.pdf");
    // Takes the place of the printer dialog: it points the printer at a PDF file and returns true
    // to let the printing go on. The file is read right after the click, so the printing has to be
    // finished when click() returns.
    viewer.setPrinterChooser([&pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    viewer.findChild<QToolButton *>(QStringLiteral("Image1"))->click();
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(4) == "%PDF");
    QVERIFY(file.size() > 1000);
}

void tst_LogViewer::missingLogDatabaseGoesToTheErrorBox()
{
    // Closed before the removal, since an open file cannot be deleted on every platform. cleanup
    // copes with the connection being gone already.
    m_log.reset();
    QVERIFY(QFile::remove(DataFile(QStringLiteral("DKRLOG.MDB"))));
    // Announced before the viewer is made, because the box comes up inside its constructor.
    m_prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Module = Log Viewer"));
    frmLog viewer;
    const QString box = m_prompt->records().first().text;
    QVERIFY2(box.contains(QStringLiteral("Procedure = Load")), qPrintable(box));
    QCOMPARE(m_prompt->records().first().buttons, Prompt::AbortRetryIgnore);
    viewer.show(); // an empty viewer, and no further box
    QCOMPARE(viewer.grid()->model()->storedRowCount(), 0);
    QCOMPARE(m_prompt->records().size(), 1);
}

// Makes a main() that creates the application object and runs the slots. The class is declared in
// a source file, so the generated .moc has to be included after it.
QTEST_MAIN(tst_LogViewer)
#include "tst_logviewer.moc"
