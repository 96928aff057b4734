#pragma once

#include "ResultCells.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Outcome;

// The columns of one selection by name, without regard to case: the first column of a
// name wins, so a query may add a table's remaining columns after the ones it names.
class ColumnIndex
{
public:
    explicit ColumnIndex(const QStringList &names);
    int indexOf(const QString &column) const;

private:
    QHash<QString, int> m_index; // lower-case name -> column
    // The names as asked for: a pass asks for the same few dozen names at every row, and
    // each is folded to lower case only the first time.
    mutable QHash<QString, int> m_asked;
};

// One row of a request selection, read by column name under the request pass's error
// rule: a column the row does not have is an error handed to `fail`, and its value reads
// as empty text, so its line stands with the key alone.
class RequestRow
{
public:
    using Fail = std::function<void(const Outcome &)>;

    RequestRow(const ResultCells &rows, qsizetype row, const ColumnIndex &columns, Fail fail)
        : m_rows(rows), m_row(row), m_columns(columns), m_fail(std::move(fail))
    {
    }

    bool has(const QString &column) const { return m_columns.indexOf(column) >= 0; }
    // The value; *ok false (and the error handed on) when the row lacks the column.
    QVariant value(const QString &column, bool *ok = nullptr) const;
    // The column as request text (Null: empty text).
    QString text(const QString &column) const;
    void fail(const Outcome &error) const { m_fail(error); }

private:
    const ResultCells &m_rows;
    qsizetype m_row;
    const ColumnIndex &m_columns;
    Fail m_fail;
};
