/*
 * Holds the tick list of the link editor: which names are offered, which are stored as linked, and
 * which the user has ticked. One row of kModes per mode says which list is offered and where a
 * tick is stored. A load reads the stored links as keys and matches them to the offered items;
 * ticking then changes memory alone, and a save writes the items whose tick changed, within one
 * WriteWhole. Load has to run before save, which works with the mode and keys remembered there.
 * Keys are matched without regard to case throughout.
 */
#include "SelectValuesModel.h"

#include "Database.h"
#include "EntitySql.h"
#include "EntityWindows.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "Translate.h"
#include "Progress.h"
#include "ReferenceLists.h"
#include "ReservationData.h"
#include "WholeWrite.h"

#include <QSet>

namespace {

// What one mode edits: the list it offers and where a tick is stored.
enum class Store {
    AssetLink,   // a link row of location AssetKey with the ticked name
    NameLink,    // a link row of name KeyName with the ticked location
    PersonField, // the ticked person's field set to KeyName
    Occupant     // an occupant row of reservation ReservationKey for the ticked person
};

// One row of the mode table. The texts are Latin-1 literals, converted where they are used.
struct ModeRules
{
    int mode;
    const char *caption;
    int listKind; // -1: the standard notes, which have no reference list
    Store store;
    // Put into the SQL for the two link stores. The statements for PersonField and Occupant name
    // their table themselves, so changing it here would not redirect them.
    const char *table;
    const char *field; // the name column of the link table, or the person's field
    const char *checkedTask;
    const char *uncheckedTask;
};

// Has to differ from the ListKind numbers in use: load tests for it first and would read the
// standard notes in place of a list with the same number.
constexpr int StandardNoteList = -1;

// A mode belongs here once, since rulesOf stops at the first match. A new mode that fits one of
// the four stores needs just a row. Asset/Area and Asset/Event are each edited from both sides: by
// location with AssetLink, by name with NameLink.
const ModeRules kModes[] = {
    {EntityWindows::AssetAreas, "Select Asset Areas", ListKind::Areas, Store::AssetLink, "Asset/Area", "AreaName",
     "Checked Select Asset Area", "Unchecked Select Asset Area"},
    {EntityWindows::AssetEventTypes, " Select Asset Event Types", ListKind::SpaceTypes, Store::AssetLink,
     "Asset/Event", "EventType", "Checked Select Asset Event Types", "Unchecked Select Asset Event Type"},
    {EntityWindows::AssetStandardNotes, "Select Asset Standard Notes", StandardNoteList, Store::AssetLink,
     "Asset/StandardNote", "StandardNote", "Checked Select Asset Standard Notes",
     "Unchecked Select Asset Standard Notes"},
    {EntityWindows::OrganizationPersons, "Select Organization Persons", ListKind::AllPersons, Store::PersonField,
     "Person", "Organization", "Checked Select Organization Persons", "Unchecked Select Organization Persons"},
    {EntityWindows::EventPersons, "Select Event Persons", ListKind::AllPersons, Store::PersonField, "Person",
     "EventType", "Checked Select Event Persons", "Unchecked Select Event Type Persons"},
    {EntityWindows::AreaAssets, "Select Area Assets", ListKind::Locations, Store::NameLink, "Asset/Area", "AreaName",
     "Checked Select Area Assets", "Unchecked Select Area Asset"},
    {EntityWindows::EventAssets, "Select Event Assets", ListKind::Locations, Store::NameLink, "Asset/Event",
     "EventType", "Checked Select Event Assets", "Unchecked Select Event Assets"},
    {EntityWindows::Occupants, "Select Occupants", ListKind::AllPersons, Store::Occupant, "Reservation", "Name",
     "Checked Occupant", "Unchecked Select Occupants"},
    {EntityWindows::SearchProfilePersons, "Select Search Profile Persons", ListKind::AllPersons, Store::PersonField,
     "Person", "SearchProfile", "Checked Select Search Profile Persons", "Unchecked Select Search Profile Persons"},
    {EntityWindows::StoragePersons, "Select Storage Persons", ListKind::AllPersons, Store::PersonField, "Person",
     "Storage", "Checked Select Storage Persons", "Unchecked Select Storage Persons"},
};

// Gives a pointer into the constant table, which stays valid for the whole run, or null for an
// unknown mode. Callers that dereference it at once rely on load or save having tested the mode.
const ModeRules *rulesOf(int mode)
{
    for (const ModeRules &rules : kModes) {
        if (rules.mode == mode)
            return &rules;
    }
    return nullptr;
}

// Both sides of a key comparison go through this, so "Room A" and "ROOM A" are one item.
QString fold(const QString &key)
{
    return key.toCaseFolded();
}

// Occupant rows are the linked rows named "Attend ...", in this exact case. The other rows
// linked to a reservation block its linked locations and are none of the editor's business:
// the engine writes them with the event type BlockEventType (exact case) on another location
// than the reservation's, under the reservation's own name and person, so a reservation
// named "Attendance review" has blocks whose names begin with "Attend" as well. Such a
// block is never an occupant row, whatever its name: listing it would tick the owner, and
// unticking would delete the block and leave the linked location free to double-book.
const QString kOccupantPrefix = OccupantPrefix;
// Say reservation 5 is on location 10. A linked row "Attendance review" with the block event type
// on location 12 is left out; the same row on location 10 is kept. IFNULL makes a missing event
// type compare as unequal; a null there would make the whole condition null and lose the row. IS
// NOT also gives a true or false answer for a null Asset. The text ends in a bracketed term, so
// callers can add further conditions with AND.
const QString kOccupantRows =
    QStringLiteral("FROM Reservation WHERE Link = :link AND substr(Name, 1, :attendLength) = :attend COLLATE BINARY "
                   "AND NOT (IFNULL(EventType, '') = :blocked COLLATE BINARY "
                   "AND Asset IS NOT (SELECT base.Asset FROM Reservation AS base WHERE base.ID = :link))");

// Binds the four names kOccupantRows uses; a statement built on that text needs all of them, and
// saveItem adds its own to the map.
QVariantMap occupantParams(int reservation)
{
    return {{QStringLiteral("link"), reservation},
            {QStringLiteral("attend"), kOccupantPrefix},
            {QStringLiteral("attendLength"), kOccupantPrefix.size()},
            {QStringLiteral("blocked"), QString(BlockEventType)}};
}

// The list key of a person as a row names it: the names cut and trimmed as the person list
// keeps them. Empty when the row has no last name (no such person can be listed).
QString personKey(const QString &last, const QString &first)
{
    // PersonInfo builds the key from the names as it keeps them, so a stored row and a listed
    // person are cut and trimmed by the same rules.
    PersonInfo person;
    if (!person.setLastName(last))
        return QString();
    person.setFirstName(first);
    return person.ListKey();
}

// Stores a missing organization or event type as null instead of empty text.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

SelectValuesModel::SelectValuesModel(ReferenceLists &lists, Database &db) : m_lists(lists), m_db(db) {}

bool SelectValuesModel::isKnownMode(int mode)
{
    return rulesOf(mode);
}

// Empty for an unknown mode, where there is no row to take the caption from.
QString SelectValuesModel::caption(int mode)
{
    const ModeRules *rules = rulesOf(mode);
    return rules ? QString::fromLatin1(rules->caption) : QString();
}

QString SelectValuesModel::caption() const
{
    return caption(m_mode);
}

// Told at save time: load reads just the rows linked to the reservation, so a reservation that is
// gone looks there like one without occupants.
QString SelectValuesModel::reservationGoneMessage()
{
    return Translate(QStringLiteral("Unable to open reservation, possibly deleted by another user"));
}

// Which key counts depends on the store: assetKey for AssetLink, keyName for NameLink and
// PersonField, reservationKey for Occupant. The items are cleared first and filled last, so a
// refused or failed load leaves an empty list.
Outcome SelectValuesModel::load(int mode, const QString &keyName, int assetKey, int reservationKey)
{
    m_mode = mode;
    m_keyName = keyName;
    m_assetKey = assetKey;
    m_reservationKey = reservationKey;
    m_items.clear();
    const ModeRules *rules = rulesOf(mode);
    if (!rules)
        return Outcome::refused(QStringLiteral("Unknown link editor mode %1").arg(mode));
    QList<QString> tickedKeys;
    if (const Outcome read = readTicks(&tickedKeys); !read)
        return read;
    // A set, so a person with two occupant rows is one tick, and folded as the items' keys are
    // below.
    QSet<QString> ticked;
    for (const QString &key : std::as_const(tickedKeys))
        ticked.insert(fold(key));

    QList<MainListItem> candidates;
    if (rules->listKind == StandardNoteList) {
        const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT Name FROM StandardNotes ORDER BY Name"));
        if (!rows)
            return rows.outcome();
        // Notes whose keys differ only in case are offered once, with the text of the first in
        // name order; two items with one key would tick together and be saved separately.
        QSet<QString> keys;
        for (const DbRow &row : *rows) {
            const QString name = row.value(0).toString();
            const QString key = CollectionKey(name);
            if (!keys.contains(fold(key))) {
                keys.insert(fold(key));
                // The key serves for matching and the full name travels as the text, which is what
                // a save stores.
                candidates.append({key, name, 1});
            }
        }
    } else {
        candidates = m_lists.FillMainList(rules->listKind, true);
    }
    m_items.reserve(candidates.size());
    for (const MainListItem &item : std::as_const(candidates)) {
        // Stored and ticked start out equal, so a freshly loaded list has nothing to save.
        const bool on = ticked.contains(fold(item.key));
        m_items.append({item.key, item.text, on, on});
    }
    return Outcome::done();
}

// Appends the keys of the stored links, unfolded and possibly repeated; load folds them. The mode
// must be known, as the rules are dereferenced without a test.
Outcome SelectValuesModel::readTicks(QList<QString> *tickedKeys)
{
    const ModeRules &rules = *rulesOf(m_mode);
    const QString table = EntitySql::quoted(QString::fromLatin1(rules.table));
    const QString field = EntitySql::quoted(QString::fromLatin1(rules.field));
    // A row naming a value the list no longer holds ticks nothing: it stays stored, unseen.
    switch (rules.store) {
    case Store::AssetLink: {
        const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT %1 FROM %2 WHERE AssetID = :asset").arg(field, table),
                                               {{QStringLiteral("asset"), m_assetKey}});
        if (!rows)
            return rows.outcome();
        for (const DbRow &row : *rows)
            tickedKeys->append(CollectionKey(row.value(0).toString()));
        break;
    }
    case Store::NameLink: {
        const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT AssetID FROM %1 WHERE %2 = :name").arg(table, field),
                                               {{QStringLiteral("name"), m_keyName}});
        if (!rows)
            return rows.outcome();
        for (const DbRow &row : *rows) {
            // The link rows hold location numbers while the list goes by key, so each number is
            // looked up; one without a location in the reference list is skipped.
            const AssetInfo *asset = m_lists.assets().at(int(row.value(0).toLongLong()));
            if (asset)
                tickedKeys->append(asset->Name().isEmpty() ? QStringLiteral("<none>") : CollectionKey(asset->Name()));
        }
        break;
    }
    // Both stores yield last and first names in the same two columns, so one loop turns either
    // result into person keys.
    case Store::PersonField:
    case Store::Occupant: {
        const Result<DbRows> rows =
            rules.store == Store::PersonField
                ? m_db.query(QStringLiteral("SELECT LastName, FirstName FROM Person WHERE %1 = :name").arg(field),
                             {{QStringLiteral("name"), m_keyName}})
                : m_db.query(QStringLiteral("SELECT LastName, FirstName ") + kOccupantRows, occupantParams(m_reservationKey));
        if (!rows)
            return rows.outcome();
        for (const DbRow &row : *rows)
            tickedKeys->append(personKey(row.value(0).toString(), row.value(1).toString()));
        break;
    }
    }
    return Outcome::done();
}

// Sets the tick in memory on each item with this key; a key that is not listed changes nothing.
void SelectValuesModel::setTicked(const QString &key, bool ticked)
{
    for (Item &item : m_items) {
        if (fold(item.key) == fold(key))
            item.ticked = ticked;
    }
}

// A key that is not listed counts as not ticked.
bool SelectValuesModel::isTicked(const QString &key) const
{
    for (const Item &item : m_items) {
        if (fold(item.key) == fold(key))
            return item.ticked;
    }
    return false;
}

// A key that is not listed counts as Unchanged, the same answer as for an item with nothing to
// save.
SelectValuesModel::Mark SelectValuesModel::mark(const QString &key) const
{
    for (const Item &item : m_items) {
        if (fold(item.key) == fold(key))
            return item.mark();
    }
    return Unchanged;
}

// Flips the tick against its present state, not against the stored one.
void SelectValuesModel::toggle(const QString &key)
{
    for (Item &item : m_items) {
        if (fold(item.key) == fold(key))
            item.ticked = !item.ticked;
    }
}

// Items already stored as linked stay unchanged by this, so the next save adds the missing links
// alone.
void SelectValuesModel::selectAll()
{
    for (Item &item : m_items)
        item.ticked = true;
}

// Writes nothing yet; the stored links of the listed items go at the next save.
void SelectValuesModel::unselectAll()
{
    for (Item &item : m_items)
        item.ticked = false;
}

Outcome SelectValuesModel::save()
{
    // Tested here because saveItem dereferences the rules of the same mode without a test.
    const ModeRules *rules = rulesOf(m_mode);
    if (!rules)
        return Outcome::refused(QStringLiteral("Unknown link editor mode %1").arg(m_mode));
    const int count = int(m_items.size());
    const Outcome result =
        WriteWhole(m_db, QStringLiteral("Save Changes"), QStringLiteral("Selection Form"), [&](QString *task) {
            task->clear();
            // Read again within the write, so new occupant rows take the times, location and event
            // type the reservation has now, not those it had when the editor was opened.
            if (rules->store == Store::Occupant) {
                const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT Start, \"End\", Asset, Organization, EventType, Name "
                                                                      "FROM Reservation WHERE ID = :id"),
                                                       {{QStringLiteral("id"), m_reservationKey}});
                if (!rows)
                    return rows.outcome();
                if (rows->isEmpty())
                    return Outcome::refused(reservationGoneMessage());
                const DbRow &row = rows->first();
                // Start and End are kept twice: as stored text, to be copied unaltered into the
                // new rows, and as dates, from which the readable TextStart and TextEnd are made.
                m_base.start = row.text(QStringLiteral("Start"));
                m_base.end = row.text(QStringLiteral("End"));
                m_base.startTime = row.dateTime(QStringLiteral("Start"));
                m_base.endTime = row.dateTime(QStringLiteral("End"));
                m_base.asset = int(row.integer(QStringLiteral("Asset")));
                m_base.organization = row.text(QStringLiteral("Organization"));
                m_base.eventType = row.text(QStringLiteral("EventType"));
                // The name has to begin with kOccupantPrefix in its exact case, or the next load
                // would not recognise the new row as an occupant's.
                m_base.occupantName = OccupantRowName(row.text(QStringLiteral("Name")));
            }
            for (int i = 0; i < count; ++i) {
                // Counts the item in hand as done: the third of 8 shows 3 * 100 / 8 = 37 and the
                // last one 100. With no items the loop does not run, so there is no division by
                // zero.
                ShowProgress(QStringLiteral("Saving Changes"), (i + 1) * 100 / count);
                // The first failure ends the loop and is handed to WriteWhole, so later items are
                // not tried.
                if (const Outcome stored = saveItem(m_items.at(i), task); !stored)
                    return stored;
            }
            return Outcome::done();
        });
    // Runs before the result is tested, so a failed save gets here as well.
    if (count > 0)
        ShowProgress(QString());
    // Leaves the stored flags alone, so the same changes are still marked and can be saved again.
    if (!result)
        return result;
    // The location comes from the reservation row read during the write, and is taken over after
    // the write has succeeded.
    if (rules->store == Store::Occupant)
        m_assetKey = m_base.asset;
    // What is ticked now counts as stored, so a second save without further ticking writes
    // nothing.
    for (Item &item : m_items)
        item.stored = item.ticked;
    return Outcome::done();
}

// Writes one item with at most one statement: the switch picks the SQL and its values, and the
// last line runs it. Called by save inside the write, where the mode is known to be valid.
Outcome SelectValuesModel::saveItem(const Item &item, QString *task)
{
    const Mark mark = item.mark();
    if (mark == Unchanged)
        return Outcome::done();
    // Unchanged has been dealt with, so whatever is not Checked is a removal.
    const bool checked = mark == Checked;
    const ModeRules &rules = *rulesOf(m_mode);
    *task = QString::fromLatin1(checked ? rules.checkedTask : rules.uncheckedTask);
    const QString table = EntitySql::quoted(QString::fromLatin1(rules.table));
    const QString field = EntitySql::quoted(QString::fromLatin1(rules.field));
    // Adding a link that another desk made meanwhile would store it twice: each add first
    // looks for the link it makes.
    const QString addLink = QStringLiteral("INSERT INTO %1 (AssetID, %2) SELECT :asset, :name WHERE NOT EXISTS "
                                           "(SELECT 1 FROM %1 WHERE AssetID = :asset AND %2 = :name)");
    // Removes all rows of the pair, so a link stored twice goes at once. It binds the same two
    // names as addLink, which lets one set of values serve both.
    const QString removeLink = QStringLiteral("DELETE FROM %1 WHERE AssetID = :asset AND %2 = :name");
    QVariantMap params;
    QString sql;
    switch (rules.store) {
    case Store::AssetLink:
        // The item's full text is stored, not its key.
        params = {{QStringLiteral("asset"), m_assetKey}, {QStringLiteral("name"), item.text}};
        sql = (checked ? addLink : removeLink).arg(table, field);
        break;
    case Store::NameLink: {
        // The item has just a key, while the link table needs the location's number.
        const AssetInfo *asset = m_lists.assets().find(item.key);
        // A location the reference list does not have is passed over and the other items are still
        // saved.
        if (!asset)
            return Outcome::done();
        params = {{QStringLiteral("asset"), asset->nAsset()}, {QStringLiteral("name"), m_keyName}};
        sql = (checked ? addLink : removeLink).arg(table, field);
        break;
    }
    case Store::PersonField: {
        const PersonInfo *person = m_lists.persons().find(item.key);
        if (!person)
            return Outcome::done();
        // The person's field holds a single value, so ticking replaces whatever stood there:
        // someone in organization A who is ticked under B leaves A. IFNULL lets a stored null
        // first name compare as empty text, so people without one are found.
        params = {{QStringLiteral("last"), person->LastName()},
                  {QStringLiteral("first"), person->FirstName()},
                  {QStringLiteral("name"), m_keyName}};
        // Unticking empties the field only where it still names this value: a person another
        // desk has moved to another value meanwhile keeps it.
        sql = (checked ? QStringLiteral("UPDATE Person SET %1 = :name WHERE LastName = :last "
                                        "AND IFNULL(FirstName, '') = :first")
                       : QStringLiteral("UPDATE Person SET %1 = '' WHERE LastName = :last "
                                        "AND IFNULL(FirstName, '') = :first AND %1 = :name"))
                  .arg(field);
        break;
    }
    case Store::Occupant: {
        const PersonInfo *person = m_lists.persons().find(item.key);
        // As with locations, a person the reference list does not have does not stop the save.
        if (!person)
            return Outcome::done();
        params = occupantParams(m_reservationKey);
        params.insert(QStringLiteral("last"), person->LastName());
        params.insert(QStringLiteral("first"), person->FirstName());
        // Narrows the occupant rows to one person. The same condition deletes the rows and guards
        // the insert, so the two agree on what an occupant row is.
        const QString occupantRows =
            kOccupantRows + QStringLiteral(" AND LastName = :last AND IFNULL(FirstName, '') = :first");
        if (!checked) {
            // Only the person's occupant rows: the blocks of linked locations, which carry
            // the owner's name, stay.
            sql = QStringLiteral("DELETE ") + occupantRows;
            // Leaves before the values of a new row are bound, since the DELETE names none of
            // them.
            break;
        }
        params.insert(QStringLiteral("start"), m_base.start);
        params.insert(QStringLiteral("end"), m_base.end);
        params.insert(QStringLiteral("organization"), textOrNull(m_base.organization));
        params.insert(QStringLiteral("eventType"), textOrNull(m_base.eventType));
        params.insert(QStringLiteral("name"), m_base.occupantName);
        // The reservation's own location keeps the new row an occupant row even if it takes over
        // the block event type: with both on location 10, the test for another location is false.
        params.insert(QStringLiteral("asset"), m_base.asset);
        // Where the stored text does not parse as a date, that text itself is used, so the column
        // is still filled.
        params.insert(QStringLiteral("textStart"), m_base.startTime.isValid() ? GeneralDate(m_base.startTime) : m_base.start);
        params.insert(QStringLiteral("textEnd"), m_base.endTime.isValid() ? GeneralDate(m_base.endTime) : m_base.end);
        // Selects the bound values as a single row, and none when the person already has an
        // occupant row here. The shared text begins at FROM, so "SELECT 1 " before it and the
        // closing bracket after it complete the inner query.
        sql = QStringLiteral("INSERT INTO Reservation (Start, \"End\", LastName, FirstName, Organization, EventType, "
                             "Name, Asset, TextStart, TextEnd, Link) SELECT :start, :end, :last, :first, "
                             ":organization, :eventType, :name, :asset, :textStart, :textEnd, :link "
                             "WHERE NOT EXISTS (SELECT 1 ")
              + occupantRows + QLatin1Char(')');
        break;
    }
    }
    // The number of changed rows is not looked at: a link another desk has already added or
    // removed leaves nothing to change.
    return m_db.execute(sql, params).outcome();
}
