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
// halfway leaves the row as it was before or after the save, never half of it. A write
// changes a column only where the row still holds the value the window read: a second
// desk's change to the same column is never written over.
class ChangedFields;

class PaneRecord
{
public:
    using Writes = QList<QPair<QString, QVariant>>; // column, value (QVariant() writes Null)
    // What a write finds when another desk changed some of its columns since they were read.
    struct Clash
    {
        QStringList columns; // the columns written whose stored value is no longer the one read
        DbRow row;           // the row as stored now
    };

    PaneRecord(Database &db, QString table, QVariantMap key);

    // The row; Refused with `missing` when there is none (deleted or renamed at another desk);
    // Failed with the database's error when the read failed.
    Result<DbRow> read(const QString &missing) const;
    // Writes the columns of `writes` into the row, provided it holds in each of them the value
    // `loaded` has for it (names in lower case; Null-safe; text compared exactly; a column
    // `loaded` lacks is not checked), and then hands back in `stored`
    // the row as the write left it. Refused with `missing`, nothing written, when the row is
    // gone; refused, nothing written, with `clash` filled when another desk changed a column
    // the write was to change (the caller names the fields: see changedElsewhere()). Done
    // without a write when `writes` is empty and the row exists.
    Outcome write(const Writes &writes, const QVariantMap &loaded, const QString &missing, Clash *clash,
                  DbRow *stored);

    // Every column of a row by name.
    static QVariantMap values(const DbRow &row);
    // After a write that was done: the fields remember what the window shows and the written
    // columns' values as stored.
    static void remember(ChangedFields &fields, const Writes &writes, const DbRow &stored);
    // Whether the clash names one of these columns.
    static bool names(const Clash &clash, const QStringList &columns);
    // The refusal that names the fields another desk changed; while the program ends at once
    // (AppControl::ending()), without the advice to save again, as nobody is there to.
    static QString changedElsewhere(const QStringList &captions);

private:
    QString where(QVariantMap *params) const;

    Database &m_db;
    QString m_table;
    QVariantMap m_key;
};
