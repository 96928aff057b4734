/*
 * Sets up the shared occupancy listing for the occupant report and supplies the callback that
 * filters and formats its rows. The listing reads the saved query and calls back once per row. The
 * callback drops unwanted locations and reservations, looks up the telephone of the person, and
 * appends one line to the table. It captures by reference, which holds because the listing calls
 * it only before run returns.
 */
#include "OccupantReport.h"

#include "ColumnReportTable.h"
#include "GuiMisc.h"
#include "Translate.h"
#include "LocationPrefix.h"
#include "OccupancyListing.h"
#include "ReportRows.h"
#include "ReservationData.h"

Outcome OccupantReport::run(const ReportWindow::Day &day, const Options &options, const PrinterChoice &printer,
                            const QString &commandLine)
{
    OccupancyListing listing;
    listing.procedure = QStringLiteral("Print Occupant Report");
    listing.query = QStringLiteral("QReport2");
    listing.leadingCaptions = {QStringLiteral("Location"), QStringLiteral("Person")};
    listing.ownOrientation = true;
    listing.title = Translate(QStringLiteral("Occupant Report"));
    listing.subtitle = commandLine;

    const LocationPrefix prefix(commandLine, LocationPrefix::AsGiven);
    return listing.run(m_db, m_job, m_state, day, printer, prefix,
                       [&](const DbRow &row, ReportRows &rows, ColumnReportTable &table) {
                           const QString location = row.text("Asset.Name");
                           // A row without a start is a location that has no reservation; it
                           // decides both the option test and the short form of the line below.
                           const bool unreserved = row.isNull("Start");
                           // The prefix is tested again because the LIKE pattern ignores letter
                           // case: with the prefix North, a row named north 1 can come back from
                           // the query and is dropped here.
                           if (!row.flag("Location") || location.startsWith(QLatin1String("Unused"), Qt::CaseSensitive)
                               || !prefix.matches(location))
                               return;
                           if ((unreserved && !options.includeUnreserved)
                               || (options.nonPermanentOnly && row.flag("Permanent"))
                               || row.text("EventType") == BlockEventType)
                               return;
                           if (unreserved) {
                               table.append({location});
                               return;
                           }
                           // The telephone stays empty when the read is given up or no person has
                           // this name, and the reservation is still listed. Where several persons
                           // share both names, the first row found supplies the number.
                           QString phone;
                           const Result<DbRows> person = rows.select(
                               QStringLiteral("SELECT Phone, \"Extension\" FROM Person WHERE LastName = :Last AND FirstName = :First"),
                               {{"Last", row.text("LastName")}, {"First", row.text("FirstName")}});
                           if (person && !person->isEmpty())
                               phone = person->first().text("Phone") + QStringLiteral(" ex. ")
                                       + person->first().text("Extension");
                           table.append({location, row.text("LastName") + QStringLiteral(", ") + row.text("FirstName"),
                                         phone, row.text("Organization"),
                                         FormatPeriodText(row.dateTime("Start"), row.dateTime("End"), row.flag("Permanent"))});
                       });
}
