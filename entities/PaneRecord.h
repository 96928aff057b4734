#pragma once

#include "Database.h"
#include "Outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// The one row that a record pane of the administration window shows: a row of `table`
// whose key fields equal the given values. Reads take the row whole and keep nothing open;
// a write changes only the columns it names, in one statement inside one transaction, so a
// second desk's change to another column of the same row survives, and a program killed
// halfway leaves the row as it was before or after the save, never half of it.
class PaneRecord
{
public:
    using Writes = QList<QPair<QString, QVariant>>; // column, value (QVariant() writes Null)

    PaneRecord(Database &db, QString table, QVariantMap key);

    // The row; Refused with `missing` when there is none (deleted or renamed at another desk);
    // Failed with the database's error when the read failed.
    Result<DbRow> read(const QString &missing) const;
    // Writes the columns of `writes` into the row. Refused with `missing`, nothing written,
    // when the row is gone; Done without a write when `writes` is empty and the row exists.
    Outcome write(const Writes &writes, const QString &missing);

private:
    QString where(QVariantMap *params) const;

    Database &m_db;
    QString m_table;
    QVariantMap m_key;
};
