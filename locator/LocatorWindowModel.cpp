/*
 * Decides what the main window shows. A tab's list number goes in through setList, listed gives
 * the entries to offer, and pick turns a chosen name into the current entry, which applies, office
 * and run then read. The current entry is a shared pointer, so it outlives a rebuild of the model,
 * while office locations are looked up in the model anew at each call. Changing the list leaves
 * the current entry alone, and run words its captions by the list on show at that moment.
 */
#include "LocatorWindowModel.h"

#include <QSet>

namespace Locator {

QList<LocatorWindowModel::Tab> LocatorWindowModel::tabs()
{
    QList<Tab> tabs{
        {QString(), LocatorList::Conferences, QStringLiteral("Conferences")},
        {QString(), LocatorList::Locations, QStringLiteral("Locations")},
        {QString(), LocatorList::Equipment, QStringLiteral("Equipment")},
    };
    // The letter comes from the distance to FirstLetter, so the list numbers must follow the
    // alphabet without gaps: FirstLetter + 2 is C.
    for (int list = LocatorList::FirstLetter; list <= LocatorList::LastLetter; ++list) {
        const QString letter(QChar(u'A' + list - LocatorList::FirstLetter));
        // The first tab's tip is written with a capital S.
        const QString tip = list == LocatorList::FirstLetter ? QStringLiteral("Last Names Starting with ")
                                                             : QStringLiteral("Last Names starting with ");
        tabs.append({letter, list, tip + letter});
    }
    tabs.append({QStringLiteral("In"), LocatorList::PersonsIn, QStringLiteral("All Persons Who are In")});
    tabs.append({QStringLiteral("Out"), LocatorList::PersonsOut, QStringLiteral("All Persons Who are Out")});
    return tabs;
}

QList<LocatorWindowModel::Item> LocatorWindowModel::listed(int list) const
{
    QList<Item> shown;
    // Names compare with letter case counting. pick gets nothing but a name, so a second entry of
    // the same name could not be told apart.
    QSet<QString> names;
    for (const Item &item : m_model.entries(list)) {
        if (names.contains(item->Name))
            continue;
        names.insert(item->Name);
        shown.append(item);
    }
    return shown;
}

bool LocatorWindowModel::pick(const QString &name)
{
    // A linear search that answers the first match, just as listed keeps the first of equal names;
    // a null item means none.
    const auto first = [&name](const KeyedList<Item> &list) {
        for (const Item &item : list) {
            if (item->Name == name)
                return item;
        }
        return Item();
    };
    // Persons and conferences are found by their key, locations and equipment by name.
    Item found;
    if (showsPersons()) {
        if (const Item *person = m_model.colPersons.find(name))
            found = *person;
    } else if (m_list == LocatorList::Locations) {
        found = first(m_model.colpAssets);
    } else if (m_list == LocatorList::Conferences) {
        if (const Item *conference = m_model.colConferences.find(name))
            found = *conference;
    } else if (m_list == LocatorList::Equipment) {
        found = first(m_model.colEquipment);
    }
    // A missed name leaves the earlier entry, whose captions are then written again, and the
    // answer is still true; false comes only while no pick has yet succeeded.
    if (found)
        m_current = found;
    if (!m_current)
        return false;
    strLabel1 = m_current->Name;
    if (m_current->Asset != 0) {
        if (const Item location = office())
            strLabel2 = location->Name;
    } else if (showsPersons()) {
        strLabel2 = QStringLiteral("No Assigned Office");
    }
    return true;
}

LocatorWindowModel::Applies LocatorWindowModel::applies() const
{
    if (!m_current)
        return {};
    const LocatorItem &item = *m_current;
    return {.office = item.Asset >= 1,
            .assistant = !item.Secretary.isEmpty(),
            .storage = item.HasStorage(),
            .phones = item.HasPhoneData(),
            .information = item.HasOtherData()};
}

LocatorWindowModel::Item LocatorWindowModel::office() const
{
    if (!m_current || m_current->Asset == 0)
        return {};
    return m_model.location(m_current->Asset);
}

// An unknown asset number gives no place. A known one is answered even when its position has no
// valid coordinates; isPlaced() tells whether it can be marked.
std::optional<LocatorWindowModel::Place> LocatorWindowModel::placeOf(int asset) const
{
    if (const Item location = m_model.location(asset))
        return Place{location->Name, location->position()};
    return std::nullopt;
}

std::optional<LocatorWindowModel::Place> LocatorWindowModel::run(Command command)
{
    if (!m_current)
        return std::nullopt;
    const LocatorItem &item = *m_current;
    // A list of persons other than a letter's keeps the captions of the pick, but for the
    // assistant of a person who is in.
    const bool letter = LocatorList::isLetter(m_list);
    switch (command) {
    case Command::Office:
        if (letter)
            strLabel1 = item.Name + QStringLiteral(" - Office Location");
        else if (m_list == LocatorList::Conferences)
            strLabel1 = item.Name + QStringLiteral(" - Room Location");
        else if (m_list == LocatorList::Locations)
            strLabel1 = QStringLiteral("Room Location");
        return placeOf(item.Asset);
    case Command::Assistant: {
        // Secretary is used as a person's key, "Last, First". A name with no person behind it goes
        // on as asset 0, the number of an entry without an office.
        const Item *secretary = m_model.colPersons.find(item.Secretary);
        const int asset = secretary ? (*secretary)->Asset : 0;
        const std::optional<Place> place = placeOf(asset);
        if (letter || m_list == LocatorList::PersonsIn) {
            strLabel1 = item.Secretary + QStringLiteral(" for ") + item.Name;
            if (place)
                strLabel2 = place->name;
        } else if (m_list == LocatorList::Conferences) {
            strLabel1 = item.Name;
        } else if (m_list == LocatorList::Locations) {
            strLabel1 = QStringLiteral("Room Location");
        }
        return place;
    }
    case Command::Storage:
        if (letter) {
            strLabel1 = item.Name + QStringLiteral(" - Storage Location");
            strLabel2 = item.StorageName();
        } else if (m_list == LocatorList::Conferences) {
            strLabel1 = item.Name + QStringLiteral(" - Room Location");
        } else if (m_list == LocatorList::Locations) {
            strLabel1 = QStringLiteral("Room Location");
        }
        // The storage place comes from the entry itself, not from the location list, and is
        // answered without a check; applies().storage tells whether there is one.
        return Place{item.StorageName(), item.storage()};
    case Command::Phones:
    case Command::Information:
        strLabel1 = item.Name;
        return std::nullopt;
    // These commands mark no place and leave both captions as they are. Naming them instead of
    // using a default lets a compiler warn about a command added later.
    case Command::Print:
    case Command::Reserve:
    case Command::Vacate:
    case Command::Help:
        break;
    }
    return std::nullopt;
}

} // namespace Locator
