#include "ReservationTextDates.h"

#include "Database.h"
#include "Formats.h"
#include "OutcomeContext.h"
#include "PreparedStatement.h"

#include <QDateTime>
#include <QList>

namespace {

// A statement of this file that failed, told as what the user asked for: its number and
// statement kept, so a full disk or a locked database is worded as such.
Outcome statementFailed(const PreparedStatement &statement)
{
    return InContext(statement.outcome(), QStringLiteral("The reservations' dates could not be written out for the report"));
}

// The numbers of the reservations touching the range, in order. Read cell by cell, not as
// rows of values: a range of half a million reservations is a few megabytes of numbers.
// A reader never blocks another desk's write.
Result<QList<qint64>> rangeIds(Database &db, const QDate &first, const QDate &last)
{
    PreparedStatement query =
        db.prepared(QStringLiteral("SELECT ID FROM Reservation WHERE \"End\" >= :First AND Start < :Last ORDER BY ID"));
    query.bind(0, QDateTime(first, QTime(0, 0))).bind(1, QDateTime(last.addDays(1), QTime(0, 0)));
    QList<qint64> ids;
    while (query.next())
        ids.append(query.integer(0));
    if (query.outcome().isFailed())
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
    PreparedStatement read = db.prepared(QStringLiteral("SELECT Start, \"End\", TextStart, TextEnd FROM Reservation WHERE ID = :ID"));
    PreparedStatement write = db.prepared(QStringLiteral("UPDATE Reservation SET TextStart = :TextStart, TextEnd = :TextEnd WHERE ID = :ID"));
    for (const qint64 id : ids) {
        read.bind(0, id);
        if (!read.next()) {
            if (read.outcome().isFailed())
                return statementFailed(read);
            continue; // deleted meanwhile
        }
        const QDateTime start = Database::fromSql(read.value(0));
        const QDateTime end = Database::fromSql(read.value(1));
        const QString oldStart = read.text(2);
        const QString oldEnd = read.text(3);
        read.reset();
        if (!start.isValid() || !end.isValid())
            continue;
        const QString textStart = GeneralDate(start);
        const QString textEnd = GeneralDate(end);
        if (oldStart == textStart && oldEnd == textEnd)
            continue;
        write.bind(0, textStart).bind(1, textEnd).bind(2, id);
        if (!write.exec())
            return statementFailed(write);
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
