// reports_bench: a report of 250 printed pages (a heading, then label/value rows, row pairs,
// column rows and a paragraph per record) made into a PDF file and into an HTML file, each
// from the first call to the file written, and the drawing of the pages alone. Prints the
// median and the slowest of the runs.
//
//   reports_bench [RUNS] [DIRECTORY]
// RUNS (default 5) runs; the directory (default: a temporary one) receives the files.

#include "BenchSite.h"
#include "FileChooser.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "RuntimeFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int Pages = 250;

class FixedChooser : public FileChooser
{
public:
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &) override { return path; }
    QString path;
};

// One record of the report; the same calls for every destination.
void printRecord(ReportJob &job, int n)
{
    job.PrintSubHeading(QStringLiteral("Reservation %1").arg(n));
    job.PrintTableRow(QStringLiteral("Name"), QStringLiteral("Meeting of the planning group %1").arg(n));
    job.PrintTableRowPair(QStringLiteral("Start"), QStringLiteral("12/13/2026 9:00:00 AM"), QStringLiteral("End"),
                          QStringLiteral("12/13/2026 11:00:00 AM"));
    job.PrintTableRow(QStringLiteral("Location"), QStringLiteral("Conference Room %1").arg(n % 40));
    job.PrintColumnRow(QStringLiteral("Smith, Ann"), QStringLiteral("x4411"), QStringLiteral("Sales"),
                       QStringLiteral("$125.00"));
    job.PrintParagraph(QStringLiteral("Set up twelve chairs in rows, a projector and coffee for twelve at the start; "
                                      "the room is to be cleared by the end of the period for the next group."));
}

// Records until the printed report has `Pages` pages; the number of records it took.
int recordsForPages(ReportJob &job)
{
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    job.PrintHeading(QStringLiteral("Detailed Report"), QStringLiteral("All Locations"), QStringLiteral("December 2026"));
    int n = 0;
    while (job.target()->pageCount() < Pages)
        printRecord(job, ++n);
    return n;
}

// The whole job, or with `recordOnly` the drawing of its pages without their output.
double runOnce(ReportJob &job, int mode, int records, bool recordOnly = false)
{
    QElapsedTimer timer;
    timer.start();
    job.SetOutputMode(mode);
    job.BeginPrintJob();
    job.PrintHeading(QStringLiteral("Detailed Report"), QStringLiteral("All Locations"), QStringLiteral("December 2026"));
    for (int n = 1; n <= records; ++n)
        printRecord(job, n);
    if (recordOnly)
        return timer.nsecsElapsed() / 1e6;
    const Outcome outcome = job.EndPrintJob();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!outcome.isDone()) {
        std::fprintf(stderr, "reports_bench: %s\n", qPrintable(outcome.reason()));
        return -1;
    }
    return ms;
}

void report(const char *what, QList<double> times, qint64 bytes)
{
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %8.1f ms   slowest %8.1f ms   (%d runs, %lld bytes)\n", what, times.at(times.size() / 2),
                times.constLast(), int(times.size()), bytes);
}
} // namespace

int main(int argc, char *argv[])
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool counted = true;
    const int runs = args.size() > 0 ? args.at(0).toInt(&counted) : 5;
    if (!counted || runs < 1 || args.size() > 2 || (args.size() == 2 && args.at(1).startsWith(QLatin1Char('-'))))
        return BenchUsage(QStringLiteral("usage: reports_bench [RUNS] [DIRECTORY]"));
    QTemporaryDir temporary;
    const QString folder = args.size() > 1 ? args.at(1) : temporary.path();

    FixedChooser chooser;
    FileChooser::setInstance(&chooser);
    ReportPrinter printer;
    printer.setPrinterName(ReportPrinter::pdfFileName());
    ReportJob job(&printer);

    const int records = recordsForPages(job);
    std::printf("reports_bench: %d records make %d pages\n", records, Pages);

    QList<double> pdf, html, recorded;
    for (int i = 0; i < runs; ++i) {
        recorded << runOnce(job, ReportJob::Printer, records, true);
        chooser.path = QDir(folder).filePath(QStringLiteral("bench.pdf"));
        pdf << runOnce(job, ReportJob::Printer, records);
        chooser.path = QDir(folder).filePath(QStringLiteral("bench.htm"));
        html << runOnce(job, ReportJob::HtmlFile, records);
    }
    if (pdf.contains(-1) || html.contains(-1))
        return 1;
    report("250-page report to a PDF file", pdf, QFileInfo(QDir(folder).filePath(QStringLiteral("bench.pdf"))).size());
    report("  of which drawing the pages", recorded, 0);
    report("the same report to an HTML file", html, QFileInfo(QDir(folder).filePath(QStringLiteral("bench.htm"))).size());
    FileChooser::setInstance(nullptr);
    return 0;
}
