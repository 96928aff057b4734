#pragma once

#include <QList>
#include <QString>

// The values a quick report may be limited to, each with its tick: what the value-list
// window shows and the quick reports read back. A value is found by its collection key (a
// number in angle brackets, any other value as it is), without regard to case.
class GraphValueList
{
public:
    struct Item
    {
        QString key;
        QString text;
        bool ticked = true;
    };

    void clear() { m_items.clear(); }
    // Adds `value`, ticked. A value whose key is in the list already is not added again.
    void add(const QString &value);
    const QList<Item> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Whether the item of `value` (by its key) is ticked; false when the list lacks it.
    bool isChosen(const QString &value) const;
    bool isTicked(const QString &key) const;
    void toggle(const QString &key);
    void setTicked(const QString &key, bool ticked);
    void selectAll();
    void selectNone();

    // The ticks of a saved list: each named key that the list holds takes its tick; keys it
    // lacks are passed over, and items the saved list does not name keep theirs.
    void applySaved(const QList<Item> &saved);

private:
    Item *find(const QString &key);
    const Item *find(const QString &key) const;

    QList<Item> m_items;
};
