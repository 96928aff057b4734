#include "ActivityWrites.h"

#include "Database.h"

Result<int> ActivityWrites::addWorkOrder(Database &db, const QString &lastName, const QString &firstName,
                                         const QDateTime &now)
{
    qint64 key = 0;
    if (!db.exec(QStringLiteral("INSERT INTO WorkOrder (LastName, FirstName, Requested) VALUES (:Last, :First, :Now)"),
                 {{QStringLiteral("Last"), lastName},
                  {QStringLiteral("First"), firstName},
                  {QStringLiteral("Now"), Database::toSql(now)}},
                 nullptr, &key))
        return DbFailure(db);
    return int(key);
}

Outcome ActivityWrites::setCompleted(Database &db, int key, bool completed, const QDateTime &now)
{
    if (!db.exec(QStringLiteral("UPDATE WorkOrder SET Completed = :Completed, CompletedTime = :Now WHERE \"Key\" = :Key"),
                 {{QStringLiteral("Completed"), completed ? 1 : 0},
                  {QStringLiteral("Now"), Database::toSql(now)},
                  {QStringLiteral("Key"), key}}))
        return DbFailure(db);
    return Outcome::done();
}

Outcome ActivityWrites::deleteWorkOrder(Database &db, int key)
{
    if (!db.exec(QStringLiteral("DELETE FROM WorkOrder WHERE \"Key\" = :Key"), {{QStringLiteral("Key"), key}}))
        return DbFailure(db);
    return Outcome::done();
}

Outcome ActivityWrites::deleteWaitListEntry(Database &db, int requestId)
{
    if (!db.exec(QStringLiteral("DELETE FROM ExWaitList WHERE RequestID = :RequestID"),
                 {{QStringLiteral("RequestID"), requestId}}))
        return DbFailure(db);
    return Outcome::done();
}
