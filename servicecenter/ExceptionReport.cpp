/*
 * Lists reservations that break a rule on one day, gathering them in a ColumnReportTable that is
 * printed at the end. There are two ways to a line: NotCheckedIn filters the reservation rows of
 * QReport2 in run itself, while the other types walk the Person table and let checkPerson compare
 * each person's reservation with the links of its asset. The heading is printed before the rows
 * are read, so it is already in the job when a read fails or the user stops.
 */
#include "ExceptionReport.h"

#include "Clock.h"
#include "ColumnReportTable.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "Translate.h"
#include "LocationPrefix.h"
#include "ReportJob.h"
#include "ReportRows.h"
#include "ReportRunGuard.h"
#include "ReportWindow.h"
#include "ServiceReportState.h"

namespace {
QDateTime startOfDay(const QDate &date)
{
    // UTC has no clock changes, so midnight exists on each date and the bounds of a day are
    // exactly 24 hours apart.
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// The Person field that types 0 to 3 compare.
QString comparedField(ExceptionReport::Type type)
{
    switch (type) {
    case ExceptionReport::OutsideFirstArea:
        return QStringLiteral("Area");
    case ExceptionReport::OutsideSecondArea:
        return QStringLiteral("Area2");
    case ExceptionReport::OutsideThirdArea:
        return QStringLiteral("Area3");
    // Serves OutsideSpaceType; NotCheckedIn does not get here, as run calls checkPerson for the
    // other types only.
    default:
        return QStringLiteral("EventType");
    }
}

// The persons in the order of the compared field.
QString personsQuery(ExceptionReport::Type type)
{
    // Each order begins with the field that comparedField returns for the same type, so persons
    // sharing a value are listed together. The table keeps this order; change the two functions
    // together.
    switch (type) {
    case ExceptionReport::OutsideFirstArea:
        return QStringLiteral("SELECT * FROM Person ORDER BY Area, LastName, FirstName");
    case ExceptionReport::OutsideSecondArea:
        return QStringLiteral("SELECT * FROM Person ORDER BY Area2, LastName, FirstName");
    case ExceptionReport::OutsideThirdArea:
        return QStringLiteral("SELECT * FROM Person ORDER BY Area3, LastName, FirstName");
    default:
        return QStringLiteral("SELECT * FROM Person ORDER BY EventType, LastName, FirstName");
    }
}

QString subtitle(ExceptionReport::Type type)
{
    switch (type) {
    case ExceptionReport::OutsideFirstArea:
        return QStringLiteral("Persons outside of First Area");
    case ExceptionReport::OutsideSecondArea:
        return QStringLiteral("Persons outside of Second Area");
    case ExceptionReport::OutsideThirdArea:
        return QStringLiteral("Persons outside of Third Area");
    case ExceptionReport::NotCheckedIn:
        return QStringLiteral("Reservations Not Checked In");
    case ExceptionReport::OutsideSpaceType:
        // Goes on to the return below. With no default label, a compiler can warn when a new type
        // has no case here.
        break;
    }
    return QStringLiteral("Persons outside of Space Type");
}
} // namespace

Outcome ExceptionReport::run(Type type, const QDate &day, bool excludeConference, const PrinterChoice &printer,
                             const QString &commandLine)
{
    const QString status = Translate(QStringLiteral("Preparing Report"));
    ReportRunGuard guard(m_state, m_job, status);
    if (!guard.started())
        return ReportRunGuard::refusal();

    printer.applyOrientation(m_job.printer());
    printer.beginJob(m_job, m_state);
    m_job.SetDefaultColumns();
    m_job.PrintHeading(Translate(QStringLiteral("Exception Report")), Translate(subtitle(type)),
                       ReportWindow::dayLine(Clock::instance().now(), day));
    // The fourth column shows the value the person should have had, an area or a space type; for
    // NotCheckedIn it shows the organization. The cells appended in checkPerson and below must
    // agree with this choice.
    QString fourth = QStringLiteral("Area");
    if (type == OutsideSpaceType)
        fourth = QStringLiteral("Space Type");
    else if (type == NotCheckedIn)
        fourth = QStringLiteral("Organization");
    // Created after the orientation is applied, because the table builds its measuring page from
    // the printer's geometry and font as they are at this moment.
    ColumnReportTable table(m_job.printer());
    table.setCaptions({Translate(QStringLiteral("Location")), Translate(QStringLiteral("Person")),
                       Translate(QStringLiteral("Space Type")), Translate(fourth), Translate(QStringLiteral("From - To"))});

    ReportRows rows(m_db, QStringLiteral("Run Exception Report"));
    const LocationPrefix prefix(commandLine, LocationPrefix::AsGiven);
    // The day runs from its midnight to the next for QReport2. The person types read all persons
    // here and apply the day later, in checkPerson.
    const Result<DbRows> read =
        type == NotCheckedIn
            ? rows.open(QStringLiteral("QReport2"),
                        {{"RStart", startOfDay(day)}, {"REnd", startOfDay(day.addDays(1))}, {"NamePattern", prefix.pattern()}})
            : rows.select(personsQuery(type), {});
    if (!read)
        return Outcome::failed(QStringLiteral("The rows of the exception report could not be read"));
    const DbRows &found = *read;

    // "Exclude Conference Rooms" leaves out the assets up to and including 256 here.
    const qint64 lowest = excludeConference ? 256 : 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        // Rows gathered so far are dropped on a stop, since the table reaches the job only through
        // sendTable.
        if (m_state.stopRequested())
            return m_job.EndPrintJob(); // the heading goes to the destination
        m_state.status(status, int(RoundHalfEven(100.0 * double(i) / double(found.size()))));
        const DbRow &row = found.at(i);
        if (type != NotCheckedIn) {
            checkPerson(type, row, day, rows, table);
            continue;
        }
        // QReport2 lists every asset; only the reservations of locations not yet moved into count.
        const QString location = row.text("Asset.Name");
        // A null Start marks an asset without a reservation. With conference rooms excluded, asset
        // 256 is dropped and 257 stays; otherwise lowest is 0 and only IDs of 0 or less fall out.
        if (row.isNull("Start") || row.flag("Permanent") || row.flag("SLockStart") || !row.flag("Location")
            || row.integer("AssetID") <= lowest || !prefix.matches(location)
            || location.startsWith(QLatin1String("Unused"), Qt::CaseSensitive))
            continue;
        // The permanent flag is passed as false because permanent reservations were filtered out
        // just above.
        table.append({location, row.text("LastName") + QStringLiteral(", ") + row.text("FirstName"),
                      row.text("EventType"), row.text("Organization"),
                      FormatPeriodText(row.dateTime("Start"), row.dateTime("End"), false)});
    }

    // Printing has to wait until here: the column widths depend on the widest text of all rows.
    guard.showSending();
    return guard.sendTable(table);
}

void ExceptionReport::checkPerson(Type type, const DbRow &person, const QDate &day, ReportRows &rows,
                                  ColumnReportTable &table)
{
    // Finds reservations that overlap the day. For the 10th, one ending at 00:00 on the 10th or
    // starting at 00:00 on the 11th does not count, while one from the 9th to the 12th does.
    const Result<DbRows> reservations =
        rows.select(QStringLiteral("SELECT * FROM Reservation WHERE LastName = :Last AND FirstName = :First "
                                   "AND \"End\" > :D0 AND Start < :D1 ORDER BY Start, ID"),
                    {{"Last", person.text("LastName")},
                     {"First", person.text("FirstName")},
                     {"D0", startOfDay(day)},
                     {"D1", startOfDay(day.addDays(1))}});
    if (!reservations || reservations->isEmpty())
        return;
    // Only the earliest reservation of the day is judged, so a person yields at most one line; the
    // ID settles equal starts.
    const DbRow &reservation = reservations->first();
    const QString wanted = person.text(comparedField(type));
    const qint64 asset = reservation.integer("Asset");
    // The asset fits when a link row ties it to the wanted value. If the person's area is North
    // and the asset is linked only to South, nothing is found and the person is listed.
    const Result<DbRows> links =
        type == OutsideSpaceType
            ? rows.select(QStringLiteral("SELECT 1 FROM \"Asset/Event\" WHERE AssetID = :Asset AND EventType = :Value"),
                          {{"Asset", asset}, {"Value", wanted}})
            : rows.select(QStringLiteral("SELECT 1 FROM \"Asset/Area\" WHERE AssetID = :Asset AND AreaName = :Value"),
                          {{"Asset", asset}, {"Value", wanted}});
    // A failed read ends the check as well, so that an error is not printed as an exception.
    if (!links || !links->isEmpty())
        return;
    const Result<DbRows> assets = rows.select(QStringLiteral("SELECT Name FROM Asset WHERE AssetID = :Asset"), {{"Asset", asset}});
    if (!assets || assets->isEmpty())
        return;
    // The third text is the space type as reserved and the fourth the person's own value, so for
    // OutsideSpaceType the two can be compared side by side.
    table.append({assets->first().text("Name"),
                  reservation.text("LastName") + QStringLiteral(", ") + reservation.text("FirstName"),
                  reservation.text("EventType"), wanted,
                  FormatPeriodText(reservation.dateTime("Start"), reservation.dateTime("End"),
                                   reservation.flag("Permanent"))});
}
