/*
 * Runs a listing from the saved query to the printed table. The guard claims the shared report
 * state first, and its destructor gives it back on every return below. Rows are then read for the
 * window's days and prefix, and the caller's addRow turns each into table content. The print job
 * begins only after the gathering, so an earlier return leaves no job open.
 */
#include "OccupancyListing.h"

#include "Clock.h"
#include "ColumnReportTable.h"
#include "Formats.h"
#include "Translate.h"
#include "LocationPrefix.h"
#include "PrinterChoice.h"
#include "ReportJob.h"
#include "ReportRows.h"
#include "ReportRunGuard.h"
#include "ServiceReportState.h"

Outcome OccupancyListing::run(Database &db, ReportJob &job, ServiceReportState &state, const ReportWindow::Day &day,
                              const PrinterChoice &printer, const LocationPrefix &prefix, const AddRow &addRow) const
{
    const QString status = Translate(QStringLiteral("Preparing Report"));
    ReportRunGuard guard(state, job, status);
    if (!guard.started())
        return ReportRunGuard::refusal();

    const ReportWindow window = ReportWindow::occupancy(day, Clock::instance().today());
    const QString dateLine = window.dateLine(Clock::instance().now());
    if (ownOrientation)
        printer.applyOrientation(job.printer());

    ReportRows rows(db, procedure);
    const Result<DbRows> opened =
        rows.open(query, {{"RStart", window.start}, {"REnd", window.end}, {"NamePattern", prefix.pattern()}});
    if (!opened)
        return Outcome::failed(QStringLiteral("The rows of %1 could not be read").arg(query));
    const DbRows &found = *opened;

    ColumnReportTable table(job.printer());
    QStringList captions;
    for (const QString &caption : leadingCaptions + QStringList{QStringLiteral("Phone"), QStringLiteral("Organization"), QStringLiteral("From - To")})
        captions.append(Translate(caption));
    table.setCaptions(captions);
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (state.stopRequested()) {
            if (printGatheredOnCancel)
                break;
            return Outcome::done(); // nothing printed, no job begun
        }
        // The share counts rows already handled: with 4 rows it shows 0, 25, 50 and 75. An empty
        // result never enters the loop, so the division has no zero divisor, and a report with
        // headings but no rows is still printed.
        state.status(status, int(RoundHalfEven(100.0 * double(i) / double(found.size()))));
        addRow(found.at(i), rows, table);
    }

    guard.showSending();
    printer.beginJob(job, state);
    job.PrintHeading(title, subtitle, dateLine);
    return guard.sendTable(table);
}
