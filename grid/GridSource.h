#pragma once

#include "GridColumn.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a grid is bound to: one table, the columns it shows, which rows (equalities on
// fields, values bound as parameters) and in what order; and the statements that read and
// write those rows. Table and field names come from the program's code, never from what
// the user typed, and are always quoted, so names such as "Asset/Area", "Date" or "End"
// are safe. Every value travels as a bound parameter.
//
// A row is identified by its key: the field `keyField`, or the table's rowid when no key
// field is named (a table without a key of its own). A rowid alone never names a row to a
// write: SQLite hands the number of a deleted row to the next one added, so another desk's
// delete and add can put a different row under it. Writes therefore also require the row
// to hold the values the grid read (see updateSql()), all of them where there is no key.
class GridSource
{
public:
    GridSource() = default;
    GridSource(const QString &table, const QList<GridColumn> &columns, const QString &keyField = QString());

    QString table() const { return m_table; }
    QString keyField() const { return m_keyField; }
    bool hasKey() const { return !m_keyField.isEmpty(); }
    const QList<GridColumn> &columns() const { return m_columns; }
    QList<GridColumn> &columns() { return m_columns; }
    int columnIndex(const QString &field) const; // without regard to case; -1 when absent

    // Only rows whose `field` equals `value` (Null: IS NULL); several conditions all hold.
    void addFilter(const QString &field, const QVariant &value);
    void clearFilter() { m_filter.clear(); }
    const QList<QPair<QString, QVariant>> &filter() const { return m_filter; }
    // Rows ascending by these fields; table order (the rowid) decides between equal rows, and
    // is the order when none is set, whatever the key.
    void setOrderBy(const QStringList &fields) { m_orderBy = fields; }
    // The source is a view, which has no rowid: its rows are told apart by the key field,
    // which also orders equal rows. A view's rows are only read.
    void setView(bool view) { m_view = view; }
    bool isView() const { return m_view; }
    // What one row is called when the user is told about it ("standard note"); "row" unless set.
    void setRowNoun(const QString &noun) { m_rowNoun = noun; }
    QString rowNoun() const { return m_rowNoun.isEmpty() ? QStringLiteral("row") : m_rowNoun; }

    // Whether `other` reads the same rows into the same fields (the table, key, filter and
    // the columns' fields); captions, widths and value lists may differ.
    bool namesSameRows(const GridSource &other) const;

    // "name" with any double quote doubled.
    static QString quoteIdentifier(const QString &name);

    // The name under which select statements return the key.
    static QString keyAlias() { return QStringLiteral("grid_row_key"); }

    // Every row of the source: the key first, then the columns in order.
    QString selectSql() const;
    QVariantMap selectParams() const;
    // The one row with the key bound as :rowkey; with `withinFilter`, only while it is still
    // one of the source's rows (the filter's values bound as selectParams() gives them).
    QString selectOneSql(bool withinFilter = false) const;
    // New row with these fields, values bound as :v000, :v001, ... in the same order.
    QString insertSql(const QStringList &fields) const;
    // Changes these fields of the row whose key is bound as :rowkey, provided it still holds
    // in each of the `loaded` fields the value bound as :o000, :o001, ... (Null-safe, and a
    // change of letter case counts: another desk's change is never written over).
    QString updateSql(const QStringList &fields, const QStringList &loaded) const;
    // Deletes the row whose key is bound as :rowkey, provided it holds the `loaded` values.
    QString deleteSql(const QStringList &loaded) const;
    static QString valueParam(int i);
    static QString loadedParam(int i);
    static QString keyParam() { return QStringLiteral("rowkey"); }

private:
    QString keyExpression() const;
    QString rowCondition(const QStringList &loaded) const;
    QString whereClause() const;

    QString m_table;
    QString m_keyField;
    QList<GridColumn> m_columns;
    QList<QPair<QString, QVariant>> m_filter;
    QStringList m_orderBy;
    bool m_view = false;
    QString m_rowNoun;
};
