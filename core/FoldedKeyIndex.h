#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The positions of text keys, found without regard to letter case (Unicode simple case
// folding, as QString::toCaseFolded) and without making a folded copy of any key: a key's
// hash is taken over its folded characters as they are read. Open addressing over one
// array, so a list of twenty thousand names costs a handful of allocations, not one per key.
class FoldedKeyIndex
{
public:
    void clear();
    void reserve(qsizetype keys);
    qsizetype size() const { return m_used; }

    // The position stored under `key`; -1 when there is none.
    int find(QStringView key) const;
    // Stores `position` under `key`; false (nothing stored) when the key is there already.
    bool insert(const QString &key, int position);
    // Forgets `key`; false when it was not there.
    bool remove(QStringView key);

    // Whether two keys are one key here.
    static bool sameKey(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
    static size_t foldedHash(QStringView key);

private:
    struct Slot
    {
        QString key;
        size_t hash = 0;
        int position = kEmpty;
    };
    static constexpr int kEmpty = -1;
    static constexpr int kRemoved = -2;

    // The slot of `key`, or of the first free one on its path; -1 when the table is empty.
    qsizetype slotOf(QStringView key, size_t hash) const;
    void grow(qsizetype keys);

    std::vector<Slot> m_slots; // a power of two in size, at most half used
    qsizetype m_used = 0;
    qsizetype m_removed = 0;
};
