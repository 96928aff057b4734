#include "ReservationTextDates.h"

#include "Database.h"
#include "Formats.h"

#include <QDateTime>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A statement of this file that failed, named by the function callers know.
Outcome statementFailed(const QSqlQuery &query)
{
    return Outcome::failed(QStringLiteral("ReservationTextDates::refresh: ") + query.lastError().text(), ErrorNumber::Generic);
}

// The numbers of the reservations touching the range, in order. Read through a plain
// forward query, not as rows of values: a range of half a million reservations is a few
// megabytes of numbers. A reader never blocks another desk's write.
Result<QList<qint64>> rangeIds(Database &db, const QDate &first, const QDate &last)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    const bool prepared = query.prepare(QStringLiteral("SELECT ID FROM Reservation WHERE \"End\" >= ? AND Start < ? ORDER BY ID"));
    if (prepared) {
        query.addBindValue(Database::toSql(QDateTime(first, QTime(0, 0))));
        query.addBindValue(Database::toSql(QDateTime(last.addDays(1), QTime(0, 0))));
    }
    if (!prepared || !query.exec())
        return statementFailed(query);
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    if (query.lastError().isValid())
        return statementFailed(query);
    return ids;
}

// Rewrites the texts of the reservations `ids` from their dates as they are now. Two
// statements prepared once and run for each row: a batch costs microseconds a row.
Outcome refreshBatch(Database &db, const QList<qint64> &ids)
{
    Transaction transaction(db);
    if (!transaction.isActive())
        return transaction.begun();
    QSqlQuery read(db.connection());
    QSqlQuery write(db.connection());
    read.setForwardOnly(true);
    if (!read.prepare(QStringLiteral("SELECT Start, \"End\", TextStart, TextEnd FROM Reservation WHERE ID = ?")))
        return statementFailed(read);
    if (!write.prepare(QStringLiteral("UPDATE Reservation SET TextStart = ?, TextEnd = ? WHERE ID = ?")))
        return statementFailed(write);
    for (const qint64 id : ids) {
        read.bindValue(0, id);
        if (!read.exec())
            return statementFailed(read);
        if (!read.next()) {
            if (read.lastError().isValid())
                return statementFailed(read);
            continue; // deleted meanwhile
        }
        const QDateTime start = Database::fromSql(read.value(0));
        const QDateTime end = Database::fromSql(read.value(1));
        const QString oldStart = read.value(2).toString();
        const QString oldEnd = read.value(3).toString();
        read.finish();
        if (!start.isValid() || !end.isValid())
            continue;
        const QString textStart = GeneralDate(start);
        const QString textEnd = GeneralDate(end);
        if (oldStart == textStart && oldEnd == textEnd)
            continue;
        write.bindValue(0, textStart);
        write.bindValue(1, textEnd);
        write.bindValue(2, id);
        if (!write.exec())
            return statementFailed(write);
        write.finish();
    }
    return transaction.commit();
}

} // namespace

Outcome ReservationTextDates::refresh(Database &db, const QDate &first, const QDate &last, int batchRows,
                                      const std::function<void()> &afterBatch)
{
    const Result<QList<qint64>> found = rangeIds(db, first, last);
    if (!found)
        return found.outcome();
    const QList<qint64> &ids = *found;
    const qsizetype batch = qMax(1, batchRows);
    for (qsizetype from = 0; from < ids.size(); from += batch) {
        if (const Outcome written = refreshBatch(db, ids.mid(from, batch)); !written)
            return written;
        if (afterBatch)
            afterBatch();
    }
    return Outcome::done();
}
