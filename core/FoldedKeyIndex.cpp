#include "FoldedKeyIndex.h"

#include <QChar>
#include <QtEndian>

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
    if (!fits(keys))
        grow(keys);
}

namespace {

// Mixes one word of four UTF-16 units into the hash: every bit of the word reaches the low
// bits, which place a key in the table.
inline quint64 mixWord(quint64 hash, quint64 word)
{
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 32);
}

// Four ASCII units with A to Z made lower case, each unit in its 16 bits.
inline quint64 lowerAscii(quint64 word)
{
    constexpr quint64 high = 0x0080008000800080ULL;
    const quint64 fromA = (word + 0x003F003F003F003FULL) & high; // unit >= 'A'
    const quint64 pastZ = (word + 0x0025002500250025ULL) & high; // unit > 'Z'
    return word | ((fromA & ~pastZ) >> 2);
}

} // namespace

size_t FoldedKeyIndex::foldedHash(QStringView key)
{
    // The folded code points, 16 bits each (a point beyond them as two), are gathered four to
    // a word and the words mixed; a run of four ASCII units is read and folded as one word.
    // Only the folded points count, not where a run began, so keys alike but for case hash
    // alike even where one has a letter outside ASCII that folds into it (the Kelvin sign).
    quint64 hash = 14695981039346656037ULL;
    quint64 word = 0;
    int units = 0; // in `word`
    const auto gather = [&](quint64 unit) {
        word |= unit << (16 * units);
        if (++units == 4) {
            hash = mixWord(hash, word);
            word = 0;
            units = 0;
        }
    };
    const char16_t *text = key.utf16();
    const qsizetype n = key.size();
    qsizetype i = 0;
    while (i < n) {
        if (units == 0 && n - i >= 4) {
            const quint64 four = qFromLittleEndian<quint64>(text + i);
            if ((four & 0xFF80FF80FF80FF80ULL) == 0) {
                hash = mixWord(hash, lowerAscii(four));
                i += 4;
                continue;
            }
        }
        char32_t point = text[i++];
        if (point < 0x80) {
            // ASCII folds A to Z and nothing else.
            if (point >= u'A' && point <= u'Z')
                point += u'a' - u'A';
        } else {
            if (QChar::isHighSurrogate(point) && i < n && QChar::isLowSurrogate(text[i]))
                point = QChar::surrogateToUcs4(char16_t(point), text[i++]);
            point = QChar::toCaseFolded(point);
        }
        if (point > 0xFFFF)
            gather(point >> 16);
        gather(point & 0xFFFF);
    }
    if (units > 0)
        hash = mixWord(hash, word);
    return size_t(hash);
}

qsizetype FoldedKeyIndex::slotOf(QStringView key, quint32 hash, const Keys &keys) const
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
        } else if (slot.hash == hash && sameKey(keys(slot.position), key)) {
            return qsizetype(i);
        }
    }
}

int FoldedKeyIndex::find(QStringView key, const Keys &keys) const
{
    const qsizetype at = slotOf(key, quint32(foldedHash(key)), keys);
    return at < 0 || m_slots[size_t(at)].position < 0 ? -1 : m_slots[size_t(at)].position;
}

bool FoldedKeyIndex::insert(QStringView key, int position, const Keys &keys)
{
    if (!fits(m_used + m_removed + 1))
        grow(m_used + 1);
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

bool FoldedKeyIndex::remove(QStringView key, const Keys &keys)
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
    while (4 * (keys + 1) > 3 * qsizetype(size))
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
