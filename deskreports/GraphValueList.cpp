/*
 * Keeps an ordered list of values with a tick each, looked up by collection key. add and isChosen
 * turn a value into its key first, while isTicked, toggle and setTicked expect a key. A key that
 * is not in the list is ignored.
 */
#include "GraphValueList.h"

#include "GuiMisc.h"

void GraphValueList::add(const QString &value)
{
    const QString key = CollectionKey(value);
    if (!find(key))
        m_items.append({key, value, true});
}

GraphValueList::Item *GraphValueList::find(const QString &key)
{
    for (Item &item : m_items) {
        if (item.key.compare(key, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

const GraphValueList::Item *GraphValueList::find(const QString &key) const
{
    // Casting const away is harmless because the search changes nothing and its result is handed
    // out as const again.
    return const_cast<GraphValueList *>(this)->find(key);
}

bool GraphValueList::isChosen(const QString &value) const
{
    return isTicked(CollectionKey(value));
}

bool GraphValueList::isTicked(const QString &key) const
{
    const Item *item = find(key);
    return item && item->ticked;
}

void GraphValueList::toggle(const QString &key)
{
    if (Item *item = find(key))
        item->ticked = !item->ticked;
}

void GraphValueList::setTicked(const QString &key, bool ticked)
{
    if (Item *item = find(key))
        item->ticked = ticked;
}

void GraphValueList::selectAll()
{
    for (Item &item : m_items)
        item.ticked = true;
}

void GraphValueList::selectNone()
{
    for (Item &item : m_items)
        item.ticked = false;
}

void GraphValueList::applySaved(const QList<Item> &saved)
{
    // A saved key is put through CollectionKey too, so that it compares in the same form as the
    // added ones.
    for (const Item &row : saved)
        setTicked(CollectionKey(row.key), row.ticked);
}
