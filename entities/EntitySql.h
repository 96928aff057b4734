#pragma once

#include "Database.h"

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

// True when the statement gives a row; `ok` false when it failed.
inline bool hasRow(Database &db, const QString &sql, const QVariantMap &params, bool *ok = nullptr)
{
    DbRows rows;
    const bool done = db.select(sql, params, &rows);
    if (ok)
        *ok = done;
    return done && !rows.isEmpty();
}

// The first column of the first row as a number; 0 when there is none or it failed.
inline qint64 number(Database &db, const QString &sql, const QVariantMap &params, bool *ok = nullptr)
{
    DbRows rows;
    const bool done = db.select(sql, params, &rows);
    if (ok)
        *ok = done;
    return done && !rows.isEmpty() ? rows.first().value(0).toLongLong() : 0;
}

} // namespace EntitySql
