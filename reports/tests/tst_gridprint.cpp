#include "GridPrint.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "ReportTestSupport.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Printing a grid's selected rows: the questions first, the landscape turn and the scaling
// of wide grids, a header printed once, cells cut to their columns.
class tst_GridPrint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusalPrintsNothing_data();
    void refusalPrintsNothing();
    void wideGridTurnsLandscapeAndFits();
    void clippedCellKeepsToItsColumn_data();
    void clippedCellKeepsToItsColumn();

private:
    static QString pdfText(const QString &path, bool layout = false);
    GridPrintSource grid(int rows, int columns, double width) const;

    std::unique_ptr<TestDataDir> m_dir;
    ReportPrinter m_printer;
};

void tst_GridPrint::init()
{
    ResetSettingsCaches();
    m_dir = std::make_unique<TestDataDir>(TestDataDir::Empty);
    // A grid print leaves its orientation and font on the printer it used, so each run starts from
    // a new one.
    m_printer = ReportPrinter();
    // With this name printsToPdf() is true whatever printers the machine has, so print() asks the
    // chooser for a path.
    m_printer.setPrinterName(ReportPrinter::pdfFileName());
}

void tst_GridPrint::cleanup()
{
    // Dropped here so the old folder object is gone before init() constructs the next; the
    // assignment there would build the new one first.
    m_dir.reset();
}

// The "-" sends the text to standard output. A tool that cannot start gives an empty string, not
// an error, so the caller looks for it first.
QString tst_GridPrint::pdfText(const QString &path, bool layout)
{
    QProcess process;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    process.start(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each cell names its place, counted from 0: grid(2, 3, 1000) ends with "r1c2". All columns get
// the same width, in twips.
GridPrintSource tst_GridPrint::grid(int rows, int columns, double width) const
{
    GridPrintSource source;
    source.caption = QStringLiteral("Wait List");
    source.font = QFont(QStringLiteral("Sans Serif"), 9);
    for (int c = 0; c < columns; ++c)
        source.columns.append({QStringLiteral("Col%1").arg(c), width});
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << QStringLiteral("r%1c%2").arg(r).arg(c);
        source.selectedRows << cells;
    }
    return source;
}

// Nothing selected gets the hint, a No to the question ends it: nothing is printed and no
// file is asked for.
void tst_GridPrint::refusalPrintsNothing_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("ending");
    QTest::newRow("nothing selected shows the hint")
        << 0 << int(Prompt::AnswerOk) << "No rows selected for Printing.\r\nSelect rows by clicking" << int(Prompt::Ok)
        << "Select all rows by clicking on the grid caption.";
    QTest::newRow("answering No") << 2 << int(Prompt::AnswerNo) << "Print 2 Rows?" << int(Prompt::YesNo)
                                  << "Print 2 Rows?";
}

void tst_GridPrint::refusalPrintsNothing()
{
    QFETCH(int, rows);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(int, buttons);
    QFETCH(QString, ending);
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::Answer(answer), question);
    ScriptedChooser chooser;
    ReportJob job(&m_printer);
    QVERIFY(!GridPrint::PrintGridRows(grid(rows, 3, 1000), job));
    QVERIFY(prompt.problems().isEmpty());
    QCOMPARE(int(prompt.records().first().buttons), buttons);
    QVERIFY(prompt.records().first().text.endsWith(ending));
    // With no answer queued the dialog would cancel by itself, so only the empty list shows that
    // it was never asked for.
    QVERIFY(chooser.captions.isEmpty());
    QCOMPARE(m_printer.orientation(), QPageLayout::Portrait);
}

// Twelve columns of 2160 twips make 25920. A Letter sheet on its side is 15840 wide, 15120 inside
// the PDF margins, so turning it is not enough: the columns must also shrink to about 0.58 of
// their width or less.
void tst_GridPrint::wideGridTurnsLandscapeAndFits()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Print 120 Rows?"));
    ScriptedChooser chooser;
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("grid.pdf"));
    chooser.answers << path;
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::HtmlFile); // an earlier report's choice does not matter
    // 12 columns of 1.5 inches: wider than the portrait sheet and the landscape page.
    QVERIFY(GridPrint::PrintGridRows(grid(120, 12, 2160), job));
    QVERIFY(prompt.problems().isEmpty());
    QCOMPARE(m_printer.orientation(), QPageLayout::Landscape);
    // The 9 points come from grid(); a new printer starts with 10.
    QCOMPARE(m_printer.font().pointSize(), 9);
    QCOMPARE(job.outputMode(), int(ReportJob::Printer));
    const QString text = pdfText(path);
    // pdftotext ends each page with a form feed, so the empty piece after the last one is skipped.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QVERIFY(pages.size() >= 2);
    QCOMPARE(text.count(QStringLiteral("Col11")), 1); // the header once, on the first page
    QVERIFY(pages.first().contains(QStringLiteral("Wait List")));
    // The last column of every row is on the page, scaled in with the others.
    for (int r = 0; r < 120; ++r)
        QVERIFY2(text.contains(QStringLiteral("r%1c11").arg(r)), qPrintable(QString::number(r)));
    // pdfinfo gives the page size in points: 11 by 8.5 inches at 72 each is 792 x 612.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("792 x 612")));
}

void tst_GridPrint::clippedCellKeepsToItsColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("printed");
    QTest::newRow("fits") << "Smith" << 3000.0 << "Smith";
    QTest::newRow("line break keeps the first line") << "Room 12\r\nsecond" << 3000.0 << "Room 12";
    QTest::newRow("narrower than a character") << "Smith" << 1.0 << "";
    QTest::newRow("zero width") << "Smith" << 0.0 << "";
}

void tst_GridPrint::clippedCellKeepsToItsColumn()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QString, printed);
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    PageRecorder *target = job.target();
    // A start away from zero shows that the cell moves the position relative to where it stood.
    target->setCurrentX(500);
    target->setCurrentY(700);
    GridPrint::PrintClippedCell(job, text, width);
    QString drawn;
    // Joined over all operations, so a cell that records none compares as empty text.
    for (const PageOp &op : target->pages().constLast().ops)
        drawn += op.text;
    QCOMPARE(drawn, printed);
    // The position moves by the column's width, not the text's: "Smith" in 3000 ends at 3500, and
    // a zero width stays at 500.
    QCOMPARE(target->currentX(), 500 + width);
    QCOMPARE(target->currentY(), 700.0);
    // A long cell is cut so that it ends inside its column.
    GridPrint::PrintClippedCell(job, QString(200, QLatin1Char('M')), 1000);
    const PageOp &last = target->pages().constLast().ops.constLast();
    // Together the two checks demand the longest cut that fits: one more M would pass the column's
    // edge.
    QVERIFY(target->textWidth(last.text) <= 1000);
    QVERIFY(target->textWidth(last.text + QLatin1Char('M')) > 1000);
}

QTEST_MAIN(tst_GridPrint)
#include "tst_gridprint.moc"
