/*
 * Drives the preview window with documents recorded by a real ReportJob and checks what it shows
 * and prints. init() gives every test fresh settings, an empty data directory and a shared printer
 * set to write PDF. record() supplies a document with a wanted number of pages; the tests then act
 * through buttonClick, the toolbar's actions or events, and read back the page number, the counter
 * and the widgets. Printing tests answer the question for a file name with a ScriptedChooser and
 * examine the PDF with the poppler command line tools.
 */
#include "../../tests/ReportTestSupport.h"
#include "PreviewLayout.h"
#include "PreviewPage.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "TestDataDir.h"
#include "frmPrintPreview.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>

// The preview window on a real recorded job: page moves and their buttons, the counter, the
// scroll bars, activation, printing, and the pages painted.
class tst_PreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutOfTheScrollBars_data();
    void layoutOfTheScrollBars();
    void buttonsFollowThePage();
    void onePageReport();
    void pagesArePainted();
    void activationShowsPageOneAgain();
    void clickOnAPageNamesIt();
    void printSendsThePages();
    void presenterOpensAWindowPerJob();
    void longestPreviewPrintsWhole();

private:
    PreviewDocument record(int pages);
    // The key must be the object name of an existing toolbar action, since the result of findChild
    // is used directly.
    static bool enabled(frmPrintPreview &window, const char *key)
    {
        return window.findChild<QAction *>(QLatin1String(key))->isEnabled();
    }
    static QString counter(frmPrintPreview &window) { return window.findChild<QLabel *>(QStringLiteral("Picture1"))->text(); }

    std::unique_ptr<TestDataDir> m_dir;
};

void tst_PreviewWindow::init()
{
    ResetSettingsCaches();
    m_dir = std::make_unique<TestDataDir>(TestDataDir::Empty);
    // The current printer is shared by the whole program, so a new one replaces whatever an
    // earlier test left in it.
    ReportPrinter::current() = ReportPrinter();
    ReportPrinter::current().setPrinterName(ReportPrinter::pdfFileName());
}

void tst_PreviewWindow::cleanup()
{
    m_dir.reset();
}

PreviewDocument tst_PreviewWindow::record(int pages)
{
    // Must exist before the job ends, because it collects the finished document that is returned
    // below.
    KeptPreview kept;
    ReportJob job;
    job.SetOutputMode(ReportJob::Preview);
    job.BeginPrintJob(false);
    job.PrintHeading(QStringLiteral("Report"), QStringLiteral("Sub"), QStringLiteral("Date"));
    int row = 0;
    // The count is tested before each row, so printing stops with the row that opens the last page
    // wanted. Numbering the values makes the rows differ.
    while (job.target()->pageCount() < pages)
        job.PrintTableRow(QStringLiteral("Row"), QStringLiteral("value%1").arg(++row));
    job.EndPrintJob();
    return kept.documents.first();
}

void tst_PreviewWindow::layoutOfTheScrollBars_data()
{
    // Sizes are in twips. The zeros given for a hidden bar are fillers that the test does not
    // compare.
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("pageW");
    QTest::addColumn<int>("pageH");
    QTest::addColumn<bool>("hVisible");
    QTest::addColumn<int>("hWidth");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<bool>("vVisible");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<int>("vLarge");
    QTest::newRow("page fits") << 15000 << 20000 << 11520 << 15120 << false << 0 << 0 << false << 0 << 0;
    // The toolbar band takes 420 of the 9000 twips, so 8580 of the page can be seen and 15120 -
    // 8580 = 6540 are left to scroll.
    QTest::newRow("taller only") << 15000 << 9000 << 11520 << 15120 << false << 0 << 0 << true << 15120 - 8580 << 8580;
    // The page is 11520 - 9000 = 2520 twips wider than the window, and the bar runs the full width
    // because no vertical bar needs the corner.
    QTest::newRow("wider only") << 9000 << 20000 << 11520 << 15120 << true << 9000 << 2520 << false << 0 << 0;
    // With both bars shown the horizontal one gives up 255 twips, the thickness of the vertical
    // one, and ends at 8745.
    QTest::newRow("both: the corner is the vertical bar's") << 9000 << 9000 << 11520 << 15120 << true << 9000 - 255
                                                            << 2520 << true << 15120 - 8580 << 8580;
}

void tst_PreviewWindow::layoutOfTheScrollBars()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, pageW);
    QFETCH(int, pageH);
    const PreviewLayout layout = PreviewLayout::compute(w, h, pageW, pageH);
    QTEST(layout.horizontal.visible, "hVisible");
    QTEST(layout.vertical.visible, "vVisible");
    if (layout.horizontal.visible) {
        QTEST(layout.horizontal.width, "hWidth");
        QTEST(layout.horizontal.maximum, "hMax");
        // The bar lies along the bottom edge, its top at 8745 in a window 9000 twips high.
        QCOMPARE(layout.horizontal.top, h - 255);
        // A horizontal page step is the window's whole width, while the vertical step leaves out
        // the toolbar band.
        QCOMPARE(layout.horizontal.largeChange, w);
    }
    if (layout.vertical.visible) {
        QTEST(layout.vertical.maximum, "vMax");
        QTEST(layout.vertical.largeChange, "vLarge");
        QCOMPARE(layout.vertical.left, w - 255);
        QCOMPARE(layout.vertical.top, 420);
        QCOMPARE(layout.vertical.height, h - 420);
    }
}

void tst_PreviewWindow::buttonsFollowThePage()
{
    frmPrintPreview window(record(4));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.PageCount(), 4);
    // On page 1 this moves nothing but refreshes the counter and buttons, so the checks do not
    // depend on the window having been activated.
    window.buttonClick(QStringLiteral("First"));
    QCOMPARE(counter(window), QStringLiteral("Page 1 of 4"));
    QVERIFY(!enabled(window, "First") && !enabled(window, "Previous"));
    QVERIFY(enabled(window, "Next") && enabled(window, "Last"));
    window.buttonClick(QStringLiteral("Previous")); // stays on page 1
    QCOMPARE(window.CurrentPage(), 1);
    // Triggering the action tests the toolbar's connection as well, where the direct calls to
    // buttonClick pass it by.
    window.findChild<QAction *>(QStringLiteral("Next"))->trigger();
    QCOMPARE(window.CurrentPage(), 2);
    QVERIFY(enabled(window, "First") && enabled(window, "Previous") && enabled(window, "Next") && enabled(window, "Last"));
    // picPage counts from 0, so index 1 is page 2, the current one, and index 2 is page 3.
    QVERIFY(window.picPage(1)->isVisible());
    QVERIFY(!window.picPage(2)->isVisible());
    window.buttonClick(QStringLiteral("Last"));
    QCOMPARE(counter(window), QStringLiteral("Page 4 of 4"));
    QVERIFY(!enabled(window, "Next") && !enabled(window, "Last"));
    window.buttonClick(QStringLiteral("Next"));
    window.buttonClick(QStringLiteral("next")); // keys are exact
    QCOMPARE(window.CurrentPage(), 4);
}

void tst_PreviewWindow::onePageReport()
{
    frmPrintPreview window(record(1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An empty key matches no command but still brings the counter and buttons up to date.
    window.buttonClick(QString());
    QCOMPARE(counter(window), QStringLiteral("Page 1 of 1"));
    for (const char *key : {"First", "Previous", "Next", "Last"})
        QVERIFY2(!enabled(window, key), key);
    QVERIFY(enabled(window, "Print") && enabled(window, "PrintPage"));
}

void tst_PreviewWindow::pagesArePainted()
{
    // The window shows the recorded drawing: text on the page, the counter on the toolbar.
    frmPrintPreview window(record(2));
    // 900 by 700 pixels are 13500 by 10500 twips. The page, 11520 wide, fits across; its height of
    // 15120 exceeds the 10080 below the toolbar, so a vertical bar with a maximum of 5040 appears.
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.buttonClick(QStringLiteral("First"));
    const QImage shot = window.grab().toImage();
    PreviewPage *page = window.picPage(0);
    // The top of the page, where the heading is printed. The loops also stop at the edge of the
    // picture taken, so that no pixel is read outside it.
    const QRect area(page->mapTo(&window, QPoint(0, 0)), QSize(600, 200));
    int dark = 0;
    for (int y = area.top(); y < area.bottom() && y < shot.height(); ++y)
        for (int x = area.left(); x < area.right() && x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                ++dark;
    // Asks for more than 500 pixels darker than mid grey, so a blank page fails; the count is
    // shown on failure.
    QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
    // A page's picture has the printable area's size at 15 twips a pixel.
    const QImage first = window.picPage(0)->image();
    QVERIFY(!first.isNull());
    QCOMPARE(first.size(), QSize(11520 / 15, 15120 / 15));
    // The page area is taller than the window: the vertical bar is shown, starting at 0.
    auto *vscroll = window.findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    QVERIFY(vscroll->isVisible());
    QCOMPARE(vscroll->value(), 0);
    // Lies within the maximum of 5040, so the bar takes the value unchanged and the page moves to
    // -1080 twips, which is -72 pixels.
    vscroll->setValue(1500);
    QCOMPARE(window.picPage(0)->y(), (420 - 1500) / 15);
    // One pixel wider, since asking for the size it already has would send no resize event.
    window.resize(901, 700); // a resize puts the pages back at the top
    QCOMPARE(vscroll->value(), 0);
    // 420 twips at 15 to a pixel, just below the toolbar.
    QCOMPARE(window.picPage(0)->y(), 28);
}

void tst_PreviewWindow::activationShowsPageOneAgain()
{
    frmPrintPreview window(record(3));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.buttonClick(QStringLiteral("Last"));
    QCOMPARE(window.CurrentPage(), 3);
    // The event is sent straight to the window and handled before sendEvent returns, so the result
    // does not hang on the desktop changing the active window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    QCOMPARE(window.CurrentPage(), 1);
    QCOMPARE(counter(window), QStringLiteral("Page 1 of 3"));
}

void tst_PreviewWindow::clickOnAPageNamesIt()
{
    ScriptedPrompt prompt;
    // Two steps forward from page 1 reach page 3, whose index is 2. The answer is queued before
    // the click that needs it.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("2 Clicked"));
    frmPrintPreview window(record(3));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.buttonClick(QStringLiteral("Next"));
    window.buttonClick(QStringLiteral("Next"));
    QTest::mouseClick(window.picPage(2), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join('\n')));
    // Press and release together must give one message, not two.
    QCOMPARE(prompt.records().size(), 1);
    QCOMPARE(prompt.records().first().text, QStringLiteral("2 Clicked"));
}

void tst_PreviewWindow::printSendsThePages()
{
    // pdftotext, used below, belongs to the same package as pdfinfo.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    frmPrintPreview window(record(4));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // pdftotext ends each page with a form feed, so the text splits into one part a page. Skipping
    // empty parts drops the piece after the last form feed, and would also drop a page without
    // text.
    auto pagesOf = [](const QString &path) {
        QProcess info;
        info.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        info.waitForFinished();
        return QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    };
    {
        const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("all.pdf"));
        // Lives only in this block, so its answer cannot serve the second print.
        ScriptedChooser chooser;
        chooser.answers << path;
        window.buttonClick(QStringLiteral("Print"));
        QCOMPARE(pagesOf(path).size(), 4);
    }
    {
        // "PrintPage" on page 2 sends that page alone: its number 1 at its foot is page 2's.
        const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("one.pdf"));
        ScriptedChooser chooser;
        chooser.answers << path;
        // Moves from page 1 to page 2; printing all pages before it left the current page
        // unchanged.
        window.buttonClick(QStringLiteral("Next"));
        window.buttonClick(QStringLiteral("PrintPage"));
        const QStringList pages = pagesOf(path);
        QCOMPARE(pages.size(), 1);
        // The page number is the last line of text that is not empty, so "2" proves that the
        // second page was sent and not the first.
        QCOMPARE(pages.first().split(QLatin1Char('\n'), Qt::SkipEmptyParts).constLast().trimmed(), QStringLiteral("2"));
        QCOMPARE(window.CurrentPage(), 2);
    }
}

void tst_PreviewWindow::presenterOpensAWindowPerJob()
{
    // From here on finished preview jobs open real windows instead of being collected as in
    // record().
    PreviewPresenter::setInstance(&frmPrintPreview::presenter());
    for (int i = 0; i < 2; ++i) {
        ReportJob job;
        job.SetOutputMode(ReportJob::Preview);
        job.BeginPrintJob();
        job.PrintParagraph(QStringLiteral("job %1").arg(i));
        QVERIFY(job.EndPrintJob().isDone());
    }
    // Put back before the checks below, since a failed check leaves the test at once and later
    // tests would still open windows.
    PreviewPresenter::setInstance(nullptr);
    QList<frmPrintPreview *> windows;
    // The presenter gives out no pointers, so the windows are looked up among the program's
    // top-level ones; hidden ones are not counted.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<frmPrintPreview *>(top); preview && preview->isVisible())
            windows << preview;
    QCOMPARE(windows.size(), 2);
    for (frmPrintPreview *window : windows) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Print Preview"));
        window->close(); // deletes itself
    }
}

void tst_PreviewWindow::longestPreviewPrintsWhole()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    ScriptedPrompt prompt;
    // Both answers have to be queued before the job runs, because its messages come while it
    // prints and ends.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("256 Pages"));
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("256 Pages"));
    KeptPreview kept;
    ReportJob job;
    job.SetOutputMode(ReportJob::Preview);
    job.BeginPrintJob(false);
    for (int i = 0; i < 256; ++i) {
        // Starting each heading halfway down the page gives a very long document without filling
        // pages with rows.
        job.target()->setCurrentY(job.target()->geometry().height / 2);
        job.PrintHeading(QStringLiteral("Page"), QString::number(i), QString());
    }
    job.EndPrintJob();
    QVERIFY(prompt.problems().isEmpty());
    frmPrintPreview window(kept.documents.first());
    // 256 headings are printed, yet the document holds 255 pages, with indexes 0 to 254; picPage
    // gives null for 255.
    QCOMPARE(window.PageCount(), 255);
    QVERIFY(window.picPage(254));
    QVERIFY(!window.picPage(255));
    const QString path = QDir(m_dir->dataDir()).filePath(QStringLiteral("long.pdf"));
    ScriptedChooser chooser;
    chooser.answers << path;
    window.buttonClick(QStringLiteral("Print"));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    // The white space before the number and the line end after it make the match exact, so neither
    // 1255 nor 2550 would pass.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+255\\n"))));
}

// The moc output is included below because a class with Q_OBJECT is defined in a source file
// rather than in a header.
QTEST_MAIN(tst_PreviewWindow)
#include "tst_previewwindow.moc"
