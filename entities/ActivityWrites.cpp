/*
 * Turns four activity-list edits on tables WorkOrder and ExWaitList into SQL. Each method binds
 * its values to one statement, runs it through the caller's Database and hands the outcome
 * straight back. The number of affected rows is not looked at, so an update or delete that matches
 * no row reports the same as one that did.
 */
#include "ActivityWrites.h"

#include "Database.h"

Result<int> ActivityWrites::addWorkOrder(Database &db, const QString &lastName, const QString &firstName,
                                         const QDateTime &now)
{
    const Result<DbChange> added =
        db.execute(QStringLiteral("INSERT INTO WorkOrder (LastName, FirstName, Requested) VALUES (:Last, :First, :Now)"),
                   {{QStringLiteral("Last"), lastName},
                    {QStringLiteral("First"), firstName},
                    {QStringLiteral("Now"), Database::toSql(now)}});
    if (!added)
        return added.outcome();
    // The new row's key, narrowed to int as setCompleted and deleteWorkOrder take it.
    return int(added->lastId);
}

Outcome ActivityWrites::setCompleted(Database &db, int key, bool completed, const QDateTime &now)
{
    return db
        .execute(QStringLiteral("UPDATE WorkOrder SET Completed = :Completed, CompletedTime = :Now WHERE \"Key\" = :Key"),
                 {{QStringLiteral("Completed"), completed ? 1 : 0},
                  {QStringLiteral("Now"), Database::toSql(now)},
                  {QStringLiteral("Key"), key}})
        .outcome();
}

Outcome ActivityWrites::deleteWorkOrder(Database &db, int key)
{
    return db.execute(QStringLiteral("DELETE FROM WorkOrder WHERE \"Key\" = :Key"), {{QStringLiteral("Key"), key}}).outcome();
}

Outcome ActivityWrites::deleteWaitListEntry(Database &db, int requestId)
{
    return db.execute(QStringLiteral("DELETE FROM ExWaitList WHERE RequestID = :RequestID"),
                      {{QStringLiteral("RequestID"), requestId}})
        .outcome();
}
