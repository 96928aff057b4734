#include "FoldedKeyIndex.h"

#include <QChar>

#include <algorithm>

void FoldedKeyIndex::clear()
{
    // The table keeps its room: a list emptied to be filled again (the locator's persons at
    // every refresh) would otherwise give back and take anew a table of fresh pages.
    if (m_used + m_removed > 0)
        std::fill(m_slots.begin(), m_slots.end(), Slot());
    m_used = 0;
    m_removed = 0;
}

void FoldedKeyIndex::reserve(qsizetype keys)
{
    if (2 * keys > qsizetype(m_slots.size()))
        grow(keys);
}

size_t FoldedKeyIndex::foldedHash(QStringView key)
{
    // FNV-1a over the folded code points.
    size_t hash = 14695981039346656037ULL;
    const qsizetype n = key.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t point = key.at(i).unicode();
        if (point < 0x80) {
            // ASCII folds A to Z and nothing else.
            if (point >= u'A' && point <= u'Z')
                point += u'a' - u'A';
        } else {
            if (QChar::isHighSurrogate(point) && i + 1 < n && key.at(i + 1).isLowSurrogate())
                point = QChar::surrogateToUcs4(char16_t(point), key.at(++i).unicode());
            point = QChar::toCaseFolded(point);
        }
        hash = (hash ^ point) * 1099511628211ULL;
    }
    return hash;
}

qsizetype FoldedKeyIndex::slotOf(QStringView key, quint32 hash, const QStringList &keys) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    qsizetype firstFree = -1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.position == kEmpty)
            return firstFree >= 0 ? firstFree : qsizetype(i);
        if (slot.position == kRemoved) {
            if (firstFree < 0)
                firstFree = qsizetype(i);
        } else if (slot.hash == hash && sameKey(keys.at(slot.position), key)) {
            return qsizetype(i);
        }
    }
}

int FoldedKeyIndex::find(QStringView key, const QStringList &keys) const
{
    const qsizetype at = slotOf(key, quint32(foldedHash(key)), keys);
    return at < 0 || m_slots[size_t(at)].position < 0 ? -1 : m_slots[size_t(at)].position;
}

bool FoldedKeyIndex::insert(const QStringList &keys, int position)
{
    if (2 * (m_used + m_removed + 1) > qsizetype(m_slots.size()))
        grow(m_used + 1);
    const QString &key = keys.at(position);
    const quint32 hash = quint32(foldedHash(key));
    Slot &slot = m_slots[size_t(slotOf(key, hash, keys))];
    if (slot.position >= 0)
        return false;
    if (slot.position == kRemoved)
        --m_removed;
    slot.hash = hash;
    slot.position = position;
    ++m_used;
    return true;
}

bool FoldedKeyIndex::remove(QStringView key, const QStringList &keys)
{
    const qsizetype at = slotOf(key, quint32(foldedHash(key)), keys);
    if (at < 0 || m_slots[size_t(at)].position < 0)
        return false;
    m_slots[size_t(at)].position = kRemoved;
    --m_used;
    ++m_removed;
    return true;
}

void FoldedKeyIndex::grow(qsizetype keys)
{
    size_t size = 16;
    while (size < size_t(2 * keys) + 2)
        size *= 2;
    std::vector<Slot> old(size);
    old.swap(m_slots);
    m_removed = 0;
    const size_t mask = size - 1;
    for (const Slot &slot : old) {
        if (slot.position < 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].position != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
