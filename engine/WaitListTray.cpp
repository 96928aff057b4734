/*
 * Removes expired ExWaitList rows and counts the table, one statement each on the caller's
 * connection; count() does not purge, so expired rows count until purge() has run.
 */
#include "WaitListTray.h"

#include "Database.h"

#include <QTime>

Outcome WaitListTray::purge(Database &db, const QDate &today)
{
    // UTC has no daylight-saving gap, so midnight exists on every date.
    const QDateTime startOfToday(today, QTime(0, 0), Qt::UTC);
    // END is an SQL keyword, hence the quotes; a row whose End is NULL never matches and stays.
    if (const Result<DbChange> purged = db.execute(QStringLiteral("DELETE FROM ExWaitList WHERE \"End\" <= :Today"),
                                                   {{QStringLiteral("Today"), Database::toSql(startOfToday)}});
        !purged) {
        return purged.outcome();
    }
    return Outcome::done();
}

Result<int> WaitListTray::count(Database &db)
{
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT COUNT(*) AS Entries FROM ExWaitList"));
    if (!rows)
        return rows.outcome();
    // A count always has its one row; none would be the driver's fault.
    if (rows->isEmpty())
        return Outcome::failed(QStringLiteral("A statement failed"), ErrorNumber::Generic);
    return int(rows->first().integer(QStringLiteral("Entries")));
}
