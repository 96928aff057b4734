#include "StringBuffer.h"

void StringBuffer::BufferSize(int nSize)
{
    if (nSize > 0)
        m_growBy = nSize;
}

void StringBuffer::Clear()
{
    m_text.fill(QLatin1Char(' '));
    m_used = 0;
}

void StringBuffer::Append(const QString &strAppend)
{
    const int n = int(strAppend.size());
    if (m_used + n > m_capacity) {
        // Whole steps until the piece fits: linear growth, as the block is kept for the pass.
        const int steps = (m_used + n - m_capacity + m_growBy - 1) / m_growBy;
        m_capacity += steps * m_growBy;
        m_text.resize(m_capacity, QLatin1Char(' '));
    }
    m_text.replace(m_used, n, strAppend);
    m_used += n;
}
