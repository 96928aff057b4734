#include "RepeatedText.h"

#include "PreparedStatement.h"

QString RepeatedText::text(const PreparedStatement &statement, int column)
{
    const QByteArrayView utf8 = statement.utf8(column);
    // A long text is seldom a repeated one: decoded, not kept.
    if (utf8.isNull() || utf8.size() > 64)
        return statement.text(column);
    size_t hash = 14695981039346656037ULL;
    for (const char c : utf8)
        hash = (hash ^ uchar(c)) * 1099511628211ULL;
    Slot &slot = m_slots[hash % m_slots.size()];
    if (slot.text.isNull() || QByteArrayView(slot.utf8) != utf8) {
        slot.utf8 = utf8.toByteArray();
        slot.text = QString::fromUtf8(utf8);
    }
    return slot.text;
}
