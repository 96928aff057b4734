/*
 * Fills an entry's two places and its two lists of named values, and splits a person's name on
 * demand from Name, so no parts are stored.
 */
#include "LocatorItem.h"

#include "GuiMisc.h"

// An empty name makes HasStorage false, whatever the level and coordinates.
void LocatorItem::setStorage(const QString &name, qint16 level, qint16 x, qint16 y)
{
    m_storage.Name = name;
    m_storage.Level = level;
    m_storage.X = x;
    m_storage.Y = y;
}

void LocatorItem::setPosition(const QString &name, qint16 level, qint16 x, qint16 y)
{
    m_position.Name = name;
    m_position.Level = level;
    m_position.X = x;
    m_position.Y = y;
}

void LocatorItem::ClearData()
{
    // Only the lists are emptied; the name, position and storage stay.
    m_phones.clear();
    m_other.clear();
}

void LocatorItem::AddPhone(const QString &name, const QString &number)
{
    add(m_phones, name, number);
}

void LocatorItem::AddOther(const QString &name, const QString &data)
{
    add(m_other, name, data);
}

void LocatorItem::add(KeyedList<NameData> &list, const QString &name, const QString &value)
{
    // A second entry of a name (letter case aside) is dropped: the first one stays.
    list.add(CollectionKey(name), NameData{name, value});
}

QString LocatorItem::LastName() const
{
    // The first separator decides: "Lee, Ann, MD" gives "Lee" here and "Ann, MD" in FirstName.
    const int comma = Name.indexOf(QLatin1String(", "));
    return comma < 0 ? QString() : Name.left(comma);
}

QString LocatorItem::FirstName() const
{
    const int comma = Name.indexOf(QLatin1String(", "));
    return comma < 0 ? QString() : Name.mid(comma + 2, 24);
}
