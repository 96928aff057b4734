#include "DirectoryReport.h"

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

Outcome DirectoryReport::run(const ReportWindow::Day &day, const Options &options, const PrinterChoice &printer,
                             const QString &commandLine)
{
    const QString status = Translate(QStringLiteral("Preparing Report"));
    ReportRunGuard guard(m_state, m_job, status);
    if (!guard.started())
        return ReportRunGuard::refusal();

    const ReportWindow window = ReportWindow::occupancy(day, Clock::instance().today());
    const QString dateLine = window.dateLine(Clock::instance().now());

    ReportRows rows(m_db, QStringLiteral("Print Directory Report"));
    const LocationPrefix prefix(commandLine, LocationPrefix::Trimmed);
    const Result<DbRows> opened = rows.open(
        QStringLiteral("RangePerson"), {{"RStart", window.start}, {"REnd", window.end}, {"NamePattern", prefix.pattern()}});
    if (!opened)
        return Outcome::failed(QStringLiteral("The rows of RangePerson could not be read"));
    const DbRows &found = *opened;

    ColumnReportTable table(m_job.printer());
    table.setCaptions({Translate(QStringLiteral("Name")), Translate(QStringLiteral("Location")),
                       Translate(QStringLiteral("Phone")), Translate(QStringLiteral("Organization")),
                       Translate(QStringLiteral("From - To"))});
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (m_state.stopRequested())
            break; // what was gathered is printed
        m_state.status(status, int(RoundHalfEven(100.0 * double(i) / double(found.size()))));
        const DbRow &row = found.at(i);
        const QString location = row.text("Name");
        if ((options.nonPermanentOnly && row.flag("Permanent")) || row.text("EventType") == BlockEventType
            || (location.isEmpty() && !options.includeUnreserved) || !prefix.matches(location, row.isNull("Name")))
            continue;
        const bool noPeriod = row.isNull("Start") || row.isNull("End");
        table.append({row.text("LastName") + QStringLiteral(", ") + row.text("FirstName"), location,
                      row.text("Phone") + QStringLiteral(" ex. ") + row.text("Extension"), row.text("Organization"),
                      noPeriod ? QString()
                               : FormatPeriodText(row.dateTime("Start"), row.dateTime("End"), row.flag("Permanent"))});
    }

    guard.showSending();
    printer.beginJob(m_job, m_state);
    m_job.PrintHeading(Translate(QStringLiteral("Directory Report")) + commandLine, QString(), dateLine);
    return guard.sendTable(table);
}
