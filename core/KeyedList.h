#pragma once

#include "FoldedKeyIndex.h"

#include <QList>
#include <QString>

#include <iterator>
#include <memory>
#include <utility>

// An ordered list of elements, each also reachable by a text key. Keys are unique and
// compared without regard to letter case; positions are 1-based, as the reference lists
// and their callers count them. An element may be held without a key (a placeholder whose
// key was taken); it then has a position only.
//
// Pointers returned by find() and at() stay valid until the next add, remove, clear or
// Refill.
//
// Each element lies beside its key in one array. A short list (most hold a name's few
// phones) is searched key by key; a longer one keeps an index, built when it outgrows the
// short form.
template<typename T>
class KeyedList
{
    struct Entry
    {
        QString key;
        T item;
    };

public:
    KeyedList() = default;
    KeyedList(const KeyedList &other) : m_entries(other.m_entries), m_index(copyOf(other.m_index)) {}
    KeyedList &operator=(const KeyedList &other)
    {
        if (this != &other) {
            m_entries = other.m_entries;
            m_index = copyOf(other.m_index);
        }
        return *this;
    }
    KeyedList(KeyedList &&) noexcept = default;
    KeyedList &operator=(KeyedList &&) noexcept = default;

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear()
    {
        m_entries.clear();
        if (m_index)
            m_index->clear();
    }
    void reserve(int n)
    {
        m_entries.reserve(n);
        if (n > kShortList)
            index().reserve(n);
    }

    // Appends the element under `key`; false (and nothing added, nothing moved) when the key
    // is taken. An empty key adds the element without a key.
    bool add(const QString &key, const T &item) { return append(key, item); }
    bool add(const QString &key, T &&item) { return append(key, std::move(item)); }
    bool contains(const QString &key) const { return position(key) != 0; }
    // 1-based position of the key's element; 0 when there is none.
    int position(const QString &key) const
    {
        if (key.isEmpty())
            return 0;
        if (indexed())
            return m_index->find(key, keys()) + 1;
        for (int i = 0; i < m_entries.size(); ++i) {
            const QString &stored = m_entries[i].key;
            if (!stored.isEmpty() && FoldedKeyIndex::sameKey(stored, key))
                return i + 1;
        }
        return 0;
    }
    T *find(const QString &key)
    {
        const int pos = position(key);
        return pos ? &m_entries[pos - 1].item : nullptr;
    }
    const T *find(const QString &key) const
    {
        const int pos = position(key);
        return pos ? &m_entries[pos - 1].item : nullptr;
    }
    T *at(int position) { return position >= 1 && position <= count() ? &m_entries[position - 1].item : nullptr; }
    const T *at(int position) const
    {
        return position >= 1 && position <= count() ? &m_entries[position - 1].item : nullptr;
    }
    QString keyAt(int position) const
    {
        return position >= 1 && position <= count() ? m_entries[position - 1].key : QString();
    }

    // Removes the element of `key`; later elements move one position down.
    bool remove(const QString &key)
    {
        const int pos = position(key);
        if (!pos)
            return false;
        m_entries.removeAt(pos - 1);
        reindex();
        return true;
    }
    // Puts `item` at `position` under `key` in place of what was there. False when the
    // position does not exist or the key belongs to another element.
    bool replaceAt(int position, const QString &key, const T &item)
    {
        if (position < 1 || position > count())
            return false;
        const int owner = this->position(key);
        if (owner && owner != position)
            return false;
        Entry &entry = m_entries[position - 1];
        if (indexed() && !entry.key.isEmpty())
            m_index->remove(entry.key, keys());
        entry.key = key;
        entry.item = item;
        if (indexed() && !key.isEmpty())
            m_index->insert(key, position - 1, keys());
        return true;
    }
    // Gives the element of `oldKey` the key `newKey`: in its place when `keepPosition`, else
    // moved to the end. False (nothing changed) when the old key is unknown or the new one
    // belongs to another element.
    bool rekey(const QString &oldKey, const QString &newKey, bool keepPosition)
    {
        const int pos = position(oldKey);
        if (!pos)
            return false;
        const int owner = position(newKey);
        if (owner && owner != pos)
            return false;
        const T item = m_entries[pos - 1].item;
        if (keepPosition)
            return replaceAt(pos, newKey, item);
        remove(oldKey);
        return add(newKey, item);
    }

    // Fills the list again, in order, through put(). An element put where the same key
    // already was (the same text at the same place, as when a list is read again from data
    // that did not change) takes that place without a lookup in the index; from the first
    // that does not, the rest of the old list is dropped and elements are added as add()
    // adds them. Until then the old elements stay, so that the list reads whole meanwhile.
    // The fill ends with the Refill: what was not put again is dropped.
    class Refill
    {
    public:
        explicit Refill(KeyedList &list) : m_list(list) {}
        ~Refill() { m_list.truncate(m_next); }
        Refill(const Refill &) = delete;
        Refill &operator=(const Refill &) = delete;

        // The key at the place the next element takes, while the fill follows the old
        // order: a caller may share its text instead of making it again. Null after that.
        const QString *keyAhead() const
        {
            return m_next < m_list.count() ? &m_list.m_entries[m_next].key : nullptr;
        }
        // As add().
        template<typename U>
        bool put(const QString &key, U &&item)
        {
            if (m_next < m_list.count()) {
                Entry &entry = m_list.m_entries[m_next];
                if (entry.key == key) {
                    entry.item = std::forward<U>(item);
                    ++m_next;
                    return true;
                }
                m_list.truncate(m_next);
            }
            if (!m_list.add(key, std::forward<U>(item)))
                return false;
            ++m_next;
            return true;
        }

    private:
        KeyedList &m_list;
        int m_next = 0;
    };

    // The elements in order, without their keys.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T *;
        using reference = const T &;

        const_iterator() = default;
        explicit const_iterator(typename QList<Entry>::const_iterator at) : m_at(at) {}
        const T &operator*() const { return m_at->item; }
        const T *operator->() const { return &m_at->item; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }

    private:
        typename QList<Entry>::const_iterator m_at;
    };
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }
    // The elements in order, as a list of their own.
    QList<T> items() const { return QList<T>(begin(), end()); }

private:
    template<typename U>
    bool append(const QString &key, U &&item)
    {
        if (indexed()) {
            // Indexed at the place it is about to take: a key that is taken adds nothing and
            // leaves the element where it is.
            if (!key.isEmpty() && !m_index->insert(key, count(), keys()))
                return false;
            m_entries.append(Entry{key, std::forward<U>(item)});
            return true;
        }
        if (!key.isEmpty() && position(key))
            return false;
        // The key is copied before the element moves: it may lie in the element.
        m_entries.append(Entry{key, std::forward<U>(item)});
        if (indexed())
            reindex();
        return true;
    }

    // Drops the elements from the 0-based `n` on. The index drops their keys where fewer go
    // than stay, else it is made again.
    void truncate(int n)
    {
        if (n >= count())
            return;
        if (indexed() && n > kShortList && count() - n <= n) {
            for (int i = n; i < count(); ++i) {
                if (!m_entries[i].key.isEmpty())
                    m_index->remove(m_entries[i].key, keys());
            }
            m_entries.resize(n);
            return;
        }
        m_entries.resize(n);
        reindex();
    }

    static constexpr int kShortList = 8;
    bool indexed() const { return m_entries.size() > kShortList; }
    FoldedKeyIndex::Keys keys() const
    {
        return {&m_entries, [](const void *list, int position) {
                    return QStringView(static_cast<const QList<Entry> *>(list)->at(position).key);
                }};
    }
    void reindex()
    {
        if (m_index)
            m_index->clear();
        if (!indexed())
            return;
        FoldedKeyIndex &keyIndex = index();
        keyIndex.reserve(m_entries.size());
        for (int i = 0; i < m_entries.size(); ++i) {
            if (!m_entries[i].key.isEmpty())
                keyIndex.insert(m_entries[i].key, i, keys());
        }
    }
    FoldedKeyIndex &index()
    {
        if (!m_index)
            m_index = std::make_unique<FoldedKeyIndex>();
        return *m_index;
    }
    static std::unique_ptr<FoldedKeyIndex> copyOf(const std::unique_ptr<FoldedKeyIndex> &index)
    {
        return index ? std::make_unique<FoldedKeyIndex>(*index) : nullptr;
    }

    QList<Entry> m_entries;
    // Key -> 0-based index while the list is longer than a short one: made the first time it
    // grows so long (most lists stay short, and a list held in each of many entries takes
    // less room without one), and kept when the list is emptied to be filled again.
    std::unique_ptr<FoldedKeyIndex> m_index;
};
