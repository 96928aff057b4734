#include "WaitListTray.h"

#include "Database.h"

#include <QTime>

Outcome WaitListTray::purge(Database &db, const QDate &today)
{
    const QDateTime startOfToday(today, QTime(0, 0), Qt::UTC);
    if (db.exec(QStringLiteral("DELETE FROM ExWaitList WHERE \"End\" <= :Today"),
                {{QStringLiteral("Today"), Database::toSql(startOfToday)}}))
        return Outcome::done();
    return DbFailure(db);
}

Result<int> WaitListTray::count(Database &db)
{
    bool ok = false;
    const DbRows rows = db.select(QStringLiteral("SELECT COUNT(*) AS Entries FROM ExWaitList"), {}, &ok);
    if (!ok || rows.isEmpty())
        return DbFailure(db);
    return int(rows.first().integer(QStringLiteral("Entries")));
}
