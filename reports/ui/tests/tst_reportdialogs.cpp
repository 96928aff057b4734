/*
 * Runs the print options, print styles, mail and progress windows, and the code that starts jobs
 * from a printer control or a grid, against a new test database for each test. Widgets are found
 * by object name, so renaming one in a window breaks the tests that use it. A modal window blocks
 * the click that opens it, so a timer queued beforehand does the work inside it and closes it.
 * Messages are expected on a ScriptedPrompt before the step that raises them, and its list of
 * problems must be empty at the end.
 */
#include "DataGrid.h"
#include "DataGridPrintSource.h"
#include "Database.h"
#include "ExInits.h"
#include "BeginJobFromPrinterControl.h"
#include "PrinterControl.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "GridModel.h"
#include "MailMessage.h"
#include "PrintStyles.h"
#include "QtFileChooser.h"
#include "QtJobProgress.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"
#include "frmMailCompose.h"
#include "frmPrintOptions.h"
#include "frmPrintStyles.h"
#include "../../../desk/ui/tests/GridSteps.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The print options, the print styles grid, the mail compose window and the progress with
// Cancel, each on the real window offscreen.
class tst_ReportDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void optionsShowTheStoredLeader();
    void okStoresTheLeaderCancelDoesNot();
    void setPrintStylesOpensTheStyles();
    void stylesGridShowsNamesAndStoresNumbers();
    void stylesGridWritesOnlyTheRowItRead_data();
    void stylesGridWritesOnlyTheRowItRead();
    void stylesRowIsKeptOnLeaving_data();
    void stylesRowIsKeptOnLeaving();
    void gridPrintReadsTheSelectedRows();
    void printerControlBeginsTheJob_data();
    void printerControlBeginsTheJob();
    void composeShowsTheMessageAndChecksAddresses();
    void progressCancelStopsTheJob();
    void saveDialogFilter();

private:
    std::unique_ptr<TestDataDir> m_dir;
};

void tst_ReportDialogs::init()
{
    ResetSettingsCaches();
    m_dir = std::make_unique<TestDataDir>();
    // The styles window and the direct queries share this database through dbMain().
    SetMainDatabase(m_dir->openMain());
}

void tst_ReportDialogs::cleanup()
{
    // The main database is let go before the directory its file was opened from.
    SetMainDatabase(nullptr);
    m_dir.reset();
}

void tst_ReportDialogs::optionsShowTheStoredLeader()
{
    // Stored before the window is made, so the window can show Boxes only by reading the setting.
    QVERIFY(PrintStyles::saveLeaderStyle(PrintStyles::LeaderBoxes).isDone());
    frmPrintOptions window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Print Options"));
    QVERIFY(window.findChild<QRadioButton *>(QStringLiteral("optLeader_1"))->isChecked());
    QCOMPARE(window.chosenStyle(), 1);
    // The check is repeated until it reports no fault, which leaves the window time to paint; a
    // failure names the widget.
    for (const char *name : {"Frame1", "Frame2", "cmdOK", "cmdCancel"})
        QTRY_VERIFY2(ShownTextFault(window.findChild<QWidget *>(QLatin1String(name))).isEmpty(), name);
    QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(), QStringLiteral("Leader Options"));
}

void tst_ReportDialogs::okStoresTheLeaderCancelDoesNot()
{
    {
        frmPrintOptions window;
        // click() also works on a window that was never shown, which is enough to test what is
        // stored.
        window.findChild<QRadioButton *>(QStringLiteral("optLeader_2"))->click();
        window.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        // Nothing was stored in the new settings, so the leader still reads as 0.
        QCOMPARE(PrintStyles::readLeaderStyle(), 0);
    }
    {
        frmPrintOptions window;
        window.findChild<QRadioButton *>(QStringLiteral("optLeader_2"))->click();
        window.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(PrintStyles::readLeaderStyle(), 2);
        // Reads the raw setting as well, so a change of section, key or text form is noticed even
        // if saving and reading still agree with each other.
        QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("Print Options"), QStringLiteral("Leader Style")),
                 QStringLiteral("2"));
    }
}

void tst_ReportDialogs::setPrintStylesOpensTheStyles()
{
    frmPrintOptions window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The real styles window opens modally over the options; closing it returns.
    QTimer::singleShot(0, [] {
        // Runs in the styles window's own event loop. The click below returns only when that
        // window closes, so without the close() here the test would wait for ever.
        QWidget *styles = QApplication::activeModalWidget();
        QVERIFY(styles);
        QCOMPARE(styles->objectName(), QStringLiteral("frmPrintStyles"));
        styles->close();
    });
    window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
}

void tst_ReportDialogs::stylesGridShowsNamesAndStoresNumbers()
{
    QVERIFY(dbMain()->execute(QStringLiteral("INSERT INTO PrintAttributes (Caption, PrintAttributes) VALUES ('Phone', 9)")));
    frmPrintStyles window(dbMain());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DataGrid *grid = window.grid();
    QCOMPARE(grid->objectName(), QStringLiteral("TDBGrid1"));
    GridModel *model = grid->model();
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Print Style"));
    // The stored 9 appears by name. Other checks here pair 1 with "Bold", 6 with "Italic
    // Underline" and 10 with "Italic Shaded".
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("Bold Shaded"));
    // The new value waits in the grid's row until commit() writes it.
    QVERIFY(grid->setCellValue(0, QStringLiteral("PrintAttributes"), 6));
    QVERIFY(grid->commit());
    // Asks the table itself, to show that the number was written and not the name.
    const DbRows rows = *dbMain()->query(QStringLiteral("SELECT PrintAttributes FROM PrintAttributes"));
    QCOMPARE(rows.first().integer(QStringLiteral("PrintAttributes")), 6);
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("Italic Underline"));
    // The name is on the screen.
    QTRY_VERIFY(ShownTextFault(grid->view()->viewport()).isEmpty());
}

void tst_ReportDialogs::stylesGridWritesOnlyTheRowItRead_data()
{
    QTest::addColumn<QString>("otherDesk"); // a second desk's statements while the row is edited
    QTest::addColumn<QString>("left");      // the styles the table keeps, "caption=number"
    // The new row takes the row number of the deleted one.
    QTest::newRow("deleted and another added") << "DELETE FROM PrintAttributes; INSERT INTO PrintAttributes "
                                                  "(Caption, PrintAttributes) VALUES ('Name', 2)"
                                               << "Name=2";
    QTest::newRow("style changed") << "UPDATE PrintAttributes SET PrintAttributes = 3"
                                   << "Phone=3";
    // The edit concerns the style alone, yet a caption changed by someone else must stop it too.
    QTest::newRow("caption changed") << "UPDATE PrintAttributes SET Caption = 'Fax'"
                                     << "Fax=9";
}

void tst_ReportDialogs::stylesGridWritesOnlyTheRowItRead()
{
    QFETCH(QString, otherDesk);
    QFETCH(QString, left);
    ScriptedPrompt prompt;
    QVERIFY(dbMain()->execute(QStringLiteral("INSERT INTO PrintAttributes (Caption, PrintAttributes) VALUES ('Phone', 9)")));
    frmPrintStyles window(dbMain());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DataGrid *grid = window.grid();
    // The grid has read the row and the edit has begun before the other desk writes; in the
    // opposite order there would be no conflict to find.
    QVERIFY(grid->setCellValue(0, QStringLiteral("PrintAttributes"), 6));
    // A second connection to the same database plays the other desk.
    std::unique_ptr<Database> other = m_dir->openMain();
    QVERIFY(other->execScript(otherDesk));
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("The row was changed or removed by another user."));
    // The commit must fail and tell the user, rather than overwrite the other desk's row or report
    // success with nothing written.
    QVERIFY(!grid->commit());
    const auto styles = [](Database &db) {
        QStringList rows;
        for (const DbRow &row : *db.query(QStringLiteral("SELECT * FROM PrintAttributes ORDER BY rowid")))
            rows.append(row.text(QStringLiteral("Caption")) + QLatin1Char('=') + row.text(QStringLiteral("PrintAttributes")));
        return rows.join(QLatin1Char(' '));
    };
    // The other desk's data stands: in the "style changed" case the table keeps Phone=3, not the 6
    // typed here.
    QCOMPARE(styles(*other), left);
    // The style typed stays: in its row where the row is still there, after the table's rows
    // as a new one where it is gone.
    const int pending = grid->model()->pendingRow();
    QVERIFY(pending >= 0);
    QCOMPARE(grid->model()->value(pending, QStringLiteral("PrintAttributes")).toInt(), 6);
    // Adding means the row read earlier has been deleted, so the typed style now waits in a new
    // row. The expected count is then 2, with Name=2 in row 0; in the other two cases it is 1.
    const bool gone = grid->model()->editState() == GridModel::EditState::Adding;
    QCOMPARE(grid->model()->storedRowCount(), gone ? 2 : 1);
    if (gone)
        QCOMPARE(grid->model()->value(0, QStringLiteral("Caption")).toString() + QLatin1Char('=')
                     + grid->model()->value(0, QStringLiteral("PrintAttributes")).toString(),
                 left);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
}

void tst_ReportDialogs::stylesRowIsKeptOnLeaving_data()
{
    QTest::addColumn<QString>("caption"); // typed in the new row
    QTest::addColumn<QString>("way");     // "frame" its frame's close, "away" a box taking the activation
    QTest::addColumn<bool>("whole");      // the row can be written

    // Two captions tried in two ways make four cases.
    for (const char *way : {"frame", "away"}) {
        QTest::addRow("a new caption, %s", way) << "Fax" << way << true;
        // Differs from the stored 'Phone' only in case and is still refused, so captions are
        // compared without regard to case.
        QTest::addRow("a caption taken, %s", way) << "phone" << way << false;
    }
}

// A row typed in the styles window opened from the print options: written as the window is
// left or closed; one that cannot be written is told once and kept with what was typed, the
// window open, until the user gives it up with Escape.
void tst_ReportDialogs::stylesRowIsKeptOnLeaving()
{
    QFETCH(QString, caption);
    QFETCH(QString, way);
    QFETCH(bool, whole);
    QVERIFY(dbMain()->execute(QStringLiteral("INSERT INTO PrintAttributes (Caption, PrintAttributes) VALUES ('Phone', 9)")));
    // Reads through a connection of its own, so it sees what was written and not what the grid
    // still holds.
    std::unique_ptr<Database> other = m_dir->openMain();
    const auto stored = [&] {
        QStringList rows;
        for (const DbRow &row : *other->query(QStringLiteral("SELECT * FROM PrintAttributes ORDER BY Caption")))
            rows.append(row.text(QStringLiteral("Caption")));
        return rows.join(QLatin1Char(' '));
    };
    const QString refusal = QStringLiteral("A row named \"Phone\" already exists.");
    ScriptedPrompt prompt;
    frmPrintOptions options;
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));

    QString after; // "open" or "closed", "kept" when the typed row waits, and what is stored
    bool closed = false;
    // Queued before the click that opens the styles window, and run inside that window's event
    // loop. It fills the variables checked after the click has returned.
    QTimer::singleShot(0, [&] {
        auto *styles = qobject_cast<frmPrintStyles *>(QApplication::activeModalWidget());
        if (!styles || !QTest::qWaitForWindowActive(styles))
            return;
        DataGrid *grid = styles->grid();
        const int line = grid->model()->newRowLine();
        if (!GridSteps::typeInto(grid, line, QStringLiteral("Caption"), caption))
            return;
        // A box taking the activation is asked first; the refusal comes under it.
        if (way == QLatin1String("away"))
            prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Elsewhere"));
        // A row that cannot be written raises one refusal whichever way the window is left.
        if (!whole)
            prompt.expectMessage(Prompt::AnswerOk, refusal);
        if (way == QLatin1String("away")) {
            Prompt::instance().message(QStringLiteral("Elsewhere"), Prompt::Ok);
        } else {
            styles->close();
        }
        // Lets work queued by the closing or the message finish before the grid is looked at.
        QCoreApplication::processEvents();
        // Kept means that the same line still waits to be written and holds exactly the text
        // typed, "phone" in small letters included.
        const bool kept = grid->model()->pendingRow() == line
                          && grid->model()->value(line, QStringLiteral("Caption")).toString() == caption;
        // Joins the three findings into one text, such as "open, kept Phone" or "closed Fax
        // Phone", so a failure shows them together.
        after = QStringLiteral("%1%2 %3").arg(styles->isVisible() ? "open" : "closed", kept ? ", kept" : "", stored());
        // Given up, the window goes.
        if (kept)
            QTest::keyClick(grid->view(), Qt::Key_Escape);
        styles->close();
        closed = !styles->isVisible();
    });
    // Does not return until the styles window has closed, so the variables the timer's function
    // refers to are still alive while it runs.
    options.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(closed);
    // A row that cannot be written keeps the window open in both ways. One that can is stored in
    // both ways, but only closing the frame closes the window.
    const QString expected = !whole                         ? QStringLiteral("open, kept Phone")
                             : way == QLatin1String("away") ? QStringLiteral("open Fax Phone")
                                                            : QStringLiteral("closed Fax Phone");
    QCOMPARE(after, expected);
    QCOMPARE(stored(), whole ? QStringLiteral("Fax Phone") : QStringLiteral("Phone"));
    // Counts the refusals over the whole test, so a second one at the final close would fail.
    QCOMPARE(prompt.texts().filter(refusal).size(), whole ? 0 : 1);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
}

void tst_ReportDialogs::gridPrintReadsTheSelectedRows()
{
    // The grid print takes what the grid shows: captions, widths, displayed texts, in the
    // order the rows were selected.
    QVERIFY(dbMain()->execute(QStringLiteral("INSERT INTO PrintAttributes (Caption, PrintAttributes) VALUES ('Phone', 1)")));
    QVERIFY(dbMain()->execute(QStringLiteral("INSERT INTO PrintAttributes (Caption, PrintAttributes) VALUES ('Name', 10)")));
    frmPrintStyles window(dbMain());
    DataGrid *grid = window.grid();
    grid->setCaption(QStringLiteral("Styles"));
    // Row 1 is chosen before row 0, so "Name" has to come out ahead of "Phone", against their
    // order in the grid.
    grid->selectRows({1, 0});
    const GridPrintSource source = DataGridPrintSource(*grid);
    QCOMPARE(source.caption, QStringLiteral("Styles"));
    QCOMPARE(source.columns.size(), 2);
    QCOMPARE(source.columns.at(1).caption, QStringLiteral("Print Style"));
    // The print source measures in twips and the view in pixels: a column of 100 pixels is given
    // as 1500.
    QCOMPARE(source.columns.at(0).width, double(grid->view()->columnWidth(0) * 15));
    QCOMPARE(source.selectedRows.size(), 2);
    // The texts are those displayed, "Italic Shaded" and not the stored 10.
    QCOMPARE(source.selectedRows.at(0), (QStringList{QStringLiteral("Name"), QStringLiteral("Italic Shaded")}));
    QCOMPARE(source.selectedRows.at(1), (QStringList{QStringLiteral("Phone"), QStringLiteral("Bold")}));
}

void tst_ReportDialogs::printerControlBeginsTheJob_data()
{
    QTest::addColumn<int>("destination");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("drawsToPreview");
    QTest::addColumn<bool>("noPageCheck");
    QTest::addColumn<bool>("fontTaken");
    QTest::newRow("printer") << 0 << false << false << false << true;
    // The preview flag sends a printer job to the preview but keeps its page check, unlike
    // destination 1 in the next row.
    QTest::newRow("printer, previewed") << 0 << true << true << false << true;
    // Destination 1 draws to the preview even with the control's preview flag off.
    QTest::newRow("preview") << 1 << false << true << true << true;
    // Destination 3 does not take the font chosen in the control.
    QTest::newRow("text file: printer left alone") << 3 << false << false << true << false;
}

void tst_ReportDialogs::printerControlBeginsTheJob()
{
    QFETCH(int, destination);
    QFETCH(bool, preview);
    QFETCH(bool, drawsToPreview);
    QFETCH(bool, noPageCheck);
    QFETCH(bool, fontTaken);
    PrinterControl control;
    // With no printers listed the control has none to pass on, so the name set on the printer
    // below must survive.
    control.setPrinters({});
    control.setDestination(destination);
    control.setPreview(preview);
    // The size of 20 differs from the printer's 10 on purpose, to show that the face is taken over
    // without the size.
    control.setPrintFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    // A printer of the test's own leaves the shared current one untouched.
    ReportPrinter printer;
    printer.setPrinterName(ReportPrinter::pdfFileName());
    ReportJob job(&printer);
    BeginJobFromPrinterControl(control, job);
    QCOMPARE(job.outputMode(), destination);
    QCOMPARE(job.previewFlag(), drawsToPreview);
    QCOMPARE(job.noPageCheck(), noPageCheck);
    // Compares two yes-or-no values, so the text file row also proves that the face was not taken.
    QCOMPARE(printer.font().family() == QStringLiteral("DejaVu Serif"), fontTaken);
    QCOMPARE(printer.font().pointSize(), 10);                      // the face name only
    QCOMPARE(printer.printerName(), ReportPrinter::pdfFileName()); // no installed printer of that name
}

void tst_ReportDialogs::composeShowsTheMessageAndChecksAddresses()
{
    ScriptedPrompt prompt;
    // The three refusals are queued in the order the clicks on Send raise them: no recipient, a
    // malformed address, then a domain with a letter outside ASCII.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Enter at least one recipient."));
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("is not valid"));
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("\"lee@exämple.org\" cannot be used: a mail address may hold only ASCII"));
    frmMailCompose window(MailDraft{{}, QString(), QStringLiteral("\tName\tSmith\r\n")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *to = window.findChild<QLineEdit *>(QStringLiteral("txtTo"));
    auto *send = window.findChild<QPushButton *>(QStringLiteral("cmdSend"));
    QTRY_VERIFY(ShownTextFault(window.findChild<QPlainTextEdit *>(QStringLiteral("txtMessage"))->viewport()).isEmpty());
    send->click();
    // A refused message leaves the window open so that the address can be corrected.
    QVERIFY(window.isVisible());
    to->setText(QStringLiteral("Ann <not an address>"));
    send->click();
    QVERIFY(window.isVisible());
    to->setText(QStringLiteral("\"Lee, C\" <lee@exämple.org>"));
    send->click();
    QVERIFY(window.isVisible());
    // The comma inside the quoted name must not split the list, which gives three recipients and
    // not four. The middle one is a bare address without a name.
    to->setText(QStringLiteral("Ann Smith <ann@example.org>, bob@example.org, \"Lee, C\" <lee@example.org>"));
    window.findChild<QLineEdit *>(QStringLiteral("txtSubject"))->setText(QStringLiteral("Rooms"));
    send->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    const MailDraft draft = window.draft();
    QCOMPARE(draft.recipients.size(), 3);
    QCOMPARE(draft.recipients.at(0).Name, QStringLiteral("Ann Smith"));
    QCOMPARE(draft.recipients.at(2).Name, QStringLiteral("Lee, C"));
    QCOMPARE(draft.recipients.at(2).Address, QStringLiteral("lee@example.org"));
    QCOMPARE(draft.subject, QStringLiteral("Rooms"));
    // The draft comes back with its tabs intact, but the line end "\r\n" passed in has become
    // "\n".
    QCOMPARE(draft.body, QStringLiteral("\tName\tSmith\n"));
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
}

void tst_ReportDialogs::progressCancelStopsTheJob()
{
    QtJobProgress progress;
    // The first report creates the window that is fetched below.
    progress.showProgress(QStringLiteral("Printing page 1 of 300"), 0, 300);
    QVERIFY(!progress.stopRequested());
    QProgressDialog *window = progress.window();
    QVERIFY(window);
    QCOMPARE(window->objectName(), QStringLiteral("frmJobProgress"));
    // Shown directly, since a QProgressDialog normally waits a while before it appears by itself.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    progress.showProgress(QStringLiteral("Printing page 2 of 300"), 1, 300);
    // A further report must not count as a request to stop.
    QVERIFY(!progress.stopRequested());
    QTRY_VERIFY(ShownTextFault(window->findChild<QLabel *>()).isEmpty());
    window->findChild<QPushButton *>()->click(); // Cancel
    // The request has to outlast the next report, or a job that reports a page before it asks
    // would miss the Cancel.
    progress.showProgress(QStringLiteral("Printing page 3 of 300"), 2, 300);
    QVERIFY(progress.stopRequested());
    progress.finish();
    // After finish() there is no progress window, so the pointer fetched earlier must not be used
    // again.
    QVERIFY(!progress.window());
}

void tst_ReportDialogs::saveDialogFilter()
{
    // The part before the bar is kept because its brackets already hold the pattern in the form
    // Qt's file dialogs read; the pattern after the bar is dropped.
    QCOMPARE(QtFileChooser::dialogFilter(QStringLiteral("Text file (*.txt)|*.txt")), QStringLiteral("Text file (*.txt)"));
    QCOMPARE(QtFileChooser::dialogFilter(QStringLiteral("HTML File (*.htm)|*.htm")), QStringLiteral("HTML File (*.htm)"));
}

QTEST_MAIN(tst_ReportDialogs)
#include "tst_reportdialogs.moc"
