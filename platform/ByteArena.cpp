/*
 * Appends each copy to the newest block; a request that does not fit abandons that block's tail
 * and starts another.
 */
#include "ByteArena.h"

#include <algorithm>
#include <cstring>

void ByteArena::reserve(qint64 size)
{
    if (!m_blocks.empty() && m_used + size <= m_capacity)
        return;
    m_capacity = std::max(BlockSize, size);
    m_blocks.emplace_back(new char[size_t(m_capacity)]);
    m_used = 0;
}

const char *ByteArena::keep(QByteArrayView bytes)
{
    reserve(bytes.size());
    char *at = m_blocks.back().get() + m_used;
    // An empty view may carry a null pointer, which memcpy must not get.
    if (!bytes.isEmpty())
        std::memcpy(at, bytes.data(), size_t(bytes.size()));
    m_used += bytes.size();
    return at;
}

void ByteArena::clear()
{
    // block() must not be called again before the next reserve() or keep().
    m_blocks.clear();
    m_used = 0;
    m_capacity = 0;
}
