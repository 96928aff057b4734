#include "PermanentExtend.h"

#include "Clock.h"
#include "Database.h"
#include "Formats.h"
#include "Translate.h"
#include "Prompt.h"
#include "Reservation.h"

PermanentExtend::PermanentExtend(Database &db)
    : m_db(db)
{
}

QString PermanentExtend::progressText(const QString &dayText)
{
    return QStringLiteral("Extending Reservations to ") + dayText;
}

Result<PermanentExtend::Summary> PermanentExtend::run(const QDate &day, const QString &dayText, bool fast,
                                                      const std::function<void(const QString &, int)> &progress)
{
    const Result<DbRows> read =
        m_db.query(QStringLiteral("SELECT ID, Start FROM Reservation WHERE Permanent <> 0 AND \"End\" > :now ORDER BY ID"),
                   {{QStringLiteral("now"), Database::toSql(Clock::instance().now())}});
    if (!read)
        return read.outcome();
    const DbRows &rows = *read;
    Summary summary;
    summary.rows = int(rows.size());
    // Zone-less, as the stored values are: a local-time value would compare with them (and
    // with the clock) shifted by the zone's offset, or not exist at all in a daylight-saving gap.
    const QDateTime end(day, QTime(0, 0), Qt::UTC);
    const QString text = progressText(dayText);
    const auto tell = [&](int i) {
        if (progress)
            progress(text, int(RoundHalfEven(double(i) / rows.size() * 100.0)));
    };

    if (fast) {
        // One transaction: a failure, or a kill halfway, leaves every end as it was.
        Transaction tx(m_db);
        if (!tx.isActive())
            return tx.begun();
        for (int i = 0; i < rows.size(); ++i) {
            tell(i);
            if (rows.at(i).dateTime(QStringLiteral("Start")) >= end)
                continue;
            const Result<DbChange> changed =
                m_db.execute(QStringLiteral("UPDATE Reservation SET \"End\" = :end, TextEnd = :text WHERE ID = :id"),
                             {{QStringLiteral("end"), Database::toSql(end)},
                              {QStringLiteral("text"), dayText},
                              {QStringLiteral("id"), rows.at(i).integer(QStringLiteral("ID"))}});
            if (!changed)
                return changed.outcome();
            ++summary.extended;
        }
        if (const Outcome committed = tx.commit(); !committed)
            return committed;
    } else {
        Reservation reservation(m_db);
        for (int i = 0; i < rows.size(); ++i) {
            tell(i);
            // A reservation removed meanwhile has been reported by the load; the rest go on.
            if (!reservation.SetCurrent(int(rows.at(i).integer(QStringLiteral("ID")))))
                continue;
            reservation.setDtmEnd(end);
            const Outcome saved = reservation.Save();
            if (saved) {
                ++summary.extended;
            } else if (saved.isRefused() && saved.reason() != Reservation::kGoneRow
                       && saved.reason() != Reservation::kStaleRow) {
                // The save tells only of rows changed by others; the checks' refusals are said here.
                Prompt::instance().message(Translate(saved.reason()), Prompt::Ok, Prompt::Exclamation);
            }
        }
    }
    if (progress)
        progress(QString(), 0);
    return summary;
}
