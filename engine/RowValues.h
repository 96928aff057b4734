#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class PreparedStatement;

// The columns and bound values of one row to insert or update. Column names are the
// program's own (never user text); every value is bound as a parameter of the same name.
class RowValues
{
public:
    void put(const QString &column, const QVariant &value);
    // Empty text stays unwritten, so the row keeps what it had (or the table's default).
    void putText(const QString &column, const QString &value);
    // The text written whatever it holds; empty text is stored as empty text, never as Null.
    void putAnyText(const QString &column, const QString &value);
    void putFlag(const QString &column, bool value) { put(column, value ? 1 : 0); }
    // Room for `columns` columns at once, where the row's size is known: no list grows column by column.
    void reserve(qsizetype columns)
    {
        m_columns.reserve(columns);
        m_values.reserve(columns);
    }
    bool isEmpty() const { return m_columns.isEmpty(); }
    // Every value by the name of its parameter (after updateSql(), the key's as well).
    QVariantMap params() const;
    // Binds every value to `statement`, one of insertSql() or updateSql(): by position, in the
    // order the text names them (the columns', then the key's), without looking a name up.
    void bindTo(PreparedStatement &statement) const;

    // "INSERT INTO "table" ("a","b") VALUES (:a,:b)"
    QString insertSql(const QString &table) const;
    // "UPDATE "table" SET "a" = :a, "b" = :b WHERE "key" = :key"; `key` is bound to `keyValue`.
    QString updateSql(const QString &table, const QString &key, const QVariant &keyValue);

private:
    QStringList m_columns;
    QVariantList m_values; // of m_columns, by index
    QString m_key;         // of updateSql(); null for an INSERT
    QVariant m_keyValue;
};
