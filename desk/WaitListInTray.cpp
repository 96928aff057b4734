/*
 * Deletes ended wait-list entries, counts the remaining ones and turns the count into a picture;
 * both database calls report failure through their return value and fill the error only when the
 * caller passes one.
 */
#include "WaitListInTray.h"

#include "Database.h"
#include "MainImages.h"

#include <QTime>

namespace Desk {

bool WaitListInTray::purge(Database &db, const QDate &today, DbError *error)
{
    const QDateTime startOfToday(today, QTime(0, 0), Qt::UTC);
    if (db.exec(QStringLiteral("DELETE FROM ExWaitList WHERE \"End\" <= :Today"),
                {{QStringLiteral("Today"), Database::toSql(startOfToday)}}))
        return true;
    if (error)
        *error = db.lastError();
    return false;
}

int WaitListInTray::count(Database &db, DbError *error)
{
    bool ok = false;
    const DbRows rows = db.select(QStringLiteral("SELECT COUNT(*) AS Entries FROM ExWaitList"), {}, &ok);
    if (!ok || rows.isEmpty()) {
        if (error)
            *error = db.lastError();
        return -1;
    }
    return int(rows.first().integer(QStringLiteral("Entries")));
}

int WaitListInTray::imageIndex(int count)
{
    // A count of -1 from a failed read gives the same picture as 0, and counts beyond the last
    // picture stay at it.
    return qBound(MainImages::FirstInTray, MainImages::FirstInTray + qMax(count, 0), MainImages::LastInTray);
}

} // namespace Desk
