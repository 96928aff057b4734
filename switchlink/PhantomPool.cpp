#include "PhantomPool.h"

#include "Database.h"
#include "ErrorBox.h"
#include "IniFile.h"
#include "RequestText.h"

#include <QFileInfo>

PhantomPool::PhantomPool(std::unique_ptr<Database> db)
    : m_db(std::move(db))
{
}

PhantomPool::~PhantomPool() = default;

QString PhantomPool::poolPath(const QString &directory)
{
    const QString path = IniFile::findFile(directory, QStringLiteral("TNPool.MDB"));
    return QFileInfo(path).isFile() ? path : QString();
}

std::unique_ptr<PhantomPool> PhantomPool::open(const QString &path, AppError *error)
{
    Result<std::unique_ptr<Database>> db = Database::open(path);
    if (!db) {
        if (error)
            *error = FromDbError(db.outcome());
        return nullptr;
    }
    return std::unique_ptr<PhantomPool>(new PhantomPool(db.take()));
}

bool PhantomPool::firstRow(qint64 holder, const QString &site, qint64 *rowId, Number *number, bool *found,
                           AppError *error)
{
    // First in the order of the table's key, so the same number comes back every time.
    const QString sql = QStringLiteral("SELECT rowid AS PoolRow, TN, DefaultExtension FROM TNPool"
                                       " WHERE Reservation = :Holder AND SiteID = :Site ORDER BY rowid LIMIT 1");
    const Result<DbRows> read = m_db->query(sql, {{QStringLiteral("Holder"), holder}, {QStringLiteral("Site"), site}});
    if (!read) {
        *error = FromDbError(read.outcome());
        return false;
    }
    const DbRows &rows = *read;
    *found = !rows.isEmpty();
    if (*found) {
        *rowId = rows.first().integer(QStringLiteral("PoolRow"));
        number->tn = ColumnText(rows.first().value(QStringLiteral("TN")));
        number->defaultExtension = ColumnText(rows.first().value(QStringLiteral("DefaultExtension")));
    }
    return true;
}

bool PhantomPool::setHolder(qint64 rowId, qint64 reservation, AppError *error)
{
    const Result<DbChange> held = m_db->execute(
        QStringLiteral("UPDATE TNPool SET Reservation = :Reservation WHERE rowid = :PoolRow"),
        {{QStringLiteral("Reservation"), reservation}, {QStringLiteral("PoolRow"), rowId}});
    if (!held) {
        *error = FromDbError(held.outcome());
        return false;
    }
    return true;
}

bool PhantomPool::take(const QString &site, qint64 reservation, Number *number, bool *found, AppError *error)
{
    *found = false;
    // The choice and the mark are one step, so two programs never take the same number.
    Transaction transaction(*m_db);
    if (!transaction.isActive()) {
        *error = FromDbError(transaction.begun());
        return false;
    }
    qint64 rowId = 0;
    if (!firstRow(reservation, site, &rowId, number, found, error))
        return false;
    if (*found)
        return true; // a request built again for the same reservation keeps its number
    if (!firstRow(0, site, &rowId, number, found, error))
        return false;
    if (!*found)
        return true;
    if (!setHolder(rowId, reservation, error)) {
        *found = false;
        return false;
    }
    if (const Outcome committed = transaction.commit(); !committed) {
        *error = FromDbError(committed);
        *found = false;
        return false;
    }
    return true;
}

bool PhantomPool::release(const QString &site, qint64 reservation, Number *number, bool *found, AppError *error)
{
    *found = false;
    qint64 rowId = 0;
    if (!firstRow(reservation, site, &rowId, number, found, error))
        return false;
    if (!*found)
        return true;
    if (!setHolder(rowId, 0, error)) {
        *found = false;
        return false;
    }
    return true;
}
