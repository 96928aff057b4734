/*
 * Builds the one SQL statement that feeds a quick report, runs it and copies the rows out, and
 * words the heading line that names the period. The chosen type, period and restrictions are plain
 * members, set before a call; the methods only read them. `select` gets its text and bound values
 * from `sql`, which in turn puts together the view, the column list and the sort order from the
 * static helpers. An empty view name travels up as an empty statement, so nothing is read for a
 * run without a type.
 */
#include "QuickReportSelection.h"

#include "Database.h"
#include "Formats.h"
#include "Translate.h"
#include "ReservationData.h"

namespace {
// Assets up to this number are conference and other shared rooms.
constexpr int ConferenceRoomLimit = 256;
} // namespace

QString QuickReportSelection::viewName(QuickReportRun::Type type)
{
    switch (type) {
    case QuickReportRun::Brief:
    case QuickReportRun::Detailed:
        return QStringLiteral("ReservationReport");
    case QuickReportRun::NotesByCategory:
        return QStringLiteral("NoteReport");
    case QuickReportRun::NameBadges:
        return QStringLiteral("NameBadges");
    case QuickReportRun::NoType:
        break;
    }
    return QString();
}

// Names with a dot inside are single column names of the view, hence their quotes; "End" is quoted
// because it is an SQL keyword. A field that the brief report starts to use must be added here
// too, since a missing field reads as empty text in `QuickReportRun::fieldText` and raises no
// error.
QString QuickReportSelection::columns(QuickReportRun::Type type)
{
    // The brief report reads these alone; leaving out the person's address and the cost
    // spares the join that gives them (a month's brief report reads some 30,000 rows).
    if (type == QuickReportRun::Brief)
        return QStringLiteral("ID, Start, \"End\", Asset, Link, EventType, Private, \"Asset.Name\", \"P1.Asset.Name\", "
                              "\"Reservation.Name\", LastName, FirstName, Organization, Attendees");
    return QStringLiteral("*");
}

QString QuickReportSelection::orderBy(QuickReportRun::Type type, QuickReportRun::Sort sort)
{
    // The type decides first: notes and badges have one fixed order, whatever `sort` holds.
    switch (type) {
    case QuickReportRun::NotesByCategory:
        return QStringLiteral("NoteCategory, Start");
    case QuickReportRun::NameBadges:
        return QStringLiteral("Name");
    case QuickReportRun::NoType:
        return QString();
    case QuickReportRun::Brief:
    case QuickReportRun::Detailed:
        break;
    }
    // The group field leads and Start follows, so rows of one group lie side by side.
    // `QuickValueList::distinctValues` depends on this, as it compares a value only with that of
    // the row before.
    switch (sort) {
    case QuickReportRun::ByAsset:
        return QStringLiteral("\"Asset.Name\", Start");
    case QuickReportRun::ByEventName:
        return QStringLiteral("\"Reservation.Name\", Start");
    case QuickReportRun::ByEventType:
        return QStringLiteral("EventType, Start");
    case QuickReportRun::ByPerson:
        return QStringLiteral("LastName, FirstName, Start");
    case QuickReportRun::ByOrganization:
        return QStringLiteral("Organization, Start");
    case QuickReportRun::ByStart:
        return QStringLiteral("Start");
    case QuickReportRun::NoSort:
        break;
    }
    return QString();
}

QString QuickReportSelection::sql(QVariantMap *params) const
{
    const QString view = viewName(type);
    // Leaves before `params` is touched; otherwise `params` must point to a map.
    if (view.isEmpty())
        return QString();
    QString where;
    // With the period 1 to 3 March, `start` is 1 March 00:00 and `end` is 4 March 00:00. A
    // reservation starting on 3 March at 23:30 is in, one starting on 4 March at 00:00 is not.
    switch (selection) {
    case StartTime:
        where = QStringLiteral("Start >= :periodStart AND Start < :periodEnd");
        break;
    case EndTime:
        where = QStringLiteral("\"End\" >= :periodStart AND \"End\" < :periodEnd");
        break;
    // Here the end may equal the bound: a reservation that runs until midnight of the last day
    // still lies wholly inside.
    case Enclosed:
        where = QStringLiteral("Start >= :periodStart AND \"End\" <= :periodEnd");
        break;
    // Both comparisons are strict, so a reservation that merely touches the period, ending just as
    // it starts, is left out.
    case AnyOverlap:
        where = QStringLiteral("\"End\" > :periodStart AND Start < :periodEnd");
        break;
    }
    params->insert(QStringLiteral("periodStart"), start);
    params->insert(QStringLiteral("periodEnd"), end);
    if (excludeConferenceRooms) {
        where += QStringLiteral(" AND Asset > :conferenceRooms");
        params->insert(QStringLiteral("conferenceRooms"), ConferenceRoomLimit);
    }
    if ((type == QuickReportRun::Brief && briefNoLinked) || (type == QuickReportRun::Detailed && detailNoLinked))
        where += QStringLiteral(" AND (Link = 0 OR Link IS NULL)");
    // Blocks of linked assets carry this event type in capitals; the comparison is exact.
    where += QStringLiteral(" AND (EventType IS NULL OR EventType <> :unavailable COLLATE BINARY)");
    // The Null test beside the comparison is needed because in SQL a Null compared with `<>` is
    // not true, which would drop reservations without an event type.
    params->insert(QStringLiteral("unavailable"), QString(BlockEventType));
    if (excludePrivate)
        where += QStringLiteral(" AND Private = 0");
    QString statement = QStringLiteral("SELECT ") + columns(type) + QStringLiteral(" FROM ") + view
                        + QStringLiteral(" WHERE ") + where;
    const QString order = orderBy(type, sort);
    if (!order.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + order;
    return statement;
}

Result<QList<QSqlRecord>> QuickReportSelection::select(Database &db) const
{
    QVariantMap params;
    const QString statement = sql(&params);
    if (statement.isEmpty())
        return QList<QSqlRecord>();
    const Result<DbRows> rows = db.query(statement, params);
    if (!rows)
        return rows.outcome();
    // The records are copied into a list of their own, which the caller keeps after `rows` is
    // gone.
    QList<QSqlRecord> records;
    records.reserve(rows->size());
    for (const DbRow &row : *rows)
        records.append(row.record());
    return records;
}

QString QuickReportSelection::dateLine(const QDateTime &now) const
{
    const char *phrase = "for Reservations Starting on";
    switch (selection) {
    case StartTime:
        break;
    case EndTime:
        phrase = "for Reservations Ending on";
        break;
    case Enclosed:
        phrase = "for Reservations Completely on";
        break;
    case AnyOverlap:
        phrase = "for Reservations With Any Part on";
        break;
    }
    // `end` is the midnight after the last day, so one day comes off: 4 March prints as 3 March.
    return Translate(QStringLiteral("Printed On")) + QStringLiteral(": ") + GeneralDate(now) + QLatin1Char(' ')
           + Translate(QString::fromLatin1(phrase)) + QLatin1Char(' ') + GeneralDate(start) + QLatin1Char(' ')
           + Translate(QStringLiteral("Through")) + QLatin1Char(' ') + GeneralDate(end.addDays(-1));
}
