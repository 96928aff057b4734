#pragma once

#include "Database.h"
#include "Outcome.h"

#include <QString>
#include <QVariantMap>

// Small statement helpers of the entity operations: a table or column name between double
// quotes (names come from the program or from the database's own columns, never from a
// user), and the one-value reads that every check makes.
namespace EntitySql {

inline QString quoted(const QString &identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Whether the statement gives a row; Failed with the database's error when it failed.
inline Result<bool> hasRow(Database &db, const QString &sql, const QVariantMap &params)
{
    const Result<DbRows> rows = db.query(sql, params);
    if (!rows)
        return rows.outcome();
    return !rows->isEmpty();
}

// The first column of the first row as a number, 0 when there is no row; Failed with the
// database's error when the statement failed.
inline Result<qint64> number(Database &db, const QString &sql, const QVariantMap &params)
{
    const Result<DbRows> rows = db.query(sql, params);
    if (!rows)
        return rows.outcome();
    return rows->isEmpty() ? 0 : rows->first().value(0).toLongLong();
}

} // namespace EntitySql
