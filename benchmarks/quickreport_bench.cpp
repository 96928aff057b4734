// The quick reports on a large site, each as a run of the dialog makes it: the rows
// selected from the report view, then the report drawn and written to a PDF file. The brief
// report over the last month (about 30,000 reservations at the full site's density), also
// with its note lines, and the name badges of one day; each beside its floor, the bare
// selection statement run through the SQLite C API on the same file and read to its end.
//
//   quickreport_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]

#include "BareSql.h"
#include "BenchFigures.h"
#include "BenchSite.h"
#include "RuntimeFolder.h"

#include "BriefReport.h"
#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "FileChooser.h"
#include "LabelLayout.h"
#include "NameBadgeReport.h"
#include "QuickReportRun.h"
#include "QuickReportSelection.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {
QTextStream out(stdout);

// Stands in for the save dialog: whatever caption or filter the caller passes, it answers at once
// with the path stored beforehand, so a report can print with nobody at the screen.
class FixedChooser : public FileChooser
{
public:
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &) override { return path; }
    QString path;
};

// The result of one report run. An empty failure means success; rows stays 0 when the selection
// itself failed.
struct Measured
{
    qsizetype rows = 0;
    QString failure;
};
} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QGuiApplication app(argc, argv);
    BenchSite bench;
    // Read once and reused for the site, both periods and the date line, so a run that passes
    // midnight still works with one date.
    const QDateTime now = Clock::instance().now();
    QString error;
    if (const int failed = bench.start(app.arguments().mid(1), 3, 5,
                                       QStringLiteral("usage: quickreport_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]"),
                                       now, out);
        failed != 0)
        return failed;
    QString openError;
    std::unique_ptr<Database> opened = bench.openMain(&openError);
    if (!opened)
        return BenchFail(openError);
    // Ownership moves to the shared connection here and leaves opened null, which is why db is
    // taken from dbMain() afterwards.
    SetMainDatabase(std::move(opened));
    Database &db = *dbMain();
    BareSql bare;
    if (!bare.open(bench.mainPath(), &error))
        return BenchFail(QStringLiteral("the bare connection: ") + error);

    FixedChooser chooser;
    // Registers the address of a local object, so it has to be taken out again before main returns
    // normally.
    FileChooser::setInstance(&chooser);
    ReportPrinter::current().setPrinterName(ReportPrinter::pdfFileName());
    const QString folder = QDir(bench.dataDir()).filePath(QStringLiteral("quickreport_bench"));
    QDir().mkpath(folder);

    const QDate today = now.date();
    QuickReportSelection month;
    month.type = QuickReportRun::Brief;
    month.sort = QuickReportRun::ByAsset;
    // Both ends are midnights, so the period covers whole days up to the start of today. addMonths
    // stops at the end of a shorter month: on 31 March the start is 28 February, or 29 in a leap
    // year.
    month.start = QDateTime(today.addMonths(-1), QTime(0, 0), Qt::UTC);
    month.end = QDateTime(today, QTime(0, 0), Qt::UTC);
    QuickReportSelection day;
    day.type = QuickReportRun::NameBadges;
    day.start = QDateTime(today.addDays(-1), QTime(0, 0), Qt::UTC);
    day.end = QDateTime(today, QTime(0, 0), Qt::UTC);

    // One dialog run: selection, heading's date line, the report to its PDF file.
    const auto runReport = [&](const QuickReportSelection &selection, bool notes, const QString &file) {
        Measured m;
        const Result<QList<QSqlRecord>> rows = selection.select(db);
        // A failed selection returns before anything is drawn and carries its reason to the loop,
        // which ends the benchmark with it.
        if (!rows) {
            m.failure = rows.reason();
            return m;
        }
        QuickReportRun run;
        run.type = selection.type;
        run.sort = selection.sort;
        run.rows = *rows;
        m.rows = run.rows.size();
        run.dateLine = selection.dateLine(now);
        run.briefNotes = notes;
        run.briefData = {3, 4, 5};
        run.orientation = 1;
        run.printerName = ReportPrinter::pdfFileName();
        // Must be set before print() is called, because the chooser hands back whatever path it
        // holds at that moment.
        chooser.path = QDir(folder).filePath(file);
        Outcome outcome;
        if (selection.type == QuickReportRun::NameBadges) {
            run.drawLines = true;
            outcome = NameBadgeReport(run).print(LabelLayout());
        } else {
            // The default job is shared, so its output mode is set on every brief run and does not
            // depend on what an earlier run left there.
            ReportJob::defaultJob().SetOutputMode(ReportJob::Printer);
            outcome = BriefReport(run).print();
        }
        // A report that claims success without leaving a file also counts as failed. The file is
        // looked for only after a successful outcome; otherwise the report's own reason is kept.
        if (!outcome || !QFileInfo::exists(chooser.path))
            m.failure = outcome ? QStringLiteral("no PDF file was written") : outcome.reason();
        return m;
    };
    const auto floorOf = [&](const QuickReportSelection &selection, int *statement) {
        // Building the SQL also fills params, so the statement has to be prepared before the
        // values are bound to it. The caller gets the statement's number through the pointer and
        // the bound values as the result.
        QVariantMap params;
        *statement = bare.prepare(selection.sql(&params));
        return bare.values(*statement, params);
    };
    int monthStatement = -1, dayStatement = -1;
    const BareSql::Values monthParams = floorOf(month, &monthStatement);
    const BareSql::Values dayParams = floorOf(day, &dayStatement);
    if (monthStatement < 0 || dayStatement < 0)
        return BenchFail(QStringLiteral("the floor: ") + bare.error());

    BenchFigures brief{QStringLiteral("Brief report, a month, to PDF"), 3000, {}, 0, true, {}};
    BenchFigures briefNotes{QStringLiteral("  the same with note lines"), 3000, {}, 0, true, {}};
    BenchFigures badges{QStringLiteral("Name badges, one day, to PDF"), 3000, {}, 0, true, {}};
    // Declared outside the loop because the timed lambdas assign to them. Both brief runs write
    // monthRun, so the summary line shows the row count of the last run with notes.
    Measured monthRun, dayRun;
    int floorRows = 0;
    for (int i = 0; i < bench.iterations(); ++i) {
        brief.ms.push_back(TimedMs([&] { monthRun = runReport(month, false, QStringLiteral("brief.pdf")); }));
        if (!monthRun.failure.isEmpty())
            return BenchFail(QStringLiteral("brief report: ") + monthRun.failure);
        briefNotes.ms.push_back(TimedMs([&] { monthRun = runReport(month, true, QStringLiteral("notes.pdf")); }));
        if (!monthRun.failure.isEmpty())
            return BenchFail(QStringLiteral("brief report with notes: ") + monthRun.failure);
        badges.ms.push_back(TimedMs([&] { dayRun = runReport(day, false, QStringLiteral("badges.pdf")); }));
        if (!dayRun.failure.isEmpty())
            return BenchFail(QStringLiteral("name badges: ") + dayRun.failure);
        // Both brief reports select the same month, so one floor timing serves both and each list
        // of times keeps a floor beside every run.
        const double monthFloor = TimedMs([&] { floorRows = bare.run(monthStatement, monthParams); });
        brief.floorMs.push_back(monthFloor);
        briefNotes.floorMs.push_back(monthFloor);
        badges.floorMs.push_back(TimedMs([&] { bare.run(dayStatement, dayParams); }));
    }
    // Each iteration writes the same three file names, so the sizes are those of the last one. The
    // division drops the remainder: 2,047 bytes print as 1 KB.
    out << QStringLiteral("brief report: %1 reservations (floor read %2), %3 KB of PDF; badges: %4 labels, %5 KB of PDF")
               .arg(monthRun.rows)
               .arg(floorRows)
               .arg(QFileInfo(QDir(folder).filePath(QStringLiteral("brief.pdf"))).size() / 1024)
               .arg(dayRun.rows)
               .arg(QFileInfo(QDir(folder).filePath(QStringLiteral("badges.pdf"))).size() / 1024)
        << Qt::endl;
    BenchFigures::printHeading(out);
    for (const BenchFigures *f : {&brief, &briefNotes, &badges})
        f->print(out);
    FileChooser::setInstance(nullptr);
    // The shared connection closes while the application (and its SQL driver) still lives.
    SetMainDatabase(nullptr);
    return 0;
}
