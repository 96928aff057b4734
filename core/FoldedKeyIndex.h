#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The positions of text keys in a list the caller keeps, found without regard to letter case
// (Unicode simple case folding, as QString::toCaseFolded) and without making a folded copy of
// any key: a key's hash is taken over its folded characters as they are read. Open
// addressing over one array of small slots (a position and the low half of its key's hash,
// which places it at any table size a list can have), so that a list of twenty thousand
// names is indexed in a table the processor's cache holds, and costs a handful of
// allocations, not one per key. The keys are read from the caller's list only where a hash
// matches.
class FoldedKeyIndex
{
public:
    void clear();
    void reserve(qsizetype keys);
    qsizetype size() const { return m_used; }

    // The caller's keys by position: its list and the function that reads the key at a
    // position of it.
    struct Keys
    {
        const void *list = nullptr;
        QStringView (*at)(const void *list, int position) = nullptr;
        QStringView operator()(int position) const { return at(list, position); }
    };

    // The position of `key` among `keys`; -1 when there is none.
    int find(QStringView key, const Keys &keys) const;
    // Indexes `key` at `position` (where the caller's list has it or is about to add it);
    // false (nothing stored) when the key is there already.
    bool insert(QStringView key, int position, const Keys &keys);
    // Forgets `key`, which keys still holds; false when it was not there.
    bool remove(QStringView key, const Keys &keys);

    // Whether two keys are one key here.
    static bool sameKey(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
    static size_t foldedHash(QStringView key);

private:
    struct Slot
    {
        quint32 hash = 0; // the low half of the key's hash
        qint32 position = kEmpty;
    };
    static constexpr qint32 kEmpty = -1;
    static constexpr qint32 kRemoved = -2;

    // The slot of `key`, or of the first free one on its path; -1 when the table is empty.
    qsizetype slotOf(QStringView key, quint32 hash, const Keys &keys) const;
    void grow(qsizetype keys);
    // Whether the table holds this many slots in use (keys and removals) and stays at most
    // three quarters full, short enough paths for a table small enough for the cache.
    bool fits(qsizetype used) const { return 4 * used <= 3 * qsizetype(m_slots.size()); }

    std::vector<Slot> m_slots; // a power of two in size, at most three quarters used
    qsizetype m_used = 0;
    qsizetype m_removed = 0;
};
