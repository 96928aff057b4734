#include "ResultCells.h"

#include "PreparedStatement.h"

#include <algorithm>

using Storage = PreparedStatement::Storage;

bool ResultCells::read(PreparedStatement &statement)
{
    m_names.clear();
    m_rows = 0;
    m_blocks.clear();
    m_columns = 0;
    m_bytes.clear();
    while (statement.next()) {
        if (m_rows == 0)
            takeColumns(statement);
        Cell *cells = appendRow();
        statement.row(cells, m_columns);
        // The bytes SQLite holds last until the next step: kept, they last as long as the result.
        for (Cell *cell = cells; cell != cells + m_columns; ++cell) {
            if (const QByteArrayView bytes = cell->bytes(); !bytes.isNull())
                cell->data = m_bytes.keep(bytes);
        }
        ++m_rows;
    }
    if (statement.outcome().isFailed()) {
        *this = ResultCells();
        return false;
    }
    // A result without rows still has its columns.
    if (m_rows == 0)
        takeColumns(statement);
    return true;
}

void ResultCells::takeColumns(const PreparedStatement &statement)
{
    m_columns = statement.columnCount();
    for (int c = 0; c < m_columns; ++c)
        m_names.append(statement.columnName(c));
    m_blockShift = 0;
    while ((size_t(2) << m_blockShift) * size_t(std::max(m_columns, 1)) <= BlockCells)
        ++m_blockShift;
    m_blockMask = (size_t(1) << m_blockShift) - 1;
}

ResultCells::Cell *ResultCells::appendRow()
{
    const size_t at = size_t(m_rows) & m_blockMask;
    if (at == 0)
        m_blocks.emplace_back(new Cell[(m_blockMask + 1) * size_t(m_columns)]);
    return &m_blocks.back()[at * size_t(m_columns)];
}

QVariant ResultCells::at(qsizetype row, int column) const
{
    return CellValue(cell(row, column));
}

QString ResultCells::text(qsizetype row, int column) const
{
    if (column < 0)
        return QString();
    const Cell &c = cell(row, column);
    switch (c.type) {
    case Storage::Text: return CellText(c.bytes());
    case Storage::Null: return QString(); // what a Null cell's value reads as
    default: return at(row, column).toString();
    }
}

void ResultCells::appendText(QString *to, qsizetype row, int column) const
{
    if (column < 0)
        return;
    const Cell &c = cell(row, column);
    if (c.type == Storage::Null)
        return;
    if (c.type != Storage::Text) {
        to->append(text(row, column));
        return;
    }
    // ASCII reads the same as UTF-8 and as Latin-1: its bytes are widened in place as they
    // are checked, in one pass; the first byte beyond ASCII sends the text to the decoder.
    const qsizetype at = to->size();
    const qsizetype size = c.size;
    to->resize(at + size);
    char16_t *out = reinterpret_cast<char16_t *>(to->data()) + at;
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = uchar(c.data[i]);
        if (byte >= 0x80) {
            to->resize(at);
            to->append(QString::fromUtf8(c.bytes()));
            return;
        }
        out[i] = byte;
    }
}

int ResultCells::column(const QString &name) const
{
    for (int c = 0; c < m_names.size(); ++c) {
        if (m_names.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}
