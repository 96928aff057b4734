// wrap_bench: a paragraph of one long line wrapped into the lines of a printed report's page
// (`PrintParagraph`, the pages drawn and kept, no file written), beside its floor: the same
// text measured once, in the same font at the printer's resolution. A paragraph of words and
// a word without a blank, each of 60,000 characters and of ten times as many, in processor
// time; how many times as long the longer took as the shorter, beside the same for the floor.
//
//   wrap_bench [runs]

#include "BenchFigures.h"
#include "BenchSite.h"
#include "PageRecorder.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "RuntimeFolder.h"

#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr qsizetype Characters = 60000;
constexpr double GoalMs = 1000;
// Ten times the text may take about ten times as long: a tenth more leaves room for the
// machine's noise.
constexpr double GrowthGoal = 11;

QString words(qsizetype length)
{
    const QString sentence = QStringLiteral("Set up twelve chairs in rows, a projector and coffee for twelve at the "
                                            "start; the room is to be cleared by the end of the period. ");
    QString text;
    text.reserve(length + sentence.size());
    while (text.size() < length)
        text += sentence;
    text.truncate(length);
    return text;
}

// Processor time, not wall time: on a shared machine, the time others take from the process
// would swing the longer text's figure against the shorter's far more than the wrap does.
template<typename F>
double ProcessorMs(F call)
{
    const double before = CpuMs();
    call();
    return CpuMs() - before;
}

// A text wrapped, and its runs; the lines it made.
struct Wrapped
{
    QString text;
    BenchFigures figures;
    int lines = 0;
};

BenchFigures figures(const QString &name, double goalMs = 0)
{
    return BenchFigures{.name = name, .targetMs = goalMs, .withFloor = true, .note = QStringLiteral("processor time")};
}

// A wrap of the text, beside a measure of the whole text in a recorder of its own (nothing
// measured before, as the wrap's first measure of it is).
void wrapOnce(ReportJob &job, Wrapped &wrapped)
{
    job.BeginPrintJob(true);
    wrapped.figures.ms.push_back(ProcessorMs([&] { job.PrintParagraph(wrapped.text); }));
    wrapped.lines = 0;
    for (const RecordedPage &page : job.target()->pages())
        wrapped.lines += int(page.ops.size());
    PageRecorder fresh(job.target()->geometry(), job.target()->font());
    wrapped.figures.floorMs.push_back(ProcessorMs([&] { fresh.textWidth(wrapped.text); }));
}

// How many times as long the longer text took, beside how many times as long its floor took.
void printGrowth(QTextStream &out, const QString &name, const BenchFigures &shorter, const BenchFigures &longer)
{
    const double growth = Percentile(longer.ms, 0.5) / Percentile(shorter.ms, 0.5);
    const double floorGrowth = Percentile(longer.floorMs, 0.5) / Percentile(shorter.floorMs, 0.5);
    out << QStringLiteral("%1: ten times the text, %2 times the time (floor %3 times); goal at most %4 times: %5")
               .arg(name)
               .arg(growth, 0, 'f', 2)
               .arg(floorGrowth, 0, 'f', 2)
               .arg(GrowthGoal)
               .arg(growth <= GrowthGoal ? QStringLiteral("meets") : QStringLiteral("MISSES"))
        << Qt::endl;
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
    if (!counted || runs < 1 || args.size() > 1)
        return BenchUsage(QStringLiteral("usage: wrap_bench [RUNS]"));
    QTextStream out(stdout);

    ReportPrinter printer;
    printer.setPrinterName(ReportPrinter::pdfFileName());
    ReportJob job(&printer);
    job.SetOutputMode(ReportJob::Printer);

    Wrapped paragraph{words(Characters), figures(QStringLiteral("paragraph of 60,000 characters"), GoalMs)};
    Wrapped longParagraph{words(10 * Characters), figures(QStringLiteral("paragraph of 600,000 characters"))};
    Wrapped oneWord{QString(Characters, QLatin1Char('m')), figures(QStringLiteral("word of 60,000 characters"), GoalMs)};
    Wrapped longOneWord{QString(10 * Characters, QLatin1Char('m')), figures(QStringLiteral("word of 600,000 characters"))};
    // The texts take turns, so that what the machine does meanwhile falls on all alike.
    for (int run = 0; run < runs; ++run) {
        for (Wrapped *wrapped : {&paragraph, &longParagraph, &oneWord, &longOneWord})
            wrapOnce(job, *wrapped);
    }

    out << "wrap_bench: " << paragraph.lines << " and " << longParagraph.lines << " lines of words, " << oneWord.lines
        << " and " << longOneWord.lines << " lines of one word; " << runs << " runs each" << Qt::endl;
    BenchFigures::printHeading(out);
    for (const Wrapped *wrapped : {&paragraph, &longParagraph, &oneWord, &longOneWord})
        wrapped->figures.print(out);
    out << Qt::endl;
    printGrowth(out, QStringLiteral("paragraph"), paragraph.figures, longParagraph.figures);
    printGrowth(out, QStringLiteral("word"), oneWord.figures, longOneWord.figures);
    return 0;
}
