/*
 * Fills the pick list of persons or locations and writes the reservation lines for the entry
 * picked from it. An entry made by entries carries the key that summary later binds: the asset
 * number for a location, both names for a person. The same kind must therefore be passed to both
 * calls. Each method clears its output list before reading, so a failed read leaves it empty.
 */
#include "QuickStatus.h"

#include "Database.h"
#include "Formats.h"

namespace {
// The text ends inside its WHERE clause, so summary can only add further AND conditions and then
// the order. The comparison is strict: a reservation ending exactly at the given time is left out.
const QString kColumns = QStringLiteral(
    "SELECT R.Start, R.\"End\", A.Name AS AssetName, R.EventType, R.Name "
    "FROM Asset AS A JOIN Reservation AS R ON A.AssetID = R.Asset WHERE R.\"End\" > :Now ");

QString dateText(const QDateTime &value)
{
    return value.isValid() ? GeneralDate(value) : QString();
}
} // namespace

Outcome QuickStatus::entries(Database &db, Kind kind, QList<Entry> *entries)
{
    entries->clear();
    if (kind == Location) {
        const Result<DbRows> rows = db.query(QStringLiteral("SELECT AssetID, Name FROM Asset ORDER BY Name, AssetID"));
        if (!rows)
            return rows.outcome();
        for (const DbRow &row : *rows) {
            const QString name = row.text(QStringLiteral("Name"));
            if (name.startsWith(QLatin1String("Unused"), Qt::CaseSensitive))
                continue;
            // A location entry is found by its number alone, so two locations of the same name
            // stay distinct; its person names remain empty.
            entries->append({name, int(row.integer(QStringLiteral("AssetID"))), {}, {}});
        }
        return Outcome::done();
    }
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT LastName, FirstName FROM Person ORDER BY LastName, FirstName"));
    if (!rows)
        return rows.outcome();
    for (const DbRow &row : *rows) {
        const QString last = row.text(QStringLiteral("LastName"));
        const QString first = row.text(QStringLiteral("FirstName"));
        entries->append({last + QStringLiteral(", ") + first, 0, last, first});
    }
    return Outcome::done();
}

Outcome QuickStatus::summary(Database &db, Kind kind, const Entry &entry, const QDateTime &now, QStringList *lines)
{
    lines->clear();
    QVariantMap values{{QStringLiteral("Now"), Database::toSql(now)}};
    QString sql = kColumns;
    if (kind == Person) {
        sql += QStringLiteral("AND R.LastName = :LastName AND R.FirstName = :FirstName ");
        values.insert(QStringLiteral("LastName"), entry.lastName);
        values.insert(QStringLiteral("FirstName"), entry.firstName);
    } else {
        sql += QStringLiteral("AND A.AssetID = :AssetID ");
        values.insert(QStringLiteral("AssetID"), entry.assetId);
    }
    // The reservation's ID settles equal end times, which keeps the order of the lines the same
    // from one call to the next.
    sql += QStringLiteral("ORDER BY R.\"End\", R.ID");
    const Result<DbRows> rows = db.query(sql, values);
    if (!rows)
        return rows.outcome();
    // The heading is added only once the read has succeeded, so an entry without current
    // reservations gives this one line and a failure gives none.
    lines->append(QStringLiteral("Summary for ") + entry.text);
    for (const DbRow &row : *rows)
        lines->append(QStringLiteral("From ") + dateText(row.dateTime(QStringLiteral("Start"))) + QStringLiteral(" Until ")
                      + dateText(row.dateTime(QStringLiteral("End"))) + QStringLiteral(" in ")
                      + row.text(QStringLiteral("AssetName")) + QStringLiteral(" - ") + row.text(QStringLiteral("EventType"))
                      + QStringLiteral(" : ") + row.text(QStringLiteral("Name")));
    return Outcome::done();
}
