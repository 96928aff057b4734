#include "ResultCells.h"

#include "PreparedStatement.h"

using Storage = PreparedStatement::Storage;

bool ResultCells::read(PreparedStatement &statement)
{
    m_names.clear();
    m_rows = 0;
    m_blocks.clear();
    m_cells = 0;
    m_bytes.clear();
    int count = 0;
    while (statement.next()) {
        if (m_rows == 0) {
            count = statement.columnCount();
            for (int c = 0; c < count; ++c)
                m_names.append(statement.columnName(c));
        }
        for (int c = 0; c < count; ++c) {
            Cell &cell = append();
            cell.type = statement.storage(c);
            cell.size = 0;
            switch (cell.type) {
            case Storage::Integer: cell.integer = statement.integer(c); break;
            case Storage::Real: cell.real = statement.real(c); break;
            case Storage::Null: cell.integer = 0; break;
            case Storage::Text:
            case Storage::Blob: {
                const QByteArrayView bytes = cell.type == Storage::Text ? statement.utf8(c) : statement.blobBytes(c);
                cell.bytes = bytes.isNull() ? nullptr : m_bytes.keep(bytes);
                cell.size = bytes.size();
                break;
            }
            }
        }
        ++m_rows;
    }
    if (statement.outcome().isFailed()) {
        *this = ResultCells();
        return false;
    }
    // A result without rows still has its columns.
    if (m_rows == 0) {
        for (int c = 0; c < statement.columnCount(); ++c)
            m_names.append(statement.columnName(c));
    }
    return true;
}

ResultCells::Cell &ResultCells::append()
{
    if (m_cells % BlockCells == 0)
        m_blocks.emplace_back(new Cell[BlockCells]);
    return m_blocks.back()[m_cells++ % BlockCells];
}

QVariant ResultCells::at(qsizetype row, int column) const
{
    const Cell &c = cell(row, column);
    switch (c.type) {
    case Storage::Integer: return QVariant(qlonglong(c.integer));
    case Storage::Real: return QVariant(c.real);
    case Storage::Null: return NullCell();
    case Storage::Blob: return QVariant(bytesOf(c).toByteArray());
    case Storage::Text: break;
    }
    return QVariant(CellText(bytesOf(c)));
}

QString ResultCells::text(qsizetype row, int column) const
{
    if (column < 0)
        return QString();
    const Cell &c = cell(row, column);
    if (c.type == Storage::Text)
        return CellText(bytesOf(c));
    return at(row, column).toString();
}

int ResultCells::column(const QString &name) const
{
    for (int c = 0; c < m_names.size(); ++c) {
        if (m_names.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}
