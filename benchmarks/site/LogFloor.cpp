/*
 * Stages log entries in one database and moves them to another. The constructor prepares each
 * statement but the insert into Log, whose columns depend on the first entry's fields, so entry()
 * must run before stage() and move(). entry() also fills m_copied, which tells move() which cells
 * of a waiting row to copy. Each database commits on its own; the marker in LogMoved, committed
 * with the copied rows, keeps a repeated move from writing them twice.
 */
#include "LogFloor.h"

namespace {

// The fields of table Log, in the engine's order; LogPending has them after its own.
const QStringList kLogColumns{
    QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Change"), QStringLiteral("Comment"),
    QStringLiteral("ID"), QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Name"),
    QStringLiteral("Asset"), QStringLiteral("EventType"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
    QStringLiteral("Organization"), QStringLiteral("Area"), QStringLiteral("Code1"), QStringLiteral("Link"),
    QStringLiteral("Attendees"), QStringLiteral("Permanent")};
// m_waiting must select those three first and then kLogColumns in order: "User", at index 1, is
// cell 4.
constexpr int kWaitingLogColumn = 3; // after PendingID, Nonce, GivenUp

QString columns(const QStringList &names, const QString &prefix)
{
    QStringList listed;
    // Quoted as a column because End is an SQL keyword; with the prefix ":" the same name becomes
    // the parameter :End.
    for (const QString &name : names)
        listed.append(prefix.isEmpty() ? QLatin1Char('"') + name + QLatin1Char('"') : prefix + name);
    return listed.join(QStringLiteral(", "));
}

BareSql::Values integers(std::initializer_list<qint64> numbers)
{
    BareSql::Values values;
    for (const qint64 n : numbers) {
        BareSql::Value v;
        v.kind = BareSql::Value::Integer;
        v.integer = n;
        values.push_back(v);
    }
    return values;
}

} // namespace

LogFloor::LogFloor(BareSql &main, BareSql &log) : m_main(main), m_log(log)
{
    m_stage = main.prepare(QStringLiteral("INSERT INTO LogPending (Nonce, %1) VALUES (:Nonce, %2)")
                               .arg(columns(kLogColumns, QString()), columns(kLogColumns, QStringLiteral(":"))));
    m_entryId = main.parameter(m_stage, ":ID");
    m_anyWaiting = main.prepare(QStringLiteral("SELECT 1 FROM LogPending LIMIT 1"));
    m_marker = log.prepare(QStringLiteral("SELECT PendingID, Nonce FROM LogMoved WHERE Slot = 1"));
    m_markedWaiting = main.prepare(QStringLiteral("SELECT 1 FROM LogPending WHERE PendingID = :id AND Nonce = :nonce"));
    m_waiting = main.prepare(
        QStringLiteral("SELECT PendingID, Nonce, GivenUp, %1 FROM LogPending WHERE PendingID > :moved ORDER BY PendingID")
            .arg(columns(kLogColumns, QString())));
    m_mark = log.prepare(QStringLiteral("INSERT OR REPLACE INTO LogMoved (Slot, PendingID, Nonce) VALUES (1, :id, :nonce)"));
    m_remove = main.prepare(QStringLiteral("DELETE FROM LogPending WHERE PendingID <= :id"));
    m_ready = m_stage >= 0 && m_entryId >= 0 && m_anyWaiting >= 0 && m_marker >= 0 && m_markedWaiting >= 0
              && m_waiting >= 0 && m_mark >= 0 && m_remove >= 0;
}

BareSql::Values LogFloor::entry(const QVariantMap &fields)
{
    // With only Date, User and ID set, the insert gets these three columns and m_copied holds 3, 4
    // and 7. ID needs a number here, or it would be left out of Log.
    if (m_insert < 0) {
        QStringList shape;
        for (int i = 0; i < kLogColumns.size(); ++i) {
            if (!fields.value(kLogColumns.at(i)).isNull()) {
                shape.append(kLogColumns.at(i));
                m_copied.push_back(kWaitingLogColumn + i);
            }
        }
        m_insert = m_log.prepare(
            QStringLiteral("INSERT INTO Log (%1) VALUES (%2)").arg(columns(shape, QString()), columns(shape, QStringLiteral(":"))));
        m_ready = m_ready && m_insert >= 0;
    }
    return m_main.values(m_stage, fields);
}

bool LogFloor::stage(BareSql::Values &entry, qint64 id)
{
    entry[size_t(m_entryId)].kind = BareSql::Value::Integer;
    entry[size_t(m_entryId)].integer = id;
    return m_main.run(m_stage, entry) == 0;
}

bool LogFloor::move()
{
    // Looking before locking spares the log a write transaction when nothing waits, which also
    // returns false.
    if (m_main.run(m_anyWaiting, {}) != 1 || !m_log.exec("BEGIN IMMEDIATE"))
        return false;
    // The marker's two cells, then whether that entry still waits.
    qint64 moved = 0;
    if (!m_log.start(m_marker, {}))
        return false;
    if (m_log.next()) {
        const qint64 markId = m_log.integer(0);
        const qint64 markNonce = m_log.integer(1);
        while (m_log.next()) {
        }
        // The nonce must match too, so that another entry with the same PendingID is not taken for
        // the one moved. Without a match, moved stays 0 and copying starts at the first waiting
        // row.
        const int still = m_main.run(m_markedWaiting, integers({markId, markNonce}));
        if (still < 0)
            return false;
        if (still > 0)
            moved = markId;
    }
    if (!m_log.ok())
        return false;
    qint64 last = moved;
    qint64 lastNonce = 0;
    if (!m_main.start(m_waiting, integers({moved})))
        return false;
    while (m_main.next()) {
        last = m_main.integer(0);
        lastNonce = m_main.integer(1);
        // An entry given up is not copied, but last has already passed it, so it is removed with
        // the others.
        if (m_main.integer(2) != 0)
            continue;
        if (m_main.copyRow(m_log, m_insert, m_copied) != 0)
            return false;
    }
    // Zero means that neither a marked entry nor a newer one was found.
    if (!m_main.ok() || last == 0)
        return false;
    // When only entries already marked wait, last equals moved: nothing is marked again, but the
    // removal below still runs.
    if (last > moved && m_log.run(m_mark, integers({last, lastNonce})) != 0)
        return false;
    // The log commits before the removal: a failure in between leaves entries that the next move
    // skips by the marker, whereas the other order could lose them.
    if (!m_log.exec("COMMIT"))
        return false;
    return m_main.exec("BEGIN IMMEDIATE") && m_main.run(m_remove, integers({last})) == 0 && m_main.exec("COMMIT");
}
