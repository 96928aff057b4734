#include "TaskTexts.h"

#include "PreparedStatement.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>

QString TaskTexts::text(Field field) const
{
    const Span span = m_spans[size_t(field)];
    if (span.size < 0 || !m_block)
        return QString();
    return QString::fromUtf8(QByteArrayView(m_block.get() + span.start, span.size));
}

TaskTexts TaskTextStore::keep(const PreparedStatement &statement, const std::array<int, TaskTexts::FieldCount> &columns)
{
    std::array<QByteArrayView, TaskTexts::FieldCount> cells;
    qint64 needed = 0;
    for (size_t f = 0; f < cells.size(); ++f) {
        cells[f] = statement.utf8(columns[f]);
        needed += cells[f].size();
    }
    if (!m_block || m_used + needed > m_capacity) {
        // A new block; the rows that share the old one keep it alive.
        constexpr qint64 BlockSize = 64 * 1024;
        m_capacity = std::max(BlockSize, needed);
        m_block.reset(new char[size_t(m_capacity)]);
        m_used = 0;
    }
    TaskTexts texts;
    texts.m_block = m_block;
    for (size_t f = 0; f < cells.size(); ++f) {
        if (cells[f].isNull())
            continue; // Null stays Null
        std::memcpy(m_block.get() + m_used, cells[f].data(), size_t(cells[f].size()));
        texts.m_spans[f] = {m_used, cells[f].size()};
        m_used += cells[f].size();
    }
    return texts;
}
