#pragma once

#include "ByteArena.h"
#include "PreparedStatement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// Every cell of a result, read to its end before the caller looks at one row: for a caller
// that shows progress or asks the user while it works through the rows, since no statement
// may stay open across the event loop. Each cell is kept by its storage class as
// PreparedStatement::value() reads it, texts as the bytes SQLite held, so that a value is made
// only when the caller asks for it; columns are found by index, a name resolved once for
// all the rows.
class ResultCells
{
public:
    // Steps `statement` to its end and keeps its rows and column names. False, with nothing
    // kept, when it failed: the statement's outcome() tells why.
    bool read(PreparedStatement &statement);

    qsizetype rows() const { return m_rows; }
    int columns() const { return m_columns; }
    bool isEmpty() const { return m_rows == 0; }
    // The column names as the result spells them.
    const QStringList &names() const { return m_names; }
    // The first column of that name without regard to case; -1 when there is none.
    int column(const QString &name) const;

    // The cell by its storage class: qlonglong, double, QString, QByteArray, or Null.
    QVariant at(qsizetype row, int column) const;
    bool isNull(qsizetype row, int column) const
    {
        return cell(row, column).type == PreparedStatement::Storage::Null;
    }
    // The cell's whole number when SQLite holds it as one; false (and *value untouched) for
    // any other class: for reading numbers without making a variant of each.
    bool integer(qsizetype row, int column, qint64 *value) const
    {
        const Cell &c = cell(row, column);
        if (c.type != PreparedStatement::Storage::Integer)
            return false;
        *value = c.integer;
        return true;
    }
    // The cell as text, as QVariant::toString() gives it (a Null as Null text); a column of
    // -1 reads as empty text.
    QString text(qsizetype row, int column) const;
    // Appends what text() gives to `to`, making no text of its own where the cell holds
    // ASCII text: for keys built row by row in one buffer.
    void appendText(QString *to, qsizetype row, int column) const;

private:
    // Texts and blobs point into m_bytes.
    using Cell = PreparedStatement::Cell;
    static_assert(sizeof(Cell) == 16);
    const Cell &cell(qsizetype row, int column) const
    {
        return m_blocks[size_t(row) >> m_blockShift][(size_t(row) & m_blockMask) * size_t(m_columns) + size_t(column)];
    }
    // Room for the cells of one more row, side by side.
    Cell *appendRow();

    QStringList m_names;
    qsizetype m_rows = 0;
    // In blocks of whole rows, not one array: a result of many rows grows without moving
    // what it holds, and a block stays small enough for the allocator to serve it again from
    // memory it already has, instead of mapping (and faulting in) fresh pages at every read.
    // A block holds a power of two of rows, as many as fit in about BlockCells cells.
    static constexpr size_t BlockCells = 2048;
    // The result's column names and count, and the blocks' shape for that many columns.
    void takeColumns(const PreparedStatement &statement);
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    int m_columns = 0;
    int m_blockShift = 0;
    size_t m_blockMask = 0;
    ByteArena m_bytes;
};
