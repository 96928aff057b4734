#include "OccupantReport.h"

#include "Clock.h"
#include "ColumnReportTable.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "Language.h"
#include "LocationPrefix.h"
#include "ReportJob.h"
#include "ReportRows.h"
#include "ReportRunGuard.h"
#include "ReservationData.h"
#include "ServiceReportState.h"

Outcome OccupantReport::run(const ReportWindow::Day &day, const Options &options, const PrinterChoice &printer,
                            const QString &commandLine)
{
    const QString status = Translate(QStringLiteral("Preparing Report"));
    ReportRunGuard guard(m_state, m_job, status);
    if (!guard.started())
        return ReportRunGuard::refusal();

    const ReportWindow window = ReportWindow::occupancy(day, Clock::instance().today());
    const QString dateLine = window.dateLine(Clock::instance().now());
    printer.applyOrientation(m_job.printer());

    ReportRows rows(m_db, QStringLiteral("Print Occupant Report"));
    const LocationPrefix prefix(commandLine, LocationPrefix::AsGiven);
    const Result<DbRows> opened = rows.open(
        QStringLiteral("QReport2"), {{"RStart", window.start}, {"REnd", window.end}, {"NamePattern", prefix.pattern()}});
    if (!opened)
        return Outcome::failed(QStringLiteral("The rows of QReport2 could not be read"));
    const DbRows &found = *opened;

    ColumnReportTable table(m_job.printer());
    table.setCaptions({Translate(QStringLiteral("Location")), Translate(QStringLiteral("Person")),
                       Translate(QStringLiteral("Phone")), Translate(QStringLiteral("Organization")),
                       Translate(QStringLiteral("From - To"))});
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (m_state.stopRequested())
            return Outcome::done(); // nothing printed, no job begun
        m_state.status(status, int(RoundHalfEven(100.0 * double(i) / double(found.size()))));
        const DbRow &row = found.at(i);
        const QString location = row.text("Asset.Name");
        const bool unreserved = row.isNull("Start");
        if (!row.flag("Location") || location.startsWith(QLatin1String("Unused"), Qt::CaseSensitive)
            || !prefix.matches(location))
            continue;
        if ((unreserved && !options.includeUnreserved) || (options.nonPermanentOnly && row.flag("Permanent"))
            || row.text("EventType") == BlockEventType)
            continue;
        if (unreserved) {
            table.append({location});
            continue;
        }
        QString phone;
        const Result<DbRows> person =
            rows.select(QStringLiteral("SELECT Phone, \"Extension\" FROM Person WHERE LastName = :Last AND FirstName = :First"),
                        {{"Last", row.text("LastName")}, {"First", row.text("FirstName")}});
        if (person && !person->isEmpty())
            phone = person->first().text("Phone") + QStringLiteral(" ex. ") + person->first().text("Extension");
        table.append({location, row.text("LastName") + QStringLiteral(", ") + row.text("FirstName"), phone,
                      row.text("Organization"),
                      FormatPeriodText(row.dateTime("Start"), row.dateTime("End"), row.flag("Permanent"))});
    }

    guard.showSending();
    printer.beginJob(m_job, m_state);
    m_job.PrintHeading(Translate(QStringLiteral("Occupant Report")), commandLine, dateLine);
    return guard.sendTable(table);
}
