#pragma once

#include <QByteArrayView>

#include <memory>
#include <vector>

// Copies of many small byte strings (the texts of a result's cells) kept in large blocks
// instead of one allocation each. A copy stays where it is while the arena, or a holder of
// the block it lies in, lives.
class ByteArena
{
public:
    // Makes room for `size` bytes in the current block, starting a new one when it lacks it,
    // so that the next copies of that many bytes lie in one block.
    void reserve(qint64 size);
    // A lasting copy of `bytes`; an empty text gets a valid (not null) address.
    const char *keep(QByteArrayView bytes);
    // The block the copies since the last reserve() lie in.
    const std::shared_ptr<char[]> &block() const { return m_blocks.back(); }
    // Lets go of every block (holders elsewhere keep theirs).
    void clear();

private:
    static constexpr qint64 BlockSize = 64 * 1024;
    std::vector<std::shared_ptr<char[]>> m_blocks;
    qint64 m_used = 0;
    qint64 m_capacity = 0;
};
