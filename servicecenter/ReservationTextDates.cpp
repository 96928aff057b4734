#include "ReservationTextDates.h"

#include "Database.h"
#include "Formats.h"

#include <QDateTime>

Outcome ReservationTextDates::refresh(Database &db, const QDate &first, const QDate &last)
{
    Transaction transaction(db);
    if (!transaction.isActive())
        return DbFailure(db.lastError());
    bool ok = false;
    const DbRows rows = db.select(QStringLiteral("SELECT ID, Start, \"End\", TextStart, TextEnd FROM Reservation "
                                                 "WHERE \"End\" >= :first AND Start < :after"),
                                  {{QStringLiteral("first"), QDateTime(first, QTime(0, 0))},
                                   {QStringLiteral("after"), QDateTime(last.addDays(1), QTime(0, 0))}},
                                  &ok);
    if (!ok)
        return DbFailure(db.lastError());
    for (const DbRow &row : rows) {
        const QDateTime start = row.dateTime(QStringLiteral("Start"));
        const QDateTime end = row.dateTime(QStringLiteral("End"));
        if (!start.isValid() || !end.isValid())
            continue;
        const QString textStart = GeneralDate(start);
        const QString textEnd = GeneralDate(end);
        if (row.text(QStringLiteral("TextStart")) == textStart && row.text(QStringLiteral("TextEnd")) == textEnd)
            continue;
        if (!db.exec(QStringLiteral("UPDATE Reservation SET TextStart = :textStart, TextEnd = :textEnd WHERE ID = :id"),
                     {{QStringLiteral("textStart"), textStart},
                      {QStringLiteral("textEnd"), textEnd},
                      {QStringLiteral("id"), row.integer(QStringLiteral("ID"))}}))
            return DbFailure(db.lastError());
    }
    if (!transaction.commit())
        return DbFailure(db.lastError());
    return Outcome::done();
}
