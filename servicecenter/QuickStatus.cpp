#include "QuickStatus.h"

#include "Database.h"
#include "Formats.h"

namespace {
const QString kColumns = QStringLiteral(
    "SELECT R.Start, R.\"End\", A.Name AS AssetName, R.EventType, R.Name "
    "FROM Asset AS A JOIN Reservation AS R ON A.AssetID = R.Asset WHERE R.\"End\" > :Now ");

QString dateText(const QDateTime &value)
{
    return value.isValid() ? GeneralDate(value) : QString();
}

Outcome failed(Database &db)
{
    return Outcome::failed(db.lastError().text, db.lastError().code);
}
} // namespace

Outcome QuickStatus::entries(Database &db, Kind kind, QList<Entry> *entries)
{
    DbRows rows;
    entries->clear();
    if (kind == Location) {
        if (!db.select(QStringLiteral("SELECT AssetID, Name FROM Asset ORDER BY Name, AssetID"), {}, &rows))
            return failed(db);
        for (const DbRow &row : rows) {
            const QString name = row.text(QStringLiteral("Name"));
            if (name.startsWith(QLatin1String("Unused"), Qt::CaseSensitive))
                continue;
            entries->append({name, int(row.integer(QStringLiteral("AssetID"))), {}, {}});
        }
        return Outcome::done();
    }
    if (!db.select(QStringLiteral("SELECT LastName, FirstName FROM Person ORDER BY LastName, FirstName"), {}, &rows))
        return failed(db);
    for (const DbRow &row : rows) {
        const QString last = row.text(QStringLiteral("LastName"));
        const QString first = row.text(QStringLiteral("FirstName"));
        entries->append({last + QStringLiteral(", ") + first, 0, last, first});
    }
    return Outcome::done();
}

Outcome QuickStatus::summary(Database &db, Kind kind, const Entry &entry, const QDateTime &now, QStringList *lines)
{
    lines->clear();
    DbRows rows;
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
    sql += QStringLiteral("ORDER BY R.\"End\", R.ID");
    if (!db.select(sql, values, &rows))
        return failed(db);
    lines->append(QStringLiteral("Summary for ") + entry.text);
    for (const DbRow &row : rows)
        lines->append(QStringLiteral("From ") + dateText(row.dateTime(QStringLiteral("Start"))) + QStringLiteral(" Until ")
                      + dateText(row.dateTime(QStringLiteral("End"))) + QStringLiteral(" in ")
                      + row.text(QStringLiteral("AssetName")) + QStringLiteral(" - ") + row.text(QStringLiteral("EventType"))
                      + QStringLiteral(" : ") + row.text(QStringLiteral("Name")));
    return Outcome::done();
}
