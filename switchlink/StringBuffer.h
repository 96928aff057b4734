#pragma once

#include <QString>

// The growable text buffer a request file is assembled in. It keeps a reserved block of
// characters, writes each appended piece into it in place and grows it by a fixed step;
// Clear() keeps the block, so a pass that builds thousands of requests reserves memory
// only while a request is longer than every one before it.
class StringBuffer
{
public:
    static constexpr int DefaultGrowBy = 1000;

    // Sets the growth step for the next growth. A step below 1 is refused (the old step
    // stays), since it could never make room.
    void BufferSize(int nSize);
    // Empties the contents and keeps the reserved block.
    void Clear();
    void Append(const QString &strAppend);
    // The contents.
    QString Value() const { return m_text.left(m_used); }

    int capacity() const { return m_capacity; }
    int used() const { return m_used; }

private:
    QString m_text; // always m_capacity characters; the first m_used are the contents
    int m_used = 0;
    int m_capacity = 0;
    int m_growBy = DefaultGrowBy;
};
