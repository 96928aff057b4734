#include "ResultCells.h"

#include "PreparedStatement.h"

bool ResultCells::read(PreparedStatement &statement)
{
    m_names.clear();
    m_rows = 0;
    m_blocks.clear();
    int count = 0;
    while (statement.next()) {
        if (m_rows == 0) {
            count = statement.columnCount();
            for (int c = 0; c < count; ++c)
                m_names.append(statement.columnName(c));
        }
        for (int c = 0; c < count; ++c)
            append(statement.value(c));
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

void ResultCells::append(QVariant &&cell)
{
    if (m_blocks.empty() || m_blocks.back().size() == kBlockCells) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlockCells);
    }
    m_blocks.back().push_back(std::move(cell));
}

int ResultCells::column(const QString &name) const
{
    for (int c = 0; c < m_names.size(); ++c) {
        if (m_names.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}
