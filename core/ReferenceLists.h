#pragma once

#include "AreaInfo.h"
#include "AssetInfo.h"
#include "EventInfo.h"
#include "KeyedList.h"
#include "ListKind.h"
#include "OrgInfo.h"
#include "Outcome.h"
#include "PersonInfo.h"
#include "SPInfo.h"
#include "StorageInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Database.h"

// One item of a list view: the window adds it with this key, text and small icon. The key
// names the item to the list commands: two items may show the same text (two persons whose
// names join to the same "Last, First"), never the same key.
struct MainListItem
{
    QString key;
    QString text;
    int icon = 0;
};

using PersonCache = KeyedList<PersonInfo>;
using AssetCache = KeyedList<AssetInfo>;
using AreaCache = KeyedList<AreaInfo>;
using OrganizationCache = KeyedList<OrgInfo>;
using EventTypeCache = KeyedList<EventInfo>;
using SearchProfileCache = KeyedList<SPInfo>;
using StorageCache = KeyedList<StorageInfo>;

// The in-memory reference lists of the desk program (persons, locations, areas,
// organizations, space types, search-profile names, storage locations), so that pick
// lists, the main list and asset names need no query. Loaded once at start and on the
// re-read command; the list commands keep them in step with the database in between.
//
// In the asset list an element's position is its asset number: numbers without a row
// are held by "Missing n" placeholders, which no list view shows.
//
// The program uses the one instance(); tests may make their own. Queries run on the
// database given with setDatabase(), else on dbMain().
class ReferenceLists
{
public:
    ReferenceLists() = default;
    static ReferenceLists &instance();

    void setDatabase(Database *db) { m_db = db; }
    // The connection the loaders read (dbMain() unless one was set); may be nullptr.
    Database *database() const;

    PersonCache &persons() { return m_persons; }
    AssetCache &assets() { return m_assets; }
    AreaCache &areas() { return m_areas; }
    OrganizationCache &organizations() { return m_organizations; }
    EventTypeCache &eventTypes() { return m_eventTypes; }
    SearchProfileCache &searchProfiles() { return m_searchProfiles; }
    StorageCache &storage() { return m_storage; }
    const PersonCache &persons() const { return m_persons; }
    const AssetCache &assets() const { return m_assets; }
    const AreaCache &areas() const { return m_areas; }
    const OrganizationCache &organizations() const { return m_organizations; }
    const EventTypeCache &eventTypes() const { return m_eventTypes; }
    const SearchProfileCache &searchProfiles() const { return m_searchProfiles; }
    const StorageCache &storage() const { return m_storage; }

    // --- Loading
    // Reloads all seven lists, showing "Loading Persons" ... "Loading Search Profiles"
    // (translated) at start + (end - start) x 0, .15, .30, .45, .55, .70, .85 per cent.
    // Leaves the progress window up: the caller hides it. Failed (with the database's error)
    // at the first loader whose query failed; the lists after it are not loaded.
    Outcome LoadAllLists(int startPercent = 0, int endPercent = 100);
    // Each empties its list and rebuilds it from the database. A row that cannot become an
    // element (a person without last name, a name already in the list, an event type
    // without name) is left out: the list is one shorter, nothing is reported. Failed when
    // the query failed.
    Outcome LoadPersons();
    // Has its own error handling: a failed read goes to the error box ("Internal Data",
    // "Fill Asset Collection"), Retry reads again, Ignore keeps what was read. A duplicate
    // name is held as "ERROR n" with a message. Always Done.
    Outcome LoadAssets();
    Outcome LoadAreas();
    Outcome LoadOrganizations();
    Outcome LoadEventTypes();
    Outcome LoadSearchProfiles();
    Outcome LoadStorage();

    // --- Asset list upkeep between loads
    // Puts `asset` at the position of its number, filling any numbers between the list's
    // end and it with placeholders. False when its key is taken by another element.
    bool putAsset(const AssetInfo &asset);
    // Holds a deleted asset's number with a placeholder, so the later numbers keep their
    // positions.
    void dropAsset(int number);

    // --- Lookups
    // The asset number of the element whose key is the name's key, -1 (and a message "Could
    // not find asset with name" + key) when there is none. `name` becomes its key form.
    int AssetIdFromName(QString &name);
    // The short name of an asset by number (position) or by key text; "Not Found: <index>"
    // (translated) when there is none. A placeholder gives "Missing n".
    QString AssetNameFromId(const QVariant &index) const;
    // Members of an asset by number or key; `ok` false (and 0/false) when there is none.
    bool AssetLocationFlag(const QVariant &index, bool *ok = nullptr) const;
    // `name` becomes CollectionKey of its text; the map level of that key's element.
    int AssetLocationLevel(QVariant &name, bool *ok = nullptr) const;
    int AssetLocationX(const QVariant &index, bool *ok = nullptr) const;
    int AssetLocationY(const QVariant &index, bool *ok = nullptr) const;
    // The element of an asset by number (position) or key text; nullptr when there is none.
    const AssetInfo *asset(const QVariant &index) const;

    // --- Filling controls (the window adds what comes back, in order)
    // The items a list view of `kind` shows: persons (all, or of one letter), locations
    // (without "Missing..." and, below 256, "Unused..."), areas, organizations, space types,
    // search profiles, storage locations. With `plainIcons` every item gets icon 1.
    QList<MainListItem> FillMainList(int kind, bool plainIcons = false) const;
    // The entries of a pick list of `pickListType`, after an empty one when `blankEntry`.
    QStringList FillComboBox(int pickListType, bool blankEntry = false) const;
    QStringList FillListBox(int pickListType, bool blankEntry = false) const
    {
        return FillComboBox(pickListType, blankEntry);
    }

private:
    Database *m_db = nullptr;
    PersonCache m_persons;
    AssetCache m_assets;
    AreaCache m_areas;
    OrganizationCache m_organizations;
    EventTypeCache m_eventTypes;
    SearchProfileCache m_searchProfiles;
    StorageCache m_storage;
};
