#pragma once

#include "FoldedKeyIndex.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

// An ordered list of elements, each also reachable by a text key. Keys are unique and
// compared without regard to letter case; positions are 1-based, as the reference lists
// and their callers count them. An element may be held without a key (a placeholder whose
// key was taken); it then has a position only.
//
// Pointers returned by find() and at() stay valid until the next add, remove or clear.
//
// A short list (most hold a name's few phones) is searched key by key; a longer one keeps an
// index, built when it outgrows the short form.
template<typename T>
class KeyedList
{
public:
    KeyedList() = default;
    KeyedList(const KeyedList &other) : m_items(other.m_items), m_keys(other.m_keys), m_index(copyOf(other.m_index)) {}
    KeyedList &operator=(const KeyedList &other)
    {
        if (this != &other) {
            m_items = other.m_items;
            m_keys = other.m_keys;
            m_index = copyOf(other.m_index);
        }
        return *this;
    }
    KeyedList(KeyedList &&) noexcept = default;
    KeyedList &operator=(KeyedList &&) noexcept = default;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void clear()
    {
        m_items.clear();
        m_keys.clear();
        if (m_index)
            m_index->clear();
    }
    void reserve(int n)
    {
        m_items.reserve(n);
        m_keys.reserve(n);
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
            return m_index->find(key, m_keys) + 1;
        for (int i = 0; i < m_keys.size(); ++i) {
            if (!m_keys[i].isEmpty() && FoldedKeyIndex::sameKey(m_keys[i], key))
                return i + 1;
        }
        return 0;
    }
    T *find(const QString &key)
    {
        const int pos = position(key);
        return pos ? &m_items[pos - 1] : nullptr;
    }
    const T *find(const QString &key) const
    {
        const int pos = position(key);
        return pos ? &m_items[pos - 1] : nullptr;
    }
    T *at(int position) { return position >= 1 && position <= count() ? &m_items[position - 1] : nullptr; }
    const T *at(int position) const
    {
        return position >= 1 && position <= count() ? &m_items[position - 1] : nullptr;
    }
    QString keyAt(int position) const { return position >= 1 && position <= count() ? m_keys[position - 1] : QString(); }

    // Removes the element of `key`; later elements move one position down.
    bool remove(const QString &key)
    {
        const int pos = position(key);
        if (!pos)
            return false;
        m_items.removeAt(pos - 1);
        m_keys.removeAt(pos - 1);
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
        if (indexed() && !m_keys[position - 1].isEmpty())
            m_index->remove(m_keys[position - 1], m_keys);
        m_items[position - 1] = item;
        m_keys[position - 1] = key;
        if (indexed() && !key.isEmpty())
            m_index->insert(m_keys, position - 1);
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
        if (keepPosition)
            return replaceAt(pos, newKey, m_items[pos - 1]);
        const T item = m_items[pos - 1];
        remove(oldKey);
        return add(newKey, item);
    }

    const QList<T> &items() const { return m_items; }
    typename QList<T>::const_iterator begin() const { return m_items.cbegin(); }
    typename QList<T>::const_iterator end() const { return m_items.cend(); }

private:
    template<typename U>
    bool append(const QString &key, U &&item)
    {
        if (indexed()) {
            // The index reads the key from its place in the keys, where it goes first.
            m_keys.append(key);
            if (!key.isEmpty() && !m_index->insert(m_keys, int(m_keys.size()) - 1)) {
                m_keys.removeLast();
                return false;
            }
            m_items.append(std::forward<U>(item));
            return true;
        }
        if (!key.isEmpty() && position(key))
            return false;
        // The key first: it may lie in the element that moves in.
        m_keys.append(key);
        m_items.append(std::forward<U>(item));
        if (indexed())
            reindex();
        return true;
    }

    static constexpr int kShortList = 8;
    bool indexed() const { return m_items.size() > kShortList; }
    void reindex()
    {
        if (m_index)
            m_index->clear();
        if (!indexed())
            return;
        FoldedKeyIndex &keys = index();
        keys.reserve(m_keys.size());
        for (int i = 0; i < m_keys.size(); ++i) {
            if (!m_keys[i].isEmpty())
                keys.insert(m_keys, i);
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

    QList<T> m_items;
    QStringList m_keys;
    // Key -> 0-based index while the list is longer than a short one: made the first time it
    // grows so long (most lists stay short, and a list held in each of many entries takes
    // less room without one), and kept when the list is emptied to be filled again.
    std::unique_ptr<FoldedKeyIndex> m_index;
};
