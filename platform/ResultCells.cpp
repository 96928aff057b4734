#include "ResultCells.h"

#include "PreparedStatement.h"

#include <algorithm>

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
            const PreparedStatement::Cell read = statement.cell(c);
            Cell &cell = append();
            cell.type = read.type;
            cell.size = 0;
            switch (cell.type) {
            case Storage::Integer: cell.integer = read.integer; break;
            case Storage::Real: cell.real = read.real; break;
            case Storage::Null: cell.integer = 0; break;
            case Storage::Text:
            case Storage::Blob:
                cell.bytes = read.bytes.isNull() ? nullptr : m_bytes.keep(read.bytes);
                cell.size = read.bytes.size();
                break;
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
    switch (c.type) {
    case Storage::Text: return CellText(bytesOf(c));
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
    const QByteArrayView bytes = bytesOf(c);
    // ASCII reads the same as UTF-8 and as Latin-1, which Qt appends as it converts.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uchar(byte) < 0x80; });
    if (ascii)
        to->append(QLatin1StringView(bytes.data(), bytes.size()));
    else
        to->append(QString::fromUtf8(bytes));
}

int ResultCells::column(const QString &name) const
{
    for (int c = 0; c < m_names.size(); ++c) {
        if (m_names.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}
