/*
 * Hands out phantom numbers by reading and rewriting the Reservation column of the pool table.
 * Taking and releasing start from the same lookup, which treats 0 as the holder of free rows, and
 * change a row by its id. Database failures come back as outcomes, while an empty result means
 * that no row matched.
 */
#include "PhantomPool.h"

#include "DataFolder.h"
#include "Database.h"
#include "RequestText.h"

#include <QFileInfo>

PhantomPool::PhantomPool(std::unique_ptr<Database> db)
    : m_db(std::move(db))
{
}

PhantomPool::~PhantomPool() = default;

namespace {
const QString PoolFile = QStringLiteral("TNPool.MDB");
} // namespace

bool PhantomPool::isIn(const DataFolder &folder)
{
    return QFileInfo(folder.path(PoolFile)).isFile();
}

Result<std::unique_ptr<PhantomPool>> PhantomPool::open(const DataFolder &folder)
{
    Result<std::unique_ptr<Database>> db = folder.openDatabase(PoolFile);
    if (!db)
        return db.outcome();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<PhantomPool>(new PhantomPool(db.take()));
}

Result<std::optional<PhantomPool::Row>> PhantomPool::firstRow(qint64 holder, const QString &site)
{
    // First in the order of the table's key, so the same number comes back every time.
    const QString sql = QStringLiteral("SELECT rowid AS PoolRow, TN, DefaultExtension FROM TNPool"
                                       " WHERE Reservation = :Holder AND SiteID = :Site ORDER BY rowid LIMIT 1");
    const Result<DbRows> read = m_db->query(sql, {{QStringLiteral("Holder"), holder}, {QStringLiteral("Site"), site}});
    if (!read)
        return read.outcome();
    if (read->isEmpty())
        return std::optional<Row>();
    const DbRow &first = read->first();
    return std::optional<Row>(Row{first.integer(QStringLiteral("PoolRow")),
                                  {ColumnText(first.value(QStringLiteral("TN"))),
                                   ColumnText(first.value(QStringLiteral("DefaultExtension")))}});
}

Outcome PhantomPool::setHolder(qint64 rowId, qint64 reservation)
{
    const Result<DbChange> held = m_db->execute(
        QStringLiteral("UPDATE TNPool SET Reservation = :Reservation WHERE rowid = :PoolRow"),
        {{QStringLiteral("Reservation"), reservation}, {QStringLiteral("PoolRow"), rowId}});
    return held.outcome();
}

Result<PhantomPool::Taken> PhantomPool::take(const QString &site, qint64 reservation)
{
    // The choice and the mark are one step, so two programs never take the same number.
    Transaction transaction(*m_db);
    if (!transaction.isActive())
        return transaction.begun();
    // The reservation must not be 0: this lookup would then match a free row and return it without
    // marking it.
    const Result<std::optional<Row>> held = firstRow(reservation, site);
    if (!held)
        return held.outcome();
    if (*held)
        return Taken((*held)->number); // a request built again for the same reservation keeps its number
    // With rows 3 (held by 57), 4 and 5 (both 0) at the site, reservation 60 gets row 4; asking
    // again finds row 4 above.
    const Result<std::optional<Row>> free = firstRow(0, site);
    if (!free)
        return free.outcome();
    if (!*free)
        return Taken();
    if (const Outcome marked = setHolder((*free)->id, reservation); !marked)
        return marked;
    // The number is handed out only after the commit, so a failed commit yields the error and no
    // number.
    if (const Outcome committed = transaction.commit(); !committed)
        return committed;
    return Taken((*free)->number);
}

Result<PhantomPool::Taken> PhantomPool::release(const QString &site, qint64 reservation)
{
    const Result<std::optional<Row>> held = firstRow(reservation, site);
    if (!held)
        return held.outcome();
    if (!*held)
        return Taken();
    // Writing 0 makes the row free for a later take; the number returned was read before the
    // update. A repeated release returns an empty Taken, unless the reservation holds another row
    // at the site.
    if (const Outcome freed = setHolder((*held)->id, 0); !freed)
        return freed;
    return Taken((*held)->number);
}
