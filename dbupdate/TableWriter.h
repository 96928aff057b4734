#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Writes rows into one table of the new database, naming only the fields that a row
// actually carries: a field left out keeps what the table gives a new row (its default),
// as a Null value of the old row must not overwrite it. One prepared statement is kept
// per set of fields, so a table whose rows differ in their Null fields costs a few
// statements, not one per row.
//
// Table and field names come from the database's own schema and are quoted; every value
// is bound.
class TableWriter
{
public:
    // The fields of `table` as the database declares them, in order; empty when the table
    // does not exist.
    static QStringList columns(QSqlDatabase db, const QString &table);
    // The name quoted as an SQL identifier.
    static QString quoted(const QString &name);

    TableWriter(QSqlDatabase db, const QString &table, const QStringList &columns);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // The table's fields, as given to the constructor.
    const QStringList &fieldNames() const { return m_columns; }
    // The position of a field among columns(), found without regard to case; -1 when absent.
    int indexOf(const QString &field) const;

    // Adds a row with the given fields (positions in columns()) and values; answers the new
    // row's number.
    Result<qint64> insert(const QList<int> &fields, const QVariantList &values);
    // Sets the given fields of the rows whose field `keyField` equals `key`.
    Outcome update(const QList<int> &fields, const QVariantList &values, int keyField, const QVariant &key);
    // Whether a row with `keyField` equal to `key` exists.
    Result<bool> exists(int keyField, const QVariant &key);

private:
    // A statement prepared on the connection.
    class Statement;
    Result<Statement *> prepared(char kind, const QList<int> &fields, int keyField);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    QHash<QString, int> m_index; // lower-case name -> position
    QHash<QByteArray, Statement *> m_statements;
    QList<Statement *> m_owned;
};
