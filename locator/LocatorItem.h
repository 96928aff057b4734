#pragma once

#include "KeyedList.h"
#include "NameData.h"
#include "Position.h"

#include <QString>

// One entry of the locator's lists: a location, an equipment item, a person or a current
// conference, with the tab and icon it is listed under, the location that places it on the
// floor plan, its own place and (for a person) the place of its file storage, and two lists
// of named values: telephone data and other data, each kept in the order added, keyed by
// CollectionKey of the name without regard to case, the first entry of a name staying.
class LocatorItem
{
public:
    // List icons.
    enum Image : qint16 {
        PersonOut = 1,
        PersonIn = 2, // also a location above the shared rooms
        Conference = 3,
        Equipment = 4
    };

    QString Name;
    qint16 Asset = 0;
    qint32 ID = 0;
    QString Secretary;
    qint16 ListImage = 0;
    qint16 ListNumber = 0;
    qint32 Reservation = 0;

    void setStorage(const QString &name, qint16 level, qint16 x, qint16 y);
    void setPosition(const QString &name, qint16 level, qint16 x, qint16 y);
    const Position &position() const { return m_position; }
    const Position &storage() const { return m_storage; }

    bool HasStorage() const { return !m_storage.Name.isEmpty(); }
    bool HasOtherData() const { return !m_other.isEmpty(); }
    bool HasPhoneData() const { return !m_phones.isEmpty(); }
    void ClearData();
    void AddPhone(const QString &name, const QString &number);
    void AddOther(const QString &name, const QString &data);
    const KeyedList<NameData> &phones() const { return m_phones; }
    const KeyedList<NameData> &otherData() const { return m_other; }

    // The parts of a person's Name "Last, First": before the first ", ", and at most 24
    // characters from two after it. Empty when the name holds no ", " (not a person).
    QString LastName() const;
    QString FirstName() const;
    QString StorageName() const { return m_storage.Name; }

    // The icon a person gets from a room held now: the shared-room icon below 257.
    static qint16 imageForRoom(int asset) { return asset < 257 ? Conference : PersonIn; }

private:
    static void add(KeyedList<NameData> &list, const QString &name, const QString &value);

    Position m_position;
    Position m_storage;
    KeyedList<NameData> m_phones;
    KeyedList<NameData> m_other;
};
