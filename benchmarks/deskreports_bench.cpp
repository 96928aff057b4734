// dkmain's reports on a large site, each from its rows to the PDF file written: the notes by
// category over a month, the detailed report over one day (details, notes, costs and the
// locations' profiles), and the location and person profiles of the whole site. The
// selection of the quick reports' rows is timed apart: it belongs to the dialog. The person
// profile report's goal is its 95th percentile, printed on a line of its own with the load
// average the runs met (a person waits for it on a busy machine too); --person-profile
// runs that report alone, for as many runs as a percentile wants.
//
//   deskreports_bench [--small] [--person-profile] [--pdf-folder DIR] [--iterations N] [DATADIR]
//
// DATADIR (default: a temporary folder) gets the generated site unless it holds DKR.MDB
// already. The PDF files go into a temporary folder, or are kept in DIR (to compare what
// two builds write).

#include "BenchFigures.h"
#include "BenchSite.h"
#include "RuntimeFolder.h"

#include "Clock.h"
#include "Database.h"
#include "DetailedReport.h"
#include "ExInits.h"
#include "FileChooser.h"
#include "LocationProfileReport.h"
#include "NotesByCategoryReport.h"
#include "PersonProfileReport.h"
#include "Prompt.h"
#include "QuickReportRun.h"
#include "ReferenceLists.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "ReservationData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <functional>
#include <thread>
#include <vector>

namespace {

QTextStream out(stdout);

class FixedChooser : public FileChooser
{
public:
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &) override { return path; }
    QString path;
};

// The rows the quick reports dialog would select: reservations (or their notes) starting
// in [from, to), no blocks, sorted for the report.
Outcome selectRows(QList<QSqlRecord> *records, Database &db, const QString &view, const QDateTime &from,
                   const QDateTime &to, const QString &order)
{
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT * FROM ") + view
                                             + QStringLiteral(" WHERE Start >= :from AND Start < :to AND (EventType IS NULL OR "
                                                              "EventType <> :blocked) ORDER BY ")
                                             + order,
                                         {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}, {QStringLiteral("blocked"), QString(BlockEventType)}});
    records->clear();
    if (!rows)
        return rows.outcome();
    records->reserve(rows->size());
    for (const DbRow &row : *rows)
        *records << row.record();
    return Outcome::done();
}

// The system's load average over the last minute, or -1 where it cannot be read.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double load = file.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QGuiApplication app(argc, argv);

    BenchSite bench;
    const QDateTime now = Clock::instance().now();
    QStringList arguments = app.arguments().mid(1);
    const bool personsAlone = arguments.removeAll(QStringLiteral("--person-profile")) > 0;
    QString pdfFolder;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--pdf-folder")); at >= 0 && at + 1 < arguments.size()) {
        pdfFolder = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    if (const int failed = bench.start(arguments, 3, 3,
                                       QStringLiteral("usage: deskreports_bench [--small] [--person-profile] [--pdf-folder DIR] [--iterations N] [DATADIR]"),
                                       now, out);
        failed != 0)
        return failed;
    QString openError;
    std::unique_ptr<Database> opened = bench.openMain(&openError);
    if (!opened)
        return BenchFail(openError);
    SetMainDatabase(std::move(opened));
    Database &db = *dbMain();
    ReferenceLists &lists = ReferenceLists::instance();
    lists.setDatabase(&db);
    if (const Outcome loaded = lists.LoadAllLists(); !loaded)
        return BenchFail(loaded.reason());

    QTemporaryDir folder;
    FixedChooser chooser;
    FileChooser::setInstance(&chooser);
    ReportPrinter printer;
    printer.setPrinterName(ReportPrinter::pdfFileName());
    ReportJob job(&printer);
    job.setDatabase(&db);

    // A month and a day of the busy past, a week before now.
    const QDateTime day(now.date().addDays(-7), QTime(0, 0), Qt::UTC);
    const QDateTime monthStart = day.addDays(-30);

    BenchFigures notesSelect{QStringLiteral("notes by category, select a month"), 0};
    BenchFigures notes{QStringLiteral("notes by category, a month to PDF"), 3000};
    BenchFigures notesText{QStringLiteral("  the same to a text file"), 0};
    BenchFigures detailedSelect{QStringLiteral("detailed report, select a day"), 0};
    BenchFigures detailed{QStringLiteral("detailed report, a day to PDF"), 3000};
    BenchFigures detailedText{QStringLiteral("  the same to a text file"), 0};
    BenchFigures locations{QStringLiteral("location profile report to PDF"), 0};
    BenchFigures persons{QStringLiteral("person profile report to PDF"), 0};
    qsizetype noteRows = 0, dayRows = 0;
    qint64 bytes[6] = {};

    // The same report into a text file shows what reading and laying out the rows costs
    // apart from drawing the pages and Qt's PDF writer.
    const auto toFile = [&](int k, int mode, const std::function<Outcome()> &report, BenchFigures *figures) {
        chooser.path = QDir(pdfFolder.isEmpty() ? folder.path() : pdfFolder).filePath(QStringLiteral("report%1.%2").arg(k).arg(mode == ReportJob::Printer ? QStringLiteral("pdf") : QStringLiteral("txt")));
        job.SetOutputMode(mode);
        bool done = false;
        figures->ms.push_back(TimedMs([&] {
            job.BeginPrintJob();
            done = report().isDone();
        }));
        if (!done)
            ++figures->refused;
        bytes[k] = QFileInfo(chooser.path).size();
    };

    const double loadBefore = loadAverage();
    for (int i = 0; i < bench.iterations() && personsAlone; ++i) {
        toFile(
            3, ReportJob::Printer, [&] { return PersonProfileReport::print(job, db, &lists); }, &persons);
    }
    for (int i = 0; i < bench.iterations() && !personsAlone; ++i) {
        Outcome selected;
        QuickReportRun notesRun;
        notesRun.type = QuickReportRun::NotesByCategory;
        notesRun.dateLine = QStringLiteral("Printed On: now");
        notesSelect.ms.push_back(TimedMs([&] {
            selected = selectRows(&notesRun.rows, db, QStringLiteral("NoteReport"), monthStart, day, QStringLiteral("NoteCategory, Start"));
        }));
        if (!selected)
            return BenchFail(selected.reason());
        noteRows = notesRun.rows.size();
        const QList<QSqlRecord> monthRows = notesRun.rows;
        toFile(
            0, ReportJob::Printer, [&] { return NotesByCategoryReport::print(job, notesRun); }, &notes);
        notesRun.rows = monthRows;
        toFile(
            4, ReportJob::TextFile, [&] { return NotesByCategoryReport::print(job, notesRun); }, &notesText);

        QuickReportRun dayRun;
        dayRun.type = QuickReportRun::Detailed;
        dayRun.sort = QuickReportRun::ByAsset;
        dayRun.includeCost = dayRun.includeNotes = dayRun.includeDetails = dayRun.includeProfile = true;
        dayRun.dateLine = notesRun.dateLine;
        detailedSelect.ms.push_back(TimedMs([&] {
            selected = selectRows(&dayRun.rows, db, QStringLiteral("ReservationReport"), day, day.addDays(1),
                                  QStringLiteral("\"Asset.Name\", Start"));
        }));
        if (!selected)
            return BenchFail(selected.reason());
        dayRows = dayRun.rows.size();
        const QList<QSqlRecord> dayOfRows = dayRun.rows;
        toFile(
            1, ReportJob::Printer, [&] { return DetailedReport::print(job, dayRun, &db); }, &detailed);
        dayRun.rows = dayOfRows;
        toFile(
            5, ReportJob::TextFile, [&] { return DetailedReport::print(job, dayRun, &db); }, &detailedText);

        toFile(
            2, ReportJob::Printer, [&] { return LocationProfileReport::print(job, db); }, &locations);
        toFile(
            3, ReportJob::Printer, [&] { return PersonProfileReport::print(job, db, &lists); }, &persons);
    }
    const double loadAfter = loadAverage();
    FileChooser::setInstance(nullptr);

    out << "deskreports_bench: " << noteRows << " notes in the month, " << dayRows << " reservations on the day; PDF sizes "
        << bytes[0] << ", " << bytes[1] << ", " << bytes[2] << ", " << bytes[3] << " bytes\n";
    BenchFigures::printHeading(out);
    for (const BenchFigures *figures : {&notesSelect, &notes, &notesText, &detailedSelect, &detailed, &detailedText, &locations, &persons}) {
        if (!personsAlone || figures == &persons)
            figures->print(out);
    }
    constexpr double personProfileGoalMs = 3000;
    const double p95 = Percentile(persons.ms, 0.95);
    out << Qt::endl
        << QStringLiteral("%1 %2 ms  %3 %4 ms  (%5 runs; load average %6 before, %7 after, %8 cores)")
               .arg(QStringLiteral("person profile report, p95"), -38)
               .arg(p95, 0, 'f', 1)
               .arg(p95 <= personProfileGoalMs ? QStringLiteral("meets") : QStringLiteral("MISSES"))
               .arg(personProfileGoalMs)
               .arg(persons.ms.size())
               .arg(loadBefore, 0, 'f', 2)
               .arg(loadAfter, 0, 'f', 2)
               .arg(std::thread::hardware_concurrency())
        << Qt::endl;
    out.flush();
    SetMainDatabase(nullptr);
    return 0;
}
