#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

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
    bool isEmpty() const { return m_columns.isEmpty(); }
    const QVariantMap &params() const { return m_params; }

    // "INSERT INTO "table" ("a","b") VALUES (:a,:b)"
    QString insertSql(const QString &table) const;
    // "UPDATE "table" SET "a" = :a, "b" = :b WHERE "key" = :key"; `key` is bound to `keyValue`.
    QString updateSql(const QString &table, const QString &key, const QVariant &keyValue);

private:
    QStringList m_columns;
    QVariantMap m_params;
};
