/*
 * Sets up an OccupancyListing with the query, captions and title of the directory report, and
 * gives it a function that filters each row and turns it into the five texts of a table line.
 */
#include "DirectoryReport.h"

#include "ColumnReportTable.h"
#include "GuiMisc.h"
#include "Translate.h"
#include "LocationPrefix.h"
#include "OccupancyListing.h"
#include "ReservationData.h"

Outcome DirectoryReport::run(const ReportWindow::Day &day, const Options &options, const PrinterChoice &printer,
                             const QString &commandLine)
{
    OccupancyListing listing;
    listing.procedure = QStringLiteral("Print Directory Report");
    listing.query = QStringLiteral("RangePerson");
    listing.leadingCaptions = {QStringLiteral("Name"), QStringLiteral("Location")};
    listing.printGatheredOnCancel = true;
    // The prefix is added with its blanks, so " B1" gives "Directory Report B1", while the
    // matching below ignores them.
    listing.title = Translate(QStringLiteral("Directory Report")) + commandLine;

    // The row function holds prefix and options by reference; both must live until listing.run
    // returns.
    const LocationPrefix prefix(commandLine, LocationPrefix::Trimmed);
    return listing.run(m_db, m_job, m_state, day, printer, prefix,
                       [&](const DbRow &row, ReportRows &, ColumnReportTable &table) {
                           const QString location = row.text("Name");
                           // One true test drops the row. A row without a location needs
                           // includeUnreserved and must still pass the prefix, which is told
                           // whether the name was null.
                           if ((options.nonPermanentOnly && row.flag("Permanent")) || row.text("EventType") == BlockEventType
                               || (location.isEmpty() && !options.includeUnreserved)
                               || !prefix.matches(location, row.isNull("Name")))
                               return;
                           // FormatPeriodText is called only when both dates exist; otherwise the
                           // last column stays empty.
                           const bool noPeriod = row.isNull("Start") || row.isNull("End");
                           table.append({row.text("LastName") + QStringLiteral(", ") + row.text("FirstName"), location,
                                         row.text("Phone") + QStringLiteral(" ex. ") + row.text("Extension"),
                                         row.text("Organization"),
                                         noPeriod ? QString()
                                                  : FormatPeriodText(row.dateTime("Start"), row.dateTime("End"),
                                                                     row.flag("Permanent"))});
                       });
}
