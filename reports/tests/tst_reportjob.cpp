#include "AtomicFile.h"
#include "ChildProcess.h"
#include "Database.h"
#include "ExInits.h"
#include "MailText.h"
#include "PagePainter.h"
#include "PageRecorder.h"
#include "PrintStyles.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "ReportTestSupport.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The report output's jobs: destinations, the text and HTML they build, saving, the recorded
// drawing of rows, paging and page numbers, the preview's page limit and the PDF file.
class tst_ReportJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void outputModeChoosesDestination_data();
    void outputModeChoosesDestination();
    void textOutputIsExact();
    void mailTextIsTheSameTextHandedToTheSender();
    void aSecondJobLeavesTheSharedOneAlone();
    void htmlOutputIsExact();
    void htmlWithoutWrapperFilesHoldsOnlyTheReport();
    void savePathTakesTheFilterExtension_data();
    void savePathTakesTheFilterExtension();
    void emptyTextJobSavesAnEmptyFile();
    void cancelledSaveWritesNothingAndSaysNothing();
    void failedSaveIsReported();
    void styledRowRecordsItsOperations();
    void leaderLinesEndAtTheValueColumn();
    void subHeadingSpacing();
    void ruleWidthOnPrinterAndPreview_data();
    void ruleWidthOnPrinterAndPreview();
    void headingTitleIsHalfAgainAsLarge();
    void fifthCellStaysInsideTheRightEdge_data();
    void fifthCellStaysInsideTheRightEdge();
    void leaderAndStyleDrawTheirBoxes_data();
    void leaderAndStyleDrawTheirBoxes();
    void printStylesMatchCaptionsExactly();
    void pageBreaksNumberEveryPageButTheLast();
    void previewPagesWithoutPageChecks();
    void previewStopsAt255Pages();
    void previewFlagAndDestinationAgree();
    void longWordIsBrokenAndLongNotesAreKept();
    void headingInTopTenthStaysOnThePage();
    void pdfHoldsPagesAndNumbers();
    void cancelledPdfLeavesNoFile();
    void aTextDrawnAgainLooksTheSame_data();
    void aTextDrawnAgainLooksTheSame();
    void keptGlyphsAreBoundedBySize();
    void pdfTakesTheAccessOfTheFileItReplaces_data();
    void pdfTakesTheAccessOfTheFileItReplaces();
    void leftPdfTemporaryIsRemovedByTheNextPdf_data();
    void leftPdfTemporaryIsRemovedByTheNextPdf();
    void pdfIsNeverPaintedThroughALinkPutAtItsTemporary();

private:
    QString dataPath(const QString &name) const { return QDir(m_dir->dataDir()).filePath(name); }
    static QString readFile(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    void runFixedSequence(ReportJob &job);

    std::unique_ptr<TestDataDir> m_dir;
    ReportPrinter m_printer;
};

void tst_ReportJob::init()
{
    ResetSettingsCaches();
    m_dir = std::make_unique<TestDataDir>();
    QVERIFY(m_dir->isValid());
    SetMainDatabase(m_dir->openMain());
    m_printer = ReportPrinter();
    m_printer.setPrinterName(ReportPrinter::pdfFileName());
}

void tst_ReportJob::cleanup()
{
    SetMainDatabase(nullptr);
    m_dir.reset();
}

void tst_ReportJob::outputModeChoosesDestination_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("outputMode");
    QTest::addColumn<bool>("preview");
    QTest::newRow("printer") << 0 << 0 << false;
    QTest::newRow("preview") << 1 << 1 << true;
    QTest::newRow("mail") << 2 << 2 << false;
    QTest::newRow("text") << 3 << 3 << false;
    QTest::newRow("html") << 4 << 4 << false;
    QTest::newRow("unknown 7 is the printer") << 7 << 0 << false;
    QTest::newRow("negative is the printer") << -1 << 0 << false;
}

void tst_ReportJob::outputModeChoosesDestination()
{
    QFETCH(int, mode);
    QFETCH(int, outputMode);
    QFETCH(bool, preview);
    ReportJob job(&m_printer);
    job.SetPreview(!preview);
    job.SetOutputMode(mode);
    QCOMPARE(job.outputMode(), outputMode);
    QCOMPARE(job.previewFlag(), preview);
}

// The same calls in every text destination; only HTML adds tags.
void tst_ReportJob::runFixedSequence(ReportJob &job)
{
    job.PrintHeading(QStringLiteral("Brief Report"), QStringLiteral("All Locations"), QStringLiteral("Monday"));
    job.PrintTableRow(QStringLiteral("Name"), QStringLiteral("Smith & <Jones>"));
    QString empty;
    job.PrintTableRow(QStringLiteral("Phone"), empty);
    QCOMPARE(empty, QStringLiteral(" "));
    job.PrintTableRowPair(QStringLiteral("Start"), QStringLiteral("9:00"), QStringLiteral("End"), QStringLiteral("\"late\""));
    job.PrintWideTableRow(QStringLiteral("Notes"), QStringLiteral("wide"));
    job.PrintColumnRow(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"));
    job.PrintSubHeading(QStringLiteral("Section"));
    job.PrintParagraph(QStringLiteral("A paragraph."));
    job.PrintParagraph(QString());
    job.PrintListRow(QString(), QStringLiteral("b"), QString(), QStringLiteral("d"), QStringLiteral("e"));
    job.PrintRule(5, 20, 20);
    job.PrintListRow(QStringLiteral("last"));
}

void tst_ReportJob::textOutputIsExact()
{
    ScriptedChooser chooser;
    chooser.answers << dataPath(QStringLiteral("report"));
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::TextFile);
    job.BeginPrintJob();
    runFixedSequence(job);
    QVERIFY(job.EndPrintJob().isDone());

    const QString rule = QString(50, QLatin1Char('-')) + QStringLiteral("\r\n");
    const QString expected = rule + rule + QStringLiteral("Brief Report\tAll Locations\r\nMonday\r\n") + rule + rule
                             + QStringLiteral("\tName\tSmith & <Jones>\r\n"
                                              "\tPhone\t \r\n"
                                              "\tStart\t9:00\tEnd\t\"late\"\r\n"
                                              "\tNotes\twide\r\n"
                                              "\ta\tb\tc\td\r\n")
                             + rule
                             + QStringLiteral("Section\r\n"
                                              "A paragraph.\r\n"
                                              "\t\tb\t\td\te\r\n")
                             + rule + QStringLiteral("\tlast\t\t\t\t\r\n") + QStringLiteral("\r\n");
    QCOMPARE(readFile(dataPath(QStringLiteral("report.txt"))), expected);
    QCOMPARE(chooser.captions, QStringList{QStringLiteral("Save File As")});
    QCOMPARE(chooser.filters, QStringList{QStringLiteral("Text file (*.txt)|*.txt")});
    QCOMPARE(chooser.folders, QStringList{DataDirectory()});
}

void tst_ReportJob::mailTextIsTheSameTextHandedToTheSender()
{
    // The outbox receives the mail; its body is the text a text file would hold.
    const QString outbox = dataPath(QStringLiteral("outbox"));
    QVERIFY(QDir().mkpath(outbox));
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("Outbox"), outbox).isDone());
    QVERIFY(WriteDkrIni(QStringLiteral("Mail"), QStringLiteral("From"), QStringLiteral("desk@example.org")).isDone());
    MailText mail;
    mail.SendWithoutDialog = true;
    mail.AddRecipient(QStringLiteral("a@example.org"), QStringLiteral("A"));
    ReportJob job(&m_printer, &mail);
    job.SetOutputMode(ReportJob::MailTextMode);
    job.BeginPrintJob();
    job.PrintTableRow(QStringLiteral("Name"), QStringLiteral("Smith"));
    QVERIFY(job.EndPrintJob().isDone());
    const QStringList files = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile file(QDir(outbox).filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray eml = file.readAll();
    const QByteArray body = eml.mid(eml.indexOf("\r\n\r\n") + 4);
    QCOMPARE(QByteArray::fromBase64(body), QByteArray("\tName\tSmith\r\n"));
    QVERIFY(mail.Recipients.isEmpty());
    QVERIFY(mail.MessageText.isEmpty());
}

void tst_ReportJob::aSecondJobLeavesTheSharedOneAlone()
{
    // The reports share the program's job; a job of its own (the report-file runner's) begun
    // and ended in the middle changes nothing of it.
    ScriptedChooser chooser;
    chooser.answers << dataPath(QStringLiteral("other.htm")) << dataPath(QStringLiteral("shared.txt"));
    ReportJob &shared = ReportJob::defaultJob();
    shared.SetOutputMode(ReportJob::TextFile);
    shared.BeginPrintJob();
    shared.PrintTableRow(QStringLiteral("First"), QStringLiteral("1"));
    {
        ReportJob other(&m_printer);
        other.SetOutputMode(ReportJob::HtmlFile);
        other.BeginPrintJob();
        other.PrintParagraph(QStringLiteral("other"));
        QVERIFY(other.EndPrintJob().isDone());
    }
    shared.PrintTableRow(QStringLiteral("Second"), QStringLiteral("2"));
    QVERIFY(shared.EndPrintJob().isDone());
    QCOMPARE(readFile(dataPath(QStringLiteral("shared.txt"))), QStringLiteral("\tFirst\t1\r\n\tSecond\t2\r\n\r\n"));
    QCOMPARE(readFile(dataPath(QStringLiteral("other.htm"))), QStringLiteral("<p>other</p>\r\n"));
    shared.SetOutputMode(ReportJob::Printer);
}

void tst_ReportJob::htmlOutputIsExact()
{
    // The wrapper files are found without regard to case and inserted as they are.
    QVERIFY(m_dir->writeDataFile(QStringLiteral("HTMLPRE.TXT"), "<html><body class=\"x&y\">"));
    QVERIFY(m_dir->writeDataFile(QStringLiteral("htmlpost.txt"), "</body></html>"));
    ScriptedChooser chooser;
    chooser.answers << dataPath(QStringLiteral("report.htm"));
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::HtmlFile);
    job.BeginPrintJob();
    runFixedSequence(job);
    QVERIFY(job.EndPrintJob().isDone());

    const QString expected = QStringLiteral(
        "<html><body class=\"x&y\">"
        "<hr><H1>Brief Report:  All Locations</H1><BR><H2>Monday</H2><BR><hr>"
        "<table><tr><th>Name</th><td>Smith &amp; &lt;Jones&gt;</td></tr>"
        "<tr><th>Phone</th><td> </td></tr>"
        "<tr><th>Start</th><td>9:00</td><th>End</th><td>&quot;late&quot;</td></tr>"
        "<tr><th colspan=\"2\">Notes</th><td colspan=\"2\">wide</td></tr>"
        "<tr><td>a</td><td>b</td><td>c</td><td>d</td></tr></table>"
        "<hr><strong><em>Section</strong></em><br>"
        "<p>A paragraph.</p>"
        "<table><tr><td></td><td>b</td><td></td><td>d</td><td>e</td></tr></table>"
        "<hr>"
        "<table><tr><td>last</td><td></td><td></td><td></td><td></td></tr></table>"
        "</body></html>\r\n");
    QCOMPARE(readFile(dataPath(QStringLiteral("report.htm"))), expected);
    QCOMPARE(chooser.filters, QStringList{QStringLiteral("HTML File (*.htm)|*.htm")});
}

void tst_ReportJob::htmlWithoutWrapperFilesHoldsOnlyTheReport()
{
    ScriptedChooser chooser;
    chooser.answers << dataPath(QStringLiteral("plain.htm"));
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::HtmlFile);
    job.BeginPrintJob();
    job.PrintParagraph(QStringLiteral("x"));
    QVERIFY(job.EndPrintJob().isDone());
    QCOMPARE(readFile(dataPath(QStringLiteral("plain.htm"))), QStringLiteral("<p>x</p>\r\n"));
}

void tst_ReportJob::savePathTakesTheFilterExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "report"
                                  << "report.txt";
    QTest::newRow("upper-case extension") << "report.TXT"
                                          << "report.TXT.txt";
    QTest::newRow("as typed") << "report.txt"
                              << "report.txt";
}

void tst_ReportJob::savePathTakesTheFilterExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(FileChooser::withFilterExtension(typed, QStringLiteral("Text file (*.txt)|*.txt")), saved);
}

void tst_ReportJob::emptyTextJobSavesAnEmptyFile()
{
    ScriptedChooser chooser;
    chooser.answers << dataPath(QStringLiteral("empty.txt"));
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::TextFile);
    job.BeginPrintJob();
    QVERIFY(job.EndPrintJob().isDone());
    QVERIFY(QFile::exists(dataPath(QStringLiteral("empty.txt"))));
    QCOMPARE(QFileInfo(dataPath(QStringLiteral("empty.txt"))).size(), 0);
}

void tst_ReportJob::cancelledSaveWritesNothingAndSaysNothing()
{
    ScriptedPrompt prompt; // any message would fail the test
    ScriptedChooser chooser;
    chooser.answers << std::nullopt;
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::HtmlFile);
    job.BeginPrintJob();
    job.PrintParagraph(QStringLiteral("x"));
    const Outcome outcome = job.EndPrintJob();
    QVERIFY(outcome.isRefused());
    QVERIFY(prompt.problems().isEmpty());
    QVERIFY(prompt.records().isEmpty());
    QCOMPARE(QDir(m_dir->dataDir()).entryList({QStringLiteral("*.htm")}, QDir::Files).size(), 0);
}

void tst_ReportJob::failedSaveIsReported()
{
    // A folder that does not exist: the error box names the job's end; Retry asks again.
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("End Job"));
    prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("End Job"));
    ScriptedChooser chooser;
    chooser.answers << dataPath(QStringLiteral("missing/report.txt")) << dataPath(QStringLiteral("missing/again.txt"));
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::TextFile);
    job.BeginPrintJob();
    job.PrintParagraph(QStringLiteral("x"));
    QVERIFY(job.EndPrintJob().isFailed());
    QCOMPARE(chooser.captions.size(), 2);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    QVERIFY(prompt.records().at(0).text.contains(QStringLiteral("Printing")));
}

void tst_ReportJob::styledRowRecordsItsOperations()
{
    // Style 8 on the printer: a grey box 20 twips left of and above the value, 40 wider
    // than the value, 25 taller than the label; the label bold, the value over the box.
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    PageRecorder *target = job.target();
    QVERIFY(target);
    target->setCurrentY(1000);
    const double labelHeight = target->textHeight(QStringLiteral("Cost"));
    const double valueWidth = target->textWidth(QStringLiteral("12.00"));
    job.PrintTableRow(QStringLiteral("Cost"), QStringLiteral("12.00"), 8 | 1);
    const QList<PageOp> &ops = target->pages().constLast().ops;
    QCOMPARE(ops.size(), 3);
    QCOMPARE(ops.at(0).kind, PageOp::Text);
    QCOMPARE(ops.at(0).text, QStringLiteral("Cost"));
    QCOMPARE(ops.at(0).x, job.columnX(1));
    QCOMPARE(ops.at(0).y, 1000.0);
    QVERIFY(ops.at(0).font.bold());
    QCOMPARE(ops.at(1).kind, PageOp::Box);
    QCOMPARE(ops.at(1).x, job.columnX(2) - 20);
    QCOMPARE(ops.at(1).y, 1000.0 - 20);
    QVERIFY(ops.at(1).filled);
    QCOMPARE(ops.at(1).fill, QColor(192, 192, 192));
    QCOMPARE(ops.at(1).h, labelHeight + 25);
    QVERIFY(ops.at(1).w >= valueWidth + 40); // measured in bold
    QCOMPARE(ops.at(2).kind, PageOp::Text);
    QCOMPARE(ops.at(2).text, QStringLiteral("12.00"));
    QCOMPARE(ops.at(2).x, job.columnX(2));
    QVERIFY(ops.at(2).font.bold());
    QVERIFY(!ops.at(2).font.italic());
    // The print position moved one line and 15 pixels down; the font is back to plain.
    QCOMPARE(target->currentY(), 1000 + labelHeight + 15 * target->geometry().pixelTwips);
    QVERIFY(!target->bold());
    QCOMPARE(job.columnX(1), std::nearbyint(0.2 * target->geometry().width));
    QCOMPARE(job.columnX(4), 4 * job.columnX(1));
    job.EndPrintJob(); // no chooser: the PDF is cancelled silently
}

void tst_ReportJob::leaderLinesEndAtTheValueColumn()
{
    QVERIFY(PrintStyles::saveLeaderStyle(PrintStyles::LeaderLines).isDone());
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Preview);
    KeptPreview preview;
    job.BeginPrintJob();
    QCOMPARE(job.leaderStyle(), int(PrintStyles::LeaderLines));
    job.PrintTableRow(QStringLiteral("Label"), QStringLiteral("Value"), 0);
    const QList<PageOp> &ops = job.target()->pages().constLast().ops;
    QCOMPARE(ops.size(), 3);
    QCOMPARE(ops.at(1).kind, PageOp::Line);
    QCOMPARE(ops.at(1).x + ops.at(1).w, job.columnX(2));
    QVERIFY(ops.at(1).x > job.columnX(1));
    job.EndPrintJob();
    QCOMPARE(preview.documents.size(), 1);
}

void tst_ReportJob::subHeadingSpacing()
{
    // A rule 5 pixels wide, 60 pixels below the print position, from x to the right edge;
    // the text 15 pixels below the rule, bold and italic; 40 pixels under the text.
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    PageRecorder *target = job.target();
    QVERIFY(target);
    const PageGeometry page = target->geometry();
    const double px = page.pixelTwips;
    target->setCurrentY(1000);
    job.PrintSubHeading(QStringLiteral("Costs"), 700);
    const QList<PageOp> &ops = target->pages().constLast().ops;
    QCOMPARE(ops.size(), 2);
    QCOMPARE(ops.at(0).kind, PageOp::Line);
    QCOMPARE(ops.at(0).x, 700.0);
    QCOMPARE(ops.at(0).y, 1000 + 60 * px);
    QCOMPARE(ops.at(0).x + ops.at(0).w, page.scaleWidth);
    QCOMPARE(ops.at(0).h, 0.0);
    QCOMPARE(ops.at(0).pen, 5 * page.penPixelTwips);
    QCOMPARE(ops.at(1).kind, PageOp::Text);
    QCOMPARE(ops.at(1).text, QStringLiteral("Costs"));
    QCOMPARE(ops.at(1).x, 700.0);
    QCOMPARE(ops.at(1).y, 1000 + 75 * px);
    QVERIFY(ops.at(1).font.bold());
    QVERIFY(ops.at(1).font.italic());
    QCOMPARE(target->currentY(), 1000 + 75 * px + target->textHeight(QStringLiteral("Costs")) + 40 * px);
    QVERIFY(!target->bold());
    QVERIFY(!target->italic());
    job.EndPrintJob();
}

void tst_ReportJob::ruleWidthOnPrinterAndPreview_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("drawn");
    QTest::newRow("printer, light") << false << 5 << 5;
    QTest::newRow("printer, heavy") << false << 10 << 10;
    QTest::newRow("preview, light") << true << 5 << 1;
    QTest::newRow("preview, heavy") << true << 10 << 2;
    QTest::newRow("preview, rounded") << true << 13 << 3;
}

// The preview draws a rule a fifth as wide as the printer does, rounded.
void tst_ReportJob::ruleWidthOnPrinterAndPreview()
{
    QFETCH(bool, preview);
    QFETCH(int, width);
    QFETCH(int, drawn);
    ReportJob job(&m_printer);
    job.SetOutputMode(preview ? ReportJob::Preview : ReportJob::Printer);
    KeptPreview kept;
    job.BeginPrintJob();
    job.target()->setCurrentY(1000);
    job.PrintRule(width, 0, 0);
    const QList<PageOp> &ops = job.target()->pages().constLast().ops;
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops.first().pen, drawn * job.target()->geometry().penPixelTwips);
    job.EndPrintJob();
}

// The title is bold italic at one and a half times the size of the text; the subtitle on its
// line stays bold at that size, the date line is back to plain text.
void tst_ReportJob::headingTitleIsHalfAgainAsLarge()
{
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    PageRecorder *target = job.target();
    const double size = std::nearbyint(target->fontSize());
    job.PrintHeading(QStringLiteral("Title"), QStringLiteral("Subtitle"), QStringLiteral("Date line"));
    const QList<PageOp> &ops = target->pages().constLast().ops;
    const auto text = [&](const QString &wanted) -> const PageOp * {
        for (const PageOp &op : ops) {
            if (op.kind == PageOp::Text && op.text == wanted)
                return &op;
        }
        return nullptr;
    };
    const PageOp *title = text(QStringLiteral("Title"));
    const PageOp *subtitle = text(QStringLiteral("Subtitle"));
    const PageOp *date = text(QStringLiteral("Date line"));
    QVERIFY(title && subtitle && date);
    QCOMPARE(title->font.pointSizeF(), size * 1.5);
    QVERIFY(title->font.bold() && title->font.italic());
    QCOMPARE(subtitle->font.pointSizeF(), size * 1.5);
    QVERIFY(subtitle->font.bold() && !subtitle->font.italic());
    QCOMPARE(subtitle->y, title->y);
    QCOMPARE(date->font.pointSizeF(), size);
    QVERIFY(!date->font.bold() && !date->font.italic());
    QCOMPARE(target->fontSize(), size);
    job.EndPrintJob();
}

void tst_ReportJob::fifthCellStaysInsideTheRightEdge_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("clamped");
    QTest::newRow("fits") << QStringLiteral("12") << false;
    QTest::newRow("too wide") << QString(120, QLatin1Char('W')) << true;
}

// The fifth cell starts at the fourth column; one wider than the room left there ends at the
// right edge instead.
void tst_ReportJob::fifthCellStaysInsideTheRightEdge()
{
    QFETCH(QString, cell);
    QFETCH(bool, clamped);
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    PageRecorder *target = job.target();
    const double right = target->geometry().scaleWidth;
    job.PrintListRow(QString(), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), cell);
    const QList<PageOp> &ops = target->pages().constLast().ops;
    QCOMPARE(ops.size(), 4);
    QCOMPARE(ops.at(3).text, cell);
    const double width = target->textWidth(cell);
    QCOMPARE(width > right - job.columnX(4), clamped);
    QCOMPARE(ops.at(3).x, clamped ? right - width : job.columnX(4));
    job.EndPrintJob();
}

void tst_ReportJob::leaderAndStyleDrawTheirBoxes_data()
{
    // T text, L line, B+ filled box, B- box without fill.
    QTest::addColumn<int>("leader");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("afterShadedRow");
    QTest::addColumn<QString>("ops");
    QTest::newRow("plain") << 0 << 0 << false << "T T";
    QTest::newRow("shaded") << 0 << 8 << false << "T B+ T";
    QTest::newRow("boxes") << 1 << 0 << false << "B- T B- T";
    QTest::newRow("boxes, shaded") << 1 << 8 << false << "B- T B+ T";
    QTest::newRow("lines") << 2 << 0 << false << "T L T";
    QTest::newRow("lines, shaded") << 2 << 8 << false << "T L B+ T";
    // The fill stays on the page after a shaded row: the next label box is filled too.
    QTest::newRow("boxes after a shaded row") << 1 << 0 << true << "B+ T B- T";
}

void tst_ReportJob::leaderAndStyleDrawTheirBoxes()
{
    QFETCH(int, leader);
    QFETCH(int, style);
    QFETCH(bool, afterShadedRow);
    QFETCH(QString, ops);
    QVERIFY(PrintStyles::saveLeaderStyle(leader).isDone());
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    if (afterShadedRow)
        job.PrintTableRow(QStringLiteral("Before"), QStringLiteral("x"), 8);
    const qsizetype first = job.target()->pages().constLast().ops.size();
    job.PrintTableRow(QStringLiteral("Label"), QStringLiteral("Value"), style);
    QStringList seen;
    const QList<PageOp> &recorded = job.target()->pages().constLast().ops;
    for (qsizetype i = first; i < recorded.size(); ++i) {
        const PageOp &op = recorded.at(i);
        seen << (op.kind == PageOp::Text   ? QStringLiteral("T")
                 : op.kind == PageOp::Line ? QStringLiteral("L")
                 : op.filled               ? QStringLiteral("B+")
                                           : QStringLiteral("B-"));
        if (op.kind == PageOp::Box && i + 1 < recorded.size() && recorded.at(i + 1).text == QStringLiteral("Label"))
            QCOMPARE(op.w, std::nearbyint(0.2 * job.target()->geometry().width - 20)); // the label cell
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), ops);
}

void tst_ReportJob::printStylesMatchCaptionsExactly()
{
    QVERIFY(dbMain()->execute(QStringLiteral("INSERT INTO PrintAttributes (Caption, PrintAttributes) VALUES ('Phone', 2)")));
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    job.PrintTableRow(QStringLiteral("Phone"), QStringLiteral("1"));
    job.PrintTableRow(QStringLiteral("phone"), QStringLiteral("2"));
    const QList<PageOp> &ops = job.target()->pages().constLast().ops;
    QCOMPARE(ops.size(), 4);
    QVERIFY(ops.at(1).font.italic());
    QVERIFY(!ops.at(3).font.italic());
    job.EndPrintJob();
    QCOMPARE(PrintStyles::readLeaderStyle(), 0); // never written
}

void tst_ReportJob::pageBreaksNumberEveryPageButTheLast()
{
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    for (int i = 0; i < 120; ++i)
        job.PrintTableRow(QStringLiteral("Row"), QString::number(i));
    const QList<RecordedPage> &pages = job.target()->pages();
    QVERIFY(pages.size() >= 3);
    const PageGeometry g = job.target()->geometry();
    for (int p = 0; p < pages.size(); ++p) {
        const PageOp &last = pages.at(p).ops.constLast();
        const bool numbered = last.text == QString::number(p + 1) && last.x == double(qint64(g.scaleWidth) / 2);
        QCOMPARE(numbered, p < pages.size() - 1);
        for (const PageOp &op : pages.at(p).ops)
            QVERIFY2(op.y + 200 < g.scaleHeight, "nothing is drawn below the printable area");
    }
    job.EndPrintJob();
}

void tst_ReportJob::previewPagesWithoutPageChecks()
{
    // A preview job begun without argument has page checks off: rows stay on one page.
    KeptPreview preview;
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Preview);
    job.BeginPrintJob();
    QVERIFY(job.noPageCheck());
    for (int i = 0; i < 120; ++i)
        job.PrintTableRow(QStringLiteral("Row"), QString::number(i));
    QVERIFY(job.EndPrintJob().isDone());
    QCOMPARE(preview.documents.size(), 1);
    QCOMPARE(preview.documents.first().pages.size(), 1);
    // BeginPrintJob(true) on the printer: no page break by the engine either.
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob(true);
    for (int i = 0; i < 120; ++i)
        job.PrintTableRow(QStringLiteral("Row"), QString::number(i));
    QCOMPARE(job.target()->pageCount(), 1);
}

void tst_ReportJob::previewStopsAt255Pages()
{
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Print Preview Not supported for Reports longer than 256 Pages"));
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("256 Pages"));
    KeptPreview preview;
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Preview);
    job.BeginPrintJob(false);
    for (int i = 0; i < 256; ++i) {
        job.target()->setCurrentY(job.target()->geometry().height / 2); // a heading lower down breaks
        job.PrintHeading(QStringLiteral("Page"), QString::number(i), QString());
    }
    QCOMPARE(job.target()->pageCount(), 255);
    QVERIFY(job.EndPrintJob().isDone());
    QCOMPARE(preview.documents.first().pages.size(), 255);
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    QCOMPARE(prompt.records().size(), 2);
    QCOMPARE(prompt.records().first().icon, Prompt::Exclamation);
}

void tst_ReportJob::previewFlagAndDestinationAgree()
{
    // SetPreview(true) on the printer destination draws to a preview, and ends there.
    KeptPreview preview;
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.SetPreview(true);
    job.BeginPrintJob();
    job.PrintParagraph(QStringLiteral("x"));
    QVERIFY(job.EndPrintJob().isDone());
    QCOMPARE(preview.documents.size(), 1);
    // The preview destination with the flag cleared still draws to a preview.
    job.SetOutputMode(ReportJob::Preview);
    job.SetPreview(false);
    job.BeginPrintJob();
    job.PrintParagraph(QStringLiteral("y"));
    QVERIFY(job.EndPrintJob().isDone());
    QCOMPARE(preview.documents.size(), 2);
    // Two preview jobs leave two documents.
    QCOMPARE(preview.documents.at(1).pages.first().ops.first().text, QStringLiteral("y"));
}

void tst_ReportJob::longWordIsBrokenAndLongNotesAreKept()
{
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob(true);
    const QString word(3000, QLatin1Char('W'));
    job.PrintParagraph(word);
    QString printed;
    for (const PageOp &op : job.target()->pages().constLast().ops)
        printed += op.text;
    QCOMPARE(printed, word);

    // 25,000 characters in words: every one of them is printed, each line within the width.
    QString note;
    while (note.size() < 25000)
        note += QStringLiteral("lorem ipsum dolor sit amet ");
    job.BeginPrintJob(true);
    job.PrintParagraph(note);
    printed.clear();
    const double right = job.target()->geometry().scaleWidth;
    for (const PageOp &op : job.target()->pages().constLast().ops) {
        printed += op.text;
        QVERIFY(op.x + job.target()->textWidth(op.text) <= right);
    }
    QCOMPARE(printed, note);
}

void tst_ReportJob::headingInTopTenthStaysOnThePage()
{
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    job.PrintHeading(QStringLiteral("One"), QString(), QString());
    QCOMPARE(job.target()->pageCount(), 1);
    job.target()->setCurrentY(job.target()->geometry().height / 10 + 1);
    job.PrintHeading(QStringLiteral("Two"), QString(), QString());
    QCOMPARE(job.target()->pageCount(), 2);
    // CheckPageBreak near the top never breaks.
    job.target()->setCurrentY(100);
    job.CheckPageBreak(1000);
    QCOMPARE(job.target()->pageCount(), 2);
}

void tst_ReportJob::pdfHoldsPagesAndNumbers()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ScriptedChooser chooser;
    chooser.answers << dataPath(QStringLiteral("report"));
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    job.PrintHeading(QStringLiteral("Usage"), QStringLiteral("All"), QStringLiteral("Today"));
    for (int i = 1; i <= 160; ++i)
        job.PrintTableRow(QStringLiteral("Row"), QStringLiteral("value%1").arg(i));
    const int pages = job.target()->pageCount();
    QVERIFY(pages >= 3);
    QVERIFY(job.EndPrintJob().isDone());
    QCOMPARE(chooser.filters, QStringList{QStringLiteral("PDF file (*.pdf)|*.pdf")});

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dataPath(QStringLiteral("report.pdf")), QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    const QStringList pageTexts = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const QStringList lines = pageTexts.at(p).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (p < pages - 1)
            QCOMPARE(lines.constLast().trimmed(), QString::number(p + 1));
        else
            QVERIFY(lines.constLast().contains(QStringLiteral("value160")));
    }
    // Each row once, in order, across the breaks.
    const QString all = pageTexts.join(QString());
    qsizetype from = 0;
    for (int i = 1; i <= 160; ++i) {
        const qsizetype at = all.indexOf(QRegularExpression(QStringLiteral("value%1\\b").arg(i)), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("value%1").arg(i)));
        from = at;
    }
}

void tst_ReportJob::cancelledPdfLeavesNoFile()
{
    // An older file of the chosen name stays as it was; no temporary is left.
    const QString target = dataPath(QStringLiteral("long.pdf"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ScriptedChooser chooser;
    chooser.answers << target;
    CancellingProgress progress(3);
    ReportJob job(&m_printer);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    for (int i = 0; i < 400; ++i)
        job.PrintTableRow(QStringLiteral("Row"), QString::number(i));
    QVERIFY(job.EndPrintJob().isRefused());
    QCOMPARE(progress.steps, 4);
    QVERIFY(progress.finished);
    QCOMPARE(readFile(target), QStringLiteral("old"));
    QCOMPARE(QDir(m_dir->dataDir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")).size(), 0);
}

namespace {

// Each text once in each style, as a report's rows draw them: kerned pairs, accents, a
// script another font draws, right-to-left words, a tab, a blank; and a label of a report
// in bold italic underlined.
RecordedPage textSample()
{
    PageRecorder recorder(PageGeometry{}, QFont(QStringLiteral("Sans Serif"), 10));
    const QStringList texts = {QStringLiteral("Phone"),
                               QStringLiteral("AVAWAY To Wa"),
                               QStringLiteral("M\u00fcller, Jos\u00e9"),
                               QStringLiteral("\u65e5\u672c\u8a9e"),
                               QStringLiteral("\u05e2\u05d1\u05e8\u05d9\u05ea and English"),
                               QStringLiteral("a\tb"),
                               QStringLiteral(" "),
                               QStringLiteral("Contact Person")};
    for (int style = 0; style < 5; ++style) {
        recorder.setBold(style == 1 || style == 4);
        recorder.setItalic(style == 2 || style == 4);
        recorder.setUnderline(style >= 3);
        recorder.setCurrentY(100);
        for (const QString &text : texts) {
            recorder.setCurrentX(100 + 2000 * style);
            recorder.print(text);
        }
    }
    return recorder.pages().constFirst();
}

// The sample's extent in twips, with a margin.
constexpr int SampleWidth = 10400;
constexpr int SampleHeight = 2600;

} // namespace

void tst_ReportJob::aTextDrawnAgainLooksTheSame_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("screen, 96 dpi") << 96;
    QTest::newRow("150 dpi") << 150;
    QTest::newRow("printer, 600 dpi") << 600;
}

void tst_ReportJob::aTextDrawnAgainLooksTheSame()
{
    // A painter draws a text the second time from the glyphs it laid out: the page must
    // come out as it did when every text was drawn anew, in a preview and in a PDF,
    // underlines included.
    QFETCH(int, dpi);
    const RecordedPage page = textSample();
    QVERIFY(page.ops.last().y < SampleHeight - 400);
    PagePainter painter;
    const auto preview = [&] {
        QImage image(SampleWidth * dpi / 1440, SampleHeight * dpi / 1440, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(dpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter surface(&image);
        painter.paint(surface, page, dpi / 1440.0);
        return image;
    };
    const QImage first = preview();
    QVERIFY(first != QImage(first.size(), first.format()) && first.pixel(5, 5) == qRgb(255, 255, 255));
    QCOMPARE(preview(), first);
    QCOMPARE(preview(), first);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QString pdf = dataPath(QStringLiteral("again.pdf"));
    QVERIFY(m_printer.writePdf(pdf, {page, page, page}, QStringLiteral("again")).isDone());
    QProcess render;
    // The printable area starts a quarter inch in; the strip holds the sample.
    const int margin = dpi / 4;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-x"), QString::number(margin),
                  QStringLiteral("-y"), QString::number(margin), QStringLiteral("-W"),
                  QString::number(SampleWidth * dpi / 1440), QStringLiteral("-H"),
                  QString::number(SampleHeight * dpi / 1440), QStringLiteral("-png"), pdf, dataPath(QStringLiteral("again"))});
    QVERIFY(render.waitForFinished(60000));
    const QImage firstPage(dataPath(QStringLiteral("again-1.png")));
    QVERIFY(!firstPage.isNull());
    for (const char *name : {"again-2.png", "again-3.png"})
        QCOMPARE(QImage(dataPath(QLatin1String(name))), firstPage);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 3);
    for (const QString &onPage : pages)
        QVERIFY2(onPage.contains(QStringLiteral("M\u00fcller, Jos\u00e9")) && onPage.contains(QStringLiteral("AVAWAY To Wa")), qPrintable(onPage));
}

void tst_ReportJob::keptGlyphsAreBoundedBySize()
{
    // A directory of persons, each with a long address and a line of its own, printed three
    // times: every text comes again, and the glyphs kept for them stay within the bound.
    PageRecorder recorder(PageGeometry{}, QFont(QStringLiteral("Sans Serif"), 10));
    for (int person = 0; person < 2000; ++person) {
        if (person % 20 == 0)
            recorder.print(QString::number(person) + QString(2000, QLatin1Char('a')));
        recorder.print(QString::number(person) + QString(146, QLatin1Char('m')));
        recorder.print(QStringLiteral("Phone"));
    }
    const RecordedPage page = recorder.pages().constFirst();
    PagePainter painter;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int copy = 0; copy < 3; ++copy) {
        QPainter surface(&image);
        painter.paint(surface, page, 96 / 1440.0);
        QVERIFY2(painter.keptGlyphs() <= PagePainter::KeptGlyphs, qPrintable(QString::number(painter.keptGlyphs())));
    }
    QVERIFY(painter.keptGlyphs() > 0);
}

namespace {

// The child's mode: writes a PDF of three pages into argv[2] and, as the second page is
// painted, ends at once as an Abort ends a program (argv[3] "abort"), or says "painting" and
// stops there, a living writer ("pause").
constexpr char ChildPaintPdf[] = "--paint-pdf";

// Calls `atPage` as the page numbered `page` (from 1) is about to be painted.
class PageWatch : public Progress
{
public:
    PageWatch(int page, std::function<void()> atPage) : m_page(page), m_atPage(std::move(atPage))
    {
        JobProgress::setInstance(this);
    }
    ~PageWatch() override { JobProgress::setInstance(nullptr); }
    void showProgress(const QString &, int done, int) override
    {
        if (done + 1 == m_page)
            m_atPage();
    }
    bool stopRequested() override { return false; }
    void finish() override {}

private:
    int m_page;
    std::function<void()> m_atPage;
};

QList<RecordedPage> threePages()
{
    PageRecorder recorder(PageGeometry{}, QFont(QStringLiteral("Sans Serif"), 10));
    recorder.print(QStringLiteral("Kowalski, Piotr  Desk 5"));
    const RecordedPage page = recorder.pages().constFirst();
    return {page, page, page};
}

int paintPdfMain(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const bool abort = std::strcmp(argv[3], "abort") == 0;
    const PageWatch watch(2, [abort] {
        if (abort)
            std::_Exit(1);
        ChildProcess::stopUntilKilled("painting");
    });
    ReportPrinter printer;
    printer.setPrinterName(ReportPrinter::pdfFileName());
    return printer.writePdf(QString::fromLocal8Bit(argv[2]), threePages(), QStringLiteral("child")).isDone() ? 0 : 2;
}

// The PDF temporaries in `folder`.
QStringList pdfTemporaries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".dkr-pdf-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
}

bool setAge(const QString &path, int seconds)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

struct stat statOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Whether a living writer holds the lock of the file at `path`.
bool isHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0)
        ::close(fd);
    return held;
}

constexpr gid_t SiteGroup = 53100;

} // namespace

void tst_ReportJob::pdfTakesTheAccessOfTheFileItReplaces_data()
{
    QTest::addColumn<int>("folder"); // the folder's mode
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("replaced"); // the mode of the file it replaces; -1: none
    QTest::addColumn<int>("painted");  // the temporary's while its pages are painted
    QTest::addColumn<int>("made");
    QTest::newRow("new, a folder the group may write, umask 022: others once it is whole")
        << 02770 << 022 << -1 << 0660 << 0664;
    QTest::newRow("new, a folder the group may write, umask 077") << 02770 << 077 << -1 << 0660 << 0660;
    QTest::newRow("new, a folder of its owner alone, umask 077: what the umask leaves")
        << 0700 << 077 << -1 << 0600 << 0600;
    QTest::newRow("over a file of 0640, umask 022") << 02770 << 022 << 0640 << 0640 << 0640;
    QTest::newRow("over a file of 0600, umask 022") << 02770 << 022 << 0600 << 0600 << 0600;
    QTest::newRow("over a file of 0666, umask 077") << 0770 << 077 << 0666 << 0666 << 0666;
}

// A PDF is a file of the site: it takes the group and mode of the file it replaces, else what
// a new file of its folder gets; and its temporary, which holds the same pages, is readable by
// nobody the finished file is not, from the first page on (a new one by nobody outside its
// group until it is whole).
void tst_ReportJob::pdfTakesTheAccessOfTheFileItReplaces()
{
    QFETCH(int, folder);
    QFETCH(int, umask);
    QFETCH(int, replaced);
    QFETCH(int, painted);
    QFETCH(int, made);
    const QString site = dataPath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(site));
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(QFile::encodeName(site).constData(), uid_t(-1), SiteGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(site).constData(), mode_t(folder)), 0);
    const QString target = QDir(site).filePath(QStringLiteral("Reservations.pdf"));
    // The file it replaces, a member's of the site as the site's administrator left it.
    const uid_t member = root ? uid_t(53101) : ::geteuid();
    if (replaced >= 0) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        if (root)
            QCOMPARE(::chown(QFile::encodeName(target).constData(), member, SiteGroup), 0);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(replaced)), 0);
    }
    // The replaced file's group, else the folder's where its group may write it, else the
    // maker's own.
    const gid_t group = replaced >= 0 ? statOf(target).st_gid : (folder & 020) ? statOf(site).st_gid
                                                                               : ::getegid();

    const mode_t was = ::umask(mode_t(umask));
    QString temporary;
    int whilePainted = -1;
    bool heldWhilePainted = false;
    const Outcome written = [&] {
        const PageWatch watch(2, [&] {
            const QStringList made = pdfTemporaries(site);
            if (made.size() != 1)
                return;
            temporary = QDir(site).filePath(made.first());
            whilePainted = int(statOf(temporary).st_mode & 07777);
            heldWhilePainted = isHeld(temporary);
        });
        return m_printer.writePdf(target, threePages(), QStringLiteral("access"));
    }();
    ::umask(was);
    QVERIFY2(written, qPrintable(written.reason()));
    QVERIFY2(!temporary.isEmpty(), "no temporary while the pages were painted");
    QCOMPARE(whilePainted, painted);
    QVERIFY(heldWhilePainted);
    QVERIFY(!QFile::exists(temporary));
    const struct stat pdf = statOf(target);
    QCOMPARE(int(pdf.st_mode & 07777), made);
    QCOMPARE(pdf.st_gid, group);
    if (replaced >= 0)
        QCOMPARE(pdf.st_uid, member);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
}

void tst_ReportJob::leftPdfTemporaryIsRemovedByTheNextPdf_data()
{
    QTest::addColumn<int>("ageSeconds"); // how long the left temporary stood unchanged
    QTest::addColumn<bool>("removed");
    // Around the longest a writer pauses (AtomicFile::WriterPauseMs, 5 s).
    QTest::newRow("unchanged for a minute: removed") << 60 << true;
    QTest::newRow("unchanged for 6 s: removed") << 6 << true;
    QTest::newRow("unchanged for 4 s: kept for a later PDF") << 4 << false;
}

// A program that ends at once while it paints a PDF (an Abort) leaves its temporary: the next
// PDF written into that folder removes it once it has stood unchanged past the bound, and
// never a living writer's, however long that one has painted.
void tst_ReportJob::leftPdfTemporaryIsRemovedByTheNextPdf()
{
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    const QString folder = dataPath(QStringLiteral("reports"));
    QVERIFY(QDir().mkpath(folder));
    const QString another = QDir(folder).filePath(QStringLiteral(".dkr-Desks.txt-aaaaaaaaaaaaaaaa.part"));
    QFile anotherFiles(another);
    QVERIFY(anotherFiles.open(QIODevice::WriteOnly));
    anotherFiles.close();
    QVERIFY(setAge(another, 3600));

    QCOMPARE(ChildProcess::runSelf({ChildPaintPdf, QDir(folder).filePath(QStringLiteral("ended.pdf")), "abort"}), 1);
    const QStringList ended = pdfTemporaries(folder);
    QCOMPARE(ended.size(), 1);
    const QString left = QDir(folder).filePath(ended.first());
    QVERIFY(!isHeld(left));

    const std::unique_ptr<QProcess> living =
        ChildProcess::startSelf({ChildPaintPdf, QDir(folder).filePath(QStringLiteral("living.pdf")), "pause"});
    const auto endLiving = qScopeGuard([&living] {
        living->kill();
        living->waitForFinished();
    });
    QVERIFY(ChildProcess::waitForLine(*living, "painting"));
    QStringList both = pdfTemporaries(folder);
    QCOMPARE(both.size(), 2);
    both.removeOne(ended.first());
    const QString paused = QDir(folder).filePath(both.first());
    QVERIFY(isHeld(paused));
    QVERIFY(setAge(left, ageSeconds));
    QVERIFY(setAge(paused, 3600));

    // The next PDF, and a pass of another PDF while this one paints, which spares it.
    const QString next = QDir(folder).filePath(QStringLiteral("next.pdf"));
    bool ownSpared = false;
    const Outcome written = [&] {
        const PageWatch watch(2, [&] {
            QStringList now = pdfTemporaries(folder);
            now.removeOne(ended.first());
            now.removeOne(both.first());
            if (now.size() != 1)
                return;
            const QString own = QDir(folder).filePath(now.first());
            setAge(own, 3600);
            AtomicFile::removeLeftoverTemporaries(folder, [](QByteArrayView written) { return written == "pdf"; });
            ownSpared = QFile::exists(own);
        });
        return m_printer.writePdf(next, threePages(), QStringLiteral("next"));
    }();
    QVERIFY2(written, qPrintable(written.reason()));
    QVERIFY(ownSpared);
    QCOMPARE(QFile::exists(left), !removed);
    QVERIFY(QFile::exists(paused));
    QVERIFY(QFile::exists(another));
    QVERIFY(QFile::exists(next));
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("ended.pdf"))));
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("living.pdf"))));
    // Once its writer has ended, the next PDF after the bound takes it too.
    living->kill();
    QVERIFY(living->waitForFinished());
    if (!removed)
        QVERIFY(setAge(left, 60));
    QVERIFY(m_printer.writePdf(next, threePages(), QStringLiteral("again")));
    QCOMPARE(pdfTemporaries(folder), QStringList());
}

// A member of a shared folder puts a link to a file of the writer's own at the temporary's
// name (its file moved aside) the moment the writer holds the temporary's lock: the writer's
// file stays as it was, and the PDF is refused rather than put in place through the name it no
// longer holds. The swap may still come while the writer looks whether the name it locked is
// its own (between the lock and that look): the writer then makes a temporary anew and puts
// the PDF in place from that one, as sound, since nothing goes through the link either way.
void tst_ReportJob::pdfIsNeverPaintedThroughALinkPutAtItsTemporary()
{
    QTemporaryDir shared;
    QTemporaryDir own;
    QVERIFY(shared.isValid() && own.isValid());
    const QString privateFile = own.filePath(QStringLiteral("private.txt"));
    {
        QFile file(privateFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("the writer's own") == 16);
    }
    const int watch = ::inotify_init1(IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(shared.path()).constData(), IN_CREATE) >= 0);
    std::atomic<bool> swapped = false;
    std::thread member([&] {
        alignas(inotify_event) char events[4096];
        pollfd ready{watch, POLLIN, 0};
        while (::poll(&ready, 1, 30000) == 1) {
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0 || std::strncmp(event->name, ".dkr-pdf-", 9) != 0)
                    continue;
                const QByteArray name = QFile::encodeName(shared.filePath(QString::fromLocal8Bit(event->name)));
                // The writer locks its temporary once it has its name: a swap before that
                // only makes it begin anew, the case of the end of this test's comment.
                const int temporary = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                if (temporary < 0)
                    return;
                const QDeadlineTimer deadline(30000);
                while (::flock(temporary, LOCK_SH | LOCK_NB) == 0 && !deadline.hasExpired()) {
                    ::flock(temporary, LOCK_UN);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ::close(temporary);
                swapped = ::rename(name.constData(), QFile::encodeName(shared.filePath(QStringLiteral("aside"))).constData()) == 0
                          && ::symlink(QFile::encodeName(privateFile).constData(), name.constData()) == 0;
                return;
            }
        }
    });
    const QString target = shared.filePath(QStringLiteral("report.pdf"));
    const Outcome written = [&] {
        // Painting waits for the member, so that the swap comes before the first page.
        const PageWatch pages(1, [&member] { member.join(); });
        return m_printer.writePdf(target, threePages(), QStringLiteral("swapped"));
    }();
    if (member.joinable())
        member.join();
    QVERIFY(swapped);
    QFile file(privateFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("the writer's own"));
    QVERIFY(!QFileInfo(shared.filePath(QStringLiteral("aside"))).isSymLink());
    if (!written) {
        QVERIFY(!QFileInfo::exists(target));
        return;
    }
    // Begun anew: the PDF is in place as a plain file of its own.
    const QFileInfo placed(target);
    QVERIFY(placed.isFile() && !placed.isSymLink());
    QFile pdf(target);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
}

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], ChildPaintPdf) == 0)
        return paintPdfMain(argc, argv);
    QTEST_MAIN_SETUP()
    tst_ReportJob tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_reportjob.moc"
