/*
 * Reads the reservations of one period through a named query chosen by the report kind, filters
 * them row by row and prints the rest straight into the job. run takes the guard, begins the job,
 * opens the rows and walks them once; leftOut decides whether a row counts and printReservation
 * lays it out. The full format with telephone data also looks up a linked guest extension for each
 * printed row. m_lastLocation carries the location from one printed row to the next, which is how
 * the combined report knows when a new location begins.
 */
#include "DailyReport.h"

#include "Clock.h"
#include "Formats.h"
#include "Translate.h"
#include "LocationPrefix.h"
#include "ReportJob.h"
#include "ReportRows.h"
#include "ReportRunGuard.h"
#include "ReservationData.h"
#include "ReservationDetailBlocks.h"
#include "ServiceReportState.h"

namespace {
// The period of the reservation line: a reservation that runs through a day ends at the next
// midnight, so an end in hour 0 names the day before.
QString reservationLine(const DbRow &row)
{
    const QDateTime end = row.dateTime("End");
    QString line = row.text("Reservation.Name") + QStringLiteral(": From ") + GeneralDate(row.dateTime("Start"));
    // Only the hour decides the wording: an end at 17:00 on the 10th prints as To the 10th, one at
    // 00:00 on the 11th as Through the 10th.
    if (end.time().hour() != 0)
        line += QStringLiteral(" To ") + GeneralDate(end);
    else
        line += QStringLiteral(" Through ") + GeneralDate(end.addDays(-1));
    return line;
}
} // namespace

// Bit 8 is tested first, so bit 1 has no effect on a combined report. 5 (4 + 1) gives Ends and 10
// (8 + 2) gives Combined.
DailyReport::Kind DailyReport::kindOf(int reportKind)
{
    if (reportKind & Combined)
        return Combined;
    return (reportKind & 1) ? Ends : Starts;
}

// Reads the two day bits independently of the report bits, with 4 taking precedence over 2: 5
// gives OtherDay, 10 gives Today, and 0, 1 and 8 give NextWorkingDay.
ReportWindow::Option DailyReport::dayOf(int reportKind)
{
    if (reportKind & 4)
        return ReportWindow::OtherDay;
    if (reportKind & 2)
        return ReportWindow::Today;
    return ReportWindow::NextWorkingDay;
}

Outcome DailyReport::run(Kind kind, const ReportWindow::Day &day, const Options &options,
                         const PrinterChoice &printer, const QString &commandLine)
{
    const QString status = Translate(QStringLiteral("Preparing Report"));
    // Comes before any work on the job or m_state, so a refused run leaves the report in progress
    // undisturbed.
    ReportRunGuard guard(m_state, m_job, status);
    if (!guard.started())
        return ReportRunGuard::refusal();

    QString query = QStringLiteral("QReport3");
    QString title = QStringLiteral("Reservation Starts");
    if (kind == Ends) {
        query = QStringLiteral("QReport4");
        title = QStringLiteral("Reservation Ends");
    } else if (kind == Combined) {
        query = QStringLiteral("QReport5");
        title = QStringLiteral("Reservation Starts and Ends");
    }
    title = Translate(title);
    const ReportWindow window = ReportWindow::daily(day, Clock::instance().today());
    const QString dateLine = window.dateLine(Clock::instance().now());

    printer.beginJob(m_job, m_state);
    // With onePage set, printReservation prints the headings itself, each naming its location;
    // otherwise this single heading shows the prefix from the command line.
    if (!options.onePage)
        m_job.PrintHeading(title, commandLine, dateLine);

    ReportRows rows(m_db, QStringLiteral("Print Daily Report"));
    const LocationPrefix prefix(commandLine, LocationPrefix::AsGiven);
    const Result<DbRows> opened =
        rows.open(query, {{"RStart", window.start}, {"REnd", window.end}, {"NamePattern", prefix.pattern()}});
    if (!opened)
        return Outcome::failed(QStringLiteral("The rows of %1 could not be read").arg(query));
    const DbRows &found = *opened;

    ReservationDetailBlocks blocks(rows, m_job, options.includePhone);
    // Forgets the location of an earlier run, whose last row could otherwise suppress the first
    // location heading of this one.
    m_lastLocation.clear();
    for (qsizetype i = 0; i < found.size(); ++i) {
        // The percentage counts rows read, including those left out: with 8 rows, the third (i =
        // 2) shows 25. An empty result never enters the loop, so there is no division by zero.
        m_state.status(status, int(RoundHalfEven(100.0 * double(i) / double(found.size()))));
        // A stop only ends the walk; the job is still closed below with the reservations printed
        // so far.
        if (m_state.stopRequested())
            break;
        const DbRow &row = found.at(i);
        if (leftOut(kind, options, row, prefix))
            continue;
        printReservation(kind, options, row, title, dateLine, blocks, rows);
        // Reached only by printed rows. Were it set for rows left out as well, a location could
        // lose its heading because a skipped row had already named it.
        m_lastLocation = row.text("Asset.Name");
    }
    return m_job.EndPrintJob();
}

bool DailyReport::leftOut(Kind kind, const Options &options, const DbRow &row, const LocationPrefix &prefix) const
{
    const QString location = row.text("Asset.Name");
    // The limit is exclusive here: asset 255 is left out, 256 stays.
    if (options.excludeConference && row.integer("AssetID") < 256)
        return true;
    // "Unused" and "UNUSED" mark what is not to be served; both compare letter case.
    if (location.startsWith(QLatin1String("Unused"), Qt::CaseSensitive) || !row.flag("Location")
        || row.text("EventType") == QLatin1String("UNUSED"))
        return true;
    if (!prefix.matches(location))
        return true;
    // Each kind looks at the lock of its own side, the start for Starts and the end for Ends.
    // Combined matches neither, so this option and the next leave out nothing there.
    if (options.excludeCompletedMoves
        && ((kind == Starts && row.flag("SLockStart")) || (kind == Ends && row.flag("SLockEnd"))))
        return true;
    if (options.excludeCompletedPhones
        && ((kind == Starts && row.flag("TLockStart")) || (kind == Ends && row.flag("TLockEnd"))))
        return true;
    return false;
}

void DailyReport::printReservation(Kind kind, const Options &options, const DbRow &row, const QString &title,
                                   const QString &dateLine, ReservationDetailBlocks &blocks, ReportRows &rows)
{
    const QString location = row.text("Asset.Name");
    // PrintHeading starts a new page below the top tenth: one page per reservation (Starts,
    // Ends) or per location (Combined).
    if (kind == Combined) {
        // Compares with the previous printed row only, so a location gets a single heading as long
        // as its rows come one after another from the query.
        if (location != m_lastLocation) {
            if (options.onePage)
                m_job.PrintHeading(title, location, dateLine);
            else
                m_job.PrintSubHeading(location);
        }
    } else if (options.onePage) {
        m_job.PrintHeading(title, location, dateLine);
    }

    const QString line = reservationLine(row);
    if (kind == Combined && !options.onePage) {
        // Reservations are set in by a twentieth of the page width under their location, 50 units
        // on a width of 1000. A job without a target page has no width to take it from and gets 0.
        const double indent = m_job.target() ? m_job.target()->geometry().scaleWidth * 0.05 : 0;
        m_job.PrintSubHeading(line, indent);
    } else if (kind != Combined && !options.onePage) {
        // No heading has named the location in this layout, so the line has to carry it.
        m_job.PrintSubHeading(line + QStringLiteral(" In ") + location);
    } else {
        m_job.PrintSubHeading(line);
    }

    if (options.brief) {
        m_job.PrintListRow(row.text("Organization"), row.text("EventType"),
                           QStringLiteral("Storage: ") + row.text("Storage"), QStringLiteral("Ext. ") + row.text("Extension"),
                           QStringLiteral("Rm. Ext. ") + row.text("DefaultExtension"));
    } else {
        m_job.PrintTableRowPair(Translate(QStringLiteral("Organization")), row.text("Organization"),
                                Translate(QStringLiteral("Space Type")), row.text("EventType"));
        m_job.PrintTableRowPair(Translate(QStringLiteral("Permanent")), BoolText(row.flag("Permanent")),
                                Translate(QStringLiteral("Attendees")), row.text("Attendees"));
        blocks.PrintPersonDetails(row.text("LastName"), row.text("FirstName"));
        if (options.includePhone) {
            // A pair is printed when either of its values is filled, so a jack without a port
            // still shows and a room with neither takes up no line.
            if (!row.text("Jack").isEmpty() || !row.text("Port").isEmpty())
                m_job.PrintTableRowPair(QStringLiteral("Jack"), row.text("Jack"), QStringLiteral("Port"), row.text("Port"));
            if (!row.text("DefaultExtension").isEmpty() || !row.text("StationType").isEmpty())
                m_job.PrintTableRowPair(QStringLiteral("Default Extension"), row.text("DefaultExtension"),
                                        QStringLiteral("Station Type"), row.text("StationType"));
            if (!row.text("PbxGateway").isEmpty())
                m_job.PrintTableRow(QStringLiteral("Switch Interface"), row.text("PbxGateway"));
            ShowGuestExtensions(row.integer("ID"), blocks, rows);
        }
    }
    // Notes are independent of the format and follow brief entries too, unlike the person and
    // telephone details above.
    if (options.includeNotes)
        blocks.PrintReservationNotes(row.integer("ID"));
    if (!options.brief)
        m_job.PrintSubHeading(QString());
}

void DailyReport::ShowGuestExtensions(qint64 reservationId, ReservationDetailBlocks &blocks, ReportRows &rows)
{
    // The space type compares without regard to case, as the database compares text.
    const Result<DbRows> found = rows.select(
        QStringLiteral("SELECT Asset FROM Reservation WHERE Link = :Id AND EventType = :GuestExtension ORDER BY ID"),
        {{"Id", reservationId}, {"GuestExtension", QString(GuestExtensionEventType)}});
    // A failed lookup is treated like no guest extension: the reservation keeps its other details
    // and the report goes on.
    if (!found || found->isEmpty())
        return;
    m_job.PrintSubHeading(Translate(QStringLiteral("Guest Extension Reserved")));
    // Several linked rows may come back; the one with the lowest ID is shown.
    blocks.PrintLocationDetails(found->first().integer("Asset"));
}
