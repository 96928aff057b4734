#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class PreparedStatement;

// Every cell of a result, read to its end before the caller looks at one row: for a caller
// that shows progress or asks the user while it works through the rows, since no statement
// may stay open across the event loop. Each cell is kept by its storage class as
// PreparedStatement::value() reads it, without a record per row; columns are found by
// index, a name resolved once for all the rows.
class ResultCells
{
public:
    // Steps `statement` to its end and keeps its rows and column names. False, with nothing
    // kept, when it failed: the statement's outcome() tells why.
    bool read(PreparedStatement &statement);

    qsizetype rows() const { return m_rows; }
    int columns() const { return int(m_names.size()); }
    bool isEmpty() const { return m_rows == 0; }
    // The column names as the result spells them.
    const QStringList &names() const { return m_names; }
    // The first column of that name without regard to case; -1 when there is none.
    int column(const QString &name) const;

    const QVariant &at(qsizetype row, int column) const
    {
        const size_t cell = size_t(row * columns() + column);
        return m_blocks[cell / kBlockCells][cell % kBlockCells];
    }
    // The cell as text (a Null as empty text); a column of -1 reads as empty text.
    QString text(qsizetype row, int column) const { return column < 0 ? QString() : at(row, column).toString(); }

private:
    QStringList m_names;
    qsizetype m_rows = 0;
    void append(QVariant &&cell);

    // In blocks, not one array: a result of many rows grows without moving what it holds.
    // A block is large enough that a result of 20,000 rows takes a hundred allocations,
    // not ten thousand, and small enough to stay off the allocator's mapped-page path.
    static constexpr size_t kBlockCells = 2048;
    std::vector<std::vector<QVariant>> m_blocks;
};
