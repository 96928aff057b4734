/*
 * Runs the add, rename, delete and open commands of the main list, and creates a name typed
 * elsewhere that is not listed yet. A command turns the list's text into a key, finds the element
 * in ReferenceLists, lets the entity class or a WriteWhole change the database, and changes the
 * cached list after that succeeded. Where the cache cannot take the change under its new key, the
 * list is loaded again from the database. Add, rename and delete end by refilling the main list
 * through EntityWindows, apart from adding a named element with an empty name.
 */
#include "ListCommands.h"

#include "AssetEntity.h"
#include "AssetReferences.h"
#include "Database.h"
#include "EntitySql.h"
#include "EntityWindows.h"
#include "FieldText.h"
#include "GuiMisc.h"
#include "Translate.h"
#include "NameEntity.h"
#include "PersonEntity.h"
#include "Prompt.h"
#include "RecordCopy.h"
#include "ReferenceLists.h"
#include "WholeWrite.h"

namespace {

// The highest number addAsset hands out; it is itself still allowed.
constexpr int kMaxAssetNumber = 32767;

// The add command's texts and tables for the lists known by name alone.
struct NamedKind
{
    int kind;
    NameEntity::Kind entity;
    const char *prompt;
    const char *table;
    const char *field;
    // The longest name kept, in characters; addNamed cuts the typed text to it before it looks the
    // name up or stores it.
    int length;
    const char *exists;
};
// Being in this table is what makes a kind a named one for add, rename and delete. A kind added
// here also needs its own case in the switches below, where storage locations take the default
// branch and would otherwise receive it.
const NamedKind kNamedKinds[] = {
    {ListKind::Areas, NameEntity::Area, "Enter new Area Name", "Area", "Name", FieldWidth::ListName,
     "An Area record already exists with that name"},
    {ListKind::Organizations, NameEntity::Organization, "Enter new Organization Name", "Organization", "Name", FieldWidth::ListName,
     "An Organization record already exists with that name"},
    {ListKind::SpaceTypes, NameEntity::EventType, "Enter new Space Type (Event Type) Name", "EventType", "Name", FieldWidth::ListName,
     "An Space Type record already exists with that name"},
    {ListKind::SearchProfiles, NameEntity::SearchProfile, "Enter new Search Profile Name", "SearchProfile",
     "SearchProfile", FieldWidth::ListName, "An Search Profile record already exists with that name"},
    {ListKind::StorageLocations, NameEntity::Storage, "Enter new Storage Location Name", "Storage", "StorageID", StorageInfo::NameLength,
     "An Storage record already exists with that name"},
};

// Serves both as a lookup and as the test whether a kind is known by name alone. The result points
// into the constant table, so it stays valid while the program runs.
const NamedKind *namedKind(int kind)
{
    for (const NamedKind &named : kNamedKinds) {
        if (named.kind == kind)
            return &named;
    }
    return nullptr;
}

bool yes(const QString &question)
{
    return Prompt::instance().message(question, Prompt::YesNo, Prompt::Question) == Prompt::AnswerYes;
}

// The name field of a named list's element, whatever its class.
template<typename List>
QString *nameOf(List &list, const QString &key)
{
    // The pointer leads into the cached element itself, so a rename through it changes the list's
    // own copy. It must not be used after the list is loaded again.
    auto *item = list.find(key);
    return item ? &item->Name : nullptr;
}

// The person a pick list's text names: the one of that key, else the first whose full
// name reads so (a last name holding a comma has a key of its own).
const PersonInfo *personShown(const PersonCache &persons, const QString &text)
{
    if (const PersonInfo *person = persons.find(text))
        return person;
    for (const PersonInfo &person : persons) {
        if (person.FullName().compare(text, Qt::CaseInsensitive) == 0)
            return &person;
    }
    return nullptr;
}

} // namespace

// The lists are held by reference and must outlive this object.
ListCommands::ListCommands(ReferenceLists &lists) : m_lists(lists) {}

ListCommands::ListCommands() : m_lists(ReferenceLists::instance()) {}

// Null while no database is open. The public commands test for that; addPerson, addAsset and
// addNamed dereference the result untested and rely on AddListItem having checked.
Database *ListCommands::database() const
{
    return m_lists.database();
}

// Without a database, or for a kind that none of the branches takes, nothing is added, but the
// main list is still refilled.
void ListCommands::AddListItem(int kind)
{
    if (database()) {
        if (kind >= ListKind::FirstLetter && kind <= ListKind::LastLetter)
            addPerson();
        else if (kind == ListKind::Locations)
            addAsset();
        else if (namedKind(kind)) {
            addNamed(kind);
            return; // refills the list itself, unless the name was empty
        }
    }
    EntityWindows::instance().refillMainList(kind);
}

// Asks for the names, checks them, stores the row, copies values from another person if one was
// picked, and lists and opens the result. A person who already exists is reported and then opened
// just like a new one.
void ListCommands::addPerson()
{
    Database &db = *database();
    const Result<EntityWindows::NewPerson> asked =
        EntityWindows::instance().askNewPerson(m_lists.FillComboBox(PickListType::Persons));
    if (!asked)
        return;
    const QString last = asked->lastName.trimmed();
    const QString first = asked->firstName.trimmed();
    const QString &copyFrom = asked->copyFrom;
    if (last.isEmpty() || first.isEmpty())
        return;
    if (const Outcome allowed = PersonInfo::checkLastName(last); !allowed) {
        RefuseWithMessage(allowed.reason(), Prompt::Exclamation);
        return;
    }
    const QVariantMap names{{QStringLiteral("last"), last}, {QStringLiteral("first"), first}};
    // Asks the table and not the cached list, so a person added at another desk since the last
    // load is found as well.
    const Result<bool> found = EntitySql::hasRow(
        db, QStringLiteral("SELECT 1 FROM Person WHERE LastName = :last AND FirstName = :first"), names);
    if (!found) {
        ReportDbFailure(found.outcome(), QStringLiteral("Add Person"));
        return;
    }
    const bool exists = *found;
    // Built from the typed names in both cases, because its ListKey is what finds the person in
    // the list at the end.
    PersonInfo person;
    person.setLastName(last);
    person.setFirstName(first);
    if (!exists) {
        // The task is set before the statement runs, so that it names the table in hand if the
        // statement fails.
        const Outcome result = WriteWhole(db, QStringLiteral("Add Person"), [&](QString *task) {
            *task = QStringLiteral("Person");
            return db.execute(QStringLiteral("INSERT INTO Person (LastName, FirstName) VALUES (:last, :first)"), names)
                .outcome();
        });
        if (!result)
            return;
        if (!copyFrom.isEmpty()) {
            // A typed name that is no person's has nothing to copy: said as for a location.
            const PersonInfo *source = personShown(m_lists.persons(), copyFrom);
            // The new row is already stored at this point, so a source that cannot be found leaves
            // the person in place without copied values. The new person's names are passed first,
            // the source's after them.
            if (source)
                CopyPersonRecord(db, first, last, source->FirstName(), source->LastName());
            else
                Prompt::instance().message(QStringLiteral("Source person record could not be found"), Prompt::Ok);
        }
        // A cut name may give the key of a listed person: the reload lists both as stored.
        if (!m_lists.persons().add(person.ListKey(), person))
            m_lists.LoadPersons();
    } else {
        Prompt::instance().message(QStringLiteral("A person record already exists for this person"), Prompt::Ok);
        m_lists.LoadPersons();
    }
    // Looked up afresh because either branch may have loaded the list again. If the key is not
    // listed, no window opens.
    if (const PersonInfo *element = m_lists.persons().find(person.ListKey()))
        PersonEntity(db).OpenForm(*element);
}

// Stores the location under a number found inside the write, then lists it, copies values, runs
// the link editors that were asked for and opens the record. A cancelled dialog or an empty name
// ends it with nothing stored.
void ListCommands::addAsset()
{
    Database &db = *database();
    EntityWindows &windows = EntityWindows::instance();
    const Result<EntityWindows::NewAsset> asked = windows.askNewAsset(m_lists.FillComboBox(PickListType::Assets));
    if (!asked)
        return;
    const EntityWindows::NewAsset &wanted = *asked;
    const QString name = wanted.name.trimmed();
    if (name.isEmpty())
        return;
    const Result<bool> exists =
        EntitySql::hasRow(db, QStringLiteral("SELECT 1 FROM Asset WHERE Name = :name"), {{QStringLiteral("name"), name}});
    if (!exists) {
        ReportDbFailure(exists.outcome(), QStringLiteral("Add Asset"));
        return;
    }
    if (*exists) {
        Prompt::instance().message(QStringLiteral("An Asset record already exists with that name"), Prompt::Ok);
        m_lists.LoadAssets();
        // The list is keyed by the name as fitName leaves it, so the typed name has to be fitted
        // the same way before the lookup.
        if (const AssetInfo *element = m_lists.assets().find(CollectionKey(AssetInfo::fitName(name))))
            AssetEntity(db).OpenForm(*element);
        return;
    }

    // The number comes from the table, inside the write, so neither a list that missed
    // another desk's additions nor a desk adding at the same moment can give it twice. A
    // number that some row still names (a desk whose list still held a deleted location may
    // have stored it since the delete) is passed over: the new location inherits nothing.
    int number = 0;
    // The block fills `number` by reference. It holds the new location's number only when the
    // result is a success, which is why nothing below uses it before that test.
    const Outcome result = WriteWhole(db, QStringLiteral("Add Asset"), [&](QString *task) {
        *task = QStringLiteral("Asset");
        // On an empty table MAX gives Null, which EntitySql::number turns into 0, so the first
        // location gets number 1.
        const Result<qint64> highest = EntitySql::number(db, QStringLiteral("SELECT MAX(AssetID) FROM Asset"), {});
        if (!highest)
            return highest.outcome();
        // Counting starts above the highest number in use: with 1, 2 and 5 stored it starts at 6,
        // and the gaps 3 and 4 are not tried. A negative maximum counts as 0.
        qint64 candidate = qMax<qint64>(*highest, 0) + 1;
        // If 6 is still named by some reservation and 7 by nothing, the loop passes over 6 and
        // stops at 7. It runs one query per candidate, inside the transaction.
        for (; candidate <= kMaxAssetNumber; ++candidate) {
            const Result<bool> named = AssetReferences::isNamed(db, int(candidate));
            if (!named)
                return named.outcome();
            if (!*named)
                break;
        }
        // Getting past the limit means the loop ended without finding a free number. The refusal
        // is returned before the insert, so no row is added.
        if (candidate > kMaxAssetNumber)
            return Outcome::refused(QStringLiteral("No asset number is free for a new location"));
        number = int(candidate);
        // A new location starts with its Location flag set and room for one occupant. The cached
        // entry built below sets the same flag, so list and row agree without a reload.
        return db
            .execute(QStringLiteral("INSERT INTO Asset (AssetID, Name, Location, MaxOccupancy) VALUES (:id, :name, 1, 1)"),
                     {{QStringLiteral("id"), number}, {QStringLiteral("name"), name}})
            .outcome();
    });
    if (result.isRefused())
        Prompt::instance().message(result.reason(), Prompt::Ok, Prompt::Exclamation);
    if (!result)
        return;

    AssetInfo asset;
    asset.setNAsset(number);
    asset.setName(name);
    asset.setNLocation(true);
    if (!m_lists.putAsset(asset))
        m_lists.LoadAssets(); // its cut name is a listed key: the reload names it "ERROR n"
    // The copy comes before the link editors, so what the user ticks there is stored after the
    // copied values and not overwritten by them.
    if (!wanted.copyFrom.isEmpty()) {
        QString source = wanted.copyFrom;
        CopyAssetRecord(db, m_lists.AssetIdFromName(source), number);
    }
    if (wanted.defineAreas)
        windows.editValues(EntityWindows::AssetAreas, QString(), number);
    if (wanted.defineEventTypes)
        windows.editValues(EntityWindows::AssetEventTypes, QString(), number);
    // Found by number and not by name, since a reload may have listed the location under a
    // replacement name.
    if (const AssetInfo *element = m_lists.assets().at(number))
        AssetEntity(db).OpenForm(*element);
}

// Needs an open database and a kind from kNamedKinds, as both are dereferenced untested. Apart
// from the empty name, its exits refill the main list themselves, because AddListItem returns
// straight after this call.
void ListCommands::addNamed(int kind)
{
    Database &db = *database();
    const NamedKind &named = *namedKind(kind);
    EntityWindows &windows = EntityWindows::instance();
    bool answered = false;
    QString name = Prompt::instance().input(QString::fromLatin1(named.prompt), QString(), QString(), &answered);
    // The second trim removes a blank that the cut leaves at the end: with a length of 5, " Room
    // A" becomes "Room A", then "Room " and finally "Room". A cancelled prompt gives the empty
    // name, which ends the command.
    name = answered ? name.trimmed().left(named.length).trimmed() : QString();
    if (name.isEmpty())
        return;

    // Table and field come from kNamedKinds and are placed into the statement as quoted
    // identifiers; the typed name travels as a bound parameter.
    const QString table = EntitySql::quoted(QString::fromLatin1(named.table));
    const QString field = EntitySql::quoted(QString::fromLatin1(named.field));
    const QVariantMap params{{QStringLiteral("name"), name}};
    const Result<bool> found =
        EntitySql::hasRow(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :name").arg(table, field), params);
    if (!found) {
        ReportDbFailure(found.outcome(), QStringLiteral("Add List Item"));
        windows.refillMainList(kind);
        return;
    }
    const bool exists = *found;
    const QString key = CollectionKey(name);
    NameEntity entity(named.entity, db);
    if (exists) {
        Prompt::instance().message(QString::fromLatin1(named.exists), Prompt::Ok);
        // The name is stored already, perhaps by another desk, so the matching list is loaded
        // again to show it. Areas and organizations also open the existing record; the other kinds
        // stop at the reload.
        switch (kind) {
        case ListKind::Areas:
            m_lists.LoadAreas();
            if (const AreaInfo *area = m_lists.areas().find(key))
                entity.OpenForm(area->Name);
            break;
        case ListKind::Organizations:
            m_lists.LoadOrganizations();
            if (const OrgInfo *org = m_lists.organizations().find(key))
                entity.OpenForm(org->Name);
            break;
        case ListKind::SpaceTypes:
            m_lists.LoadEventTypes();
            break;
        case ListKind::SearchProfiles:
            m_lists.LoadSearchProfiles();
            break;
        default:
            m_lists.LoadStorage();
            break;
        }
        windows.refillMainList(kind);
        return;
    }

    // A search profile's rows are written by its step editor.
    if (kind != ListKind::SearchProfiles) {
        const Outcome result = WriteWhole(db, QStringLiteral("Add List Item"), [&](QString *task) {
            *task = QString::fromLatin1(named.table);
            return db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (:name)").arg(table, field), params).outcome();
        });
        // A failed write leaves the cached list without the name, so the refilled list offers
        // nothing that has no row.
        if (!result) {
            windows.refillMainList(kind);
            return;
        }
    }
    // The element joins its list before the questions and the link editor, and its window opens
    // after them, by which time the modal editor has stored its ticks.
    switch (kind) {
    case ListKind::Areas:
        m_lists.areas().add(key, AreaInfo{name});
        if (yes(QStringLiteral("Select locations belonging in this area")))
            windows.editValues(EntityWindows::AreaAssets, name, 0);
        entity.OpenForm(name);
        break;
    case ListKind::Organizations:
        m_lists.organizations().add(key, OrgInfo{name});
        if (yes(QStringLiteral("Select persons belonging to this organization")))
            windows.editValues(EntityWindows::OrganizationPersons, name, 0);
        entity.OpenForm(name);
        break;
    case ListKind::SpaceTypes:
        m_lists.eventTypes().add(key, EventInfo{name});
        if (yes(QStringLiteral("Select persons belonging to this space type")))
            windows.editValues(EntityWindows::EventPersons, name, 0);
        if (yes(QStringLiteral("Select locations belonging to this space type")))
            windows.editValues(EntityWindows::EventAssets, name, 0);
        // Loaded after both editors have closed, so the list is read with their links already
        // stored.
        m_lists.LoadEventTypes();
        break;
    case ListKind::SearchProfiles:
        // No row has been written and nothing was added to the list here; the editor this opens is
        // given just the name.
        entity.OpenForm(name);
        break;
    default:
        m_lists.storage().add(key, StorageInfo{name, 0});
        entity.OpenForm(name);
        break;
    }
    windows.refillMainList(kind);
}

// `name` goes in as the list's text and comes back as a key: the old one when nothing was renamed,
// the new one after a rename. The entity changes the cached element in place, so the list still
// files it under the old key until rekey moves it.
void ListCommands::RenameListItem(int kind, QString &name)
{
    Database *db = database();
    if (db && ListKind::isPersons(kind)) {
        // A person's key is the list key as it stands, never a bracketed number.
        const QString key = name.trimmed();
        name = key;
        if (PersonInfo *person = m_lists.persons().find(key)) {
            if (PersonEntity(*db).Rename(*person)) {
                // The new key is taken before a possible reload, because `person` points into the
                // list that LoadPersons fills again.
                const QString newKey = person->ListKey();
                if (!m_lists.persons().rekey(key, newKey, false))
                    m_lists.LoadPersons();
                name = newKey;
            }
        }
    } else if (db && kind == ListKind::Locations) {
        const QString key = CollectionKey(name.trimmed());
        name = key;
        if (AssetInfo *asset = m_lists.assets().find(key)) {
            if (AssetEntity(*db).Rename(*asset)) {
                const QString newKey = CollectionKey(asset->Name());
                // The asset keeps its position, which is its number.
                if (!m_lists.assets().rekey(key, newKey, true))
                    m_lists.LoadAssets();
                name = newKey;
            }
        }
    } else if (db && namedKind(kind)) {
        const QString key = CollectionKey(name.trimmed());
        name = key;
        // Stays null when the key is not listed, and the rename is then skipped.
        QString *element = nullptr;
        switch (kind) {
        case ListKind::Areas: element = nameOf(m_lists.areas(), key); break;
        case ListKind::Organizations: element = nameOf(m_lists.organizations(), key); break;
        case ListKind::SpaceTypes: element = nameOf(m_lists.eventTypes(), key); break;
        case ListKind::SearchProfiles: element = nameOf(m_lists.searchProfiles(), key); break;
        default: element = nameOf(m_lists.storage(), key); break;
        }
        if (element && NameEntity(namedKind(kind)->entity, *db).Rename(*element)) {
            const QString newKey = CollectionKey(*element);
            bool moved = false;
            switch (kind) {
            case ListKind::Areas: moved = m_lists.areas().rekey(key, newKey, false); break;
            case ListKind::Organizations: moved = m_lists.organizations().rekey(key, newKey, false); break;
            case ListKind::SpaceTypes: moved = m_lists.eventTypes().rekey(key, newKey, false); break;
            case ListKind::SearchProfiles: moved = m_lists.searchProfiles().rekey(key, newKey, false); break;
            default: moved = m_lists.storage().rekey(key, newKey, false); break;
            }
            // The database already holds the new name when rekey refuses the move, so the list is
            // loaded again to follow it.
            if (!moved) {
                switch (kind) {
                case ListKind::Areas: m_lists.LoadAreas(); break;
                case ListKind::Organizations: m_lists.LoadOrganizations(); break;
                case ListKind::SpaceTypes: m_lists.LoadEventTypes(); break;
                case ListKind::SearchProfiles: m_lists.LoadSearchProfiles(); break;
                default: m_lists.LoadStorage(); break;
                }
            }
            name = newKey;
        }
    }
    // Reached without a rename too, so the main list is refilled after a cancel or an unknown name
    // as well.
    EntityWindows::instance().refillMainList(kind);
}

// The entity deletes from the database first, and the cached entry goes only when that reports
// success; a refused or cancelled delete leaves the list as it was. `name` comes back as the key
// that was looked up.
void ListCommands::DeleteListItems(int kind, QString &name)
{
    Database *db = database();
    if (db && ListKind::isPersons(kind)) {
        const QString key = name.trimmed();
        name = key;
        if (const PersonInfo *person = m_lists.persons().find(key)) {
            if (PersonEntity(*db).Delete(*person))
                m_lists.persons().remove(key);
        }
    } else if (db && kind == ListKind::Locations) {
        const QString key = CollectionKey(name);
        name = key;
        if (const AssetInfo *asset = m_lists.assets().find(key)) {
            // A placeholder keeps the number's position, so later numbers keep theirs.
            const int number = asset->nAsset();
            if (AssetEntity(*db).Delete(*asset)) {
                m_lists.dropAsset(number);
                // A profile whose only steps named the location is gone with them.
                m_lists.LoadSearchProfiles();
            }
        }
    } else if (db && namedKind(kind)) {
        const QString key = CollectionKey(name);
        name = key;
        NameEntity entity(namedKind(kind)->entity, *db);
        // Written once for the five lists, which share find, remove and elements with a Name. The
        // list entry is removed last because the entity is handed the name stored inside it.
        auto drop = [&](auto &list) {
            const auto *item = list.find(key);
            if (item && entity.Delete(item->Name))
                list.remove(key);
        };
        switch (kind) {
        case ListKind::Areas: drop(m_lists.areas()); break;
        case ListKind::Organizations: drop(m_lists.organizations()); break;
        case ListKind::SpaceTypes: drop(m_lists.eventTypes()); break;
        case ListKind::SearchProfiles: drop(m_lists.searchProfiles()); break;
        default: drop(m_lists.storage()); break;
        }
    }
    EntityWindows::instance().refillMainList(kind);
}

// Looks the element up in the cached list alone; a name that is not listed opens nothing. Unlike
// the other commands it leaves the main list as it is, storage locations excepted.
void ListCommands::OpenListItem(int kind, QString &name)
{
    Database *db = database();
    if (!db)
        return;
    // Persons are handled before the switch because their key is the trimmed text itself, while
    // the other kinds go through CollectionKey.
    if (ListKind::isPersons(kind)) {
        name = name.trimmed();
        if (const PersonInfo *person = m_lists.persons().find(name))
            PersonEntity(*db).OpenForm(*person);
        return;
    }
    name = CollectionKey(name);
    switch (kind) {
    case ListKind::Locations:
        if (const AssetInfo *asset = m_lists.assets().find(name))
            AssetEntity(*db).OpenForm(*asset);
        break;
    case ListKind::Areas:
        if (const AreaInfo *area = m_lists.areas().find(name))
            NameEntity(NameEntity::Area, *db).OpenForm(area->Name);
        break;
    case ListKind::Organizations:
        if (const OrgInfo *org = m_lists.organizations().find(name))
            NameEntity(NameEntity::Organization, *db).OpenForm(org->Name);
        break;
    case ListKind::SpaceTypes:
        if (const EventInfo *type = m_lists.eventTypes().find(name))
            NameEntity(NameEntity::EventType, *db).OpenForm(type->Name);
        break;
    case ListKind::SearchProfiles:
        if (const SPInfo *profile = m_lists.searchProfiles().find(name))
            NameEntity(NameEntity::SearchProfile, *db).OpenForm(profile->Name);
        break;
    case ListKind::StorageLocations:
        if (const StorageInfo *storage = m_lists.storage().find(name)) {
            // `storage` points into the list that is loaded again right after this, so it must not
            // be used beyond this call.
            NameEntity(NameEntity::Storage, *db).OpenForm(storage->Name);
            // The counts and icons follow the persons just ticked.
            m_lists.LoadStorage();
            EntityWindows::instance().refillMainList(kind);
        }
        break;
    default:
        break;
    }
}

Outcome ListCommands::AreaFindOrCreate(const QString &name)
{
    return findOrCreate(ListKind::Areas, name);
}

Outcome ListCommands::OrganizationFindOrCreate(const QString &name)
{
    return findOrCreate(ListKind::Organizations, name);
}

Outcome ListCommands::EventTypeFindOrCreate(const QString &name)
{
    return findOrCreate(ListKind::SpaceTypes, name);
}

// Done means the caller may go on with the name: it was empty, already listed or has just been
// created. Declined means the user answered no, and a failure leaves the list without the name.
Outcome ListCommands::findOrCreate(int kind, const QString &name)
{
    const QString key = CollectionKey(name);
    // Nothing typed is nothing to create.
    if (key.isEmpty())
        return Outcome::done();
    // Question and table are chosen together with the list they belong to. The default branch
    // stands for space types, the one other kind the callers pass.
    const char *question = nullptr;
    const char *table = nullptr;
    bool listed = false;
    switch (kind) {
    case ListKind::Areas:
        listed = m_lists.areas().contains(key);
        question = "is not an existing Area value.  Create?";
        table = "Area";
        break;
    case ListKind::Organizations:
        listed = m_lists.organizations().contains(key);
        question = "is not an existing Organization value.  Create?";
        table = "Organization";
        break;
    default:
        listed = m_lists.eventTypes().contains(key);
        question = "is not an existing Event Type value.  Create?";
        table = "EventType";
        break;
    }
    if (listed)
        return Outcome::done();
    // For an area named Lab the user reads "Lab is not an existing Area value.  Create?"; just the
    // part after the name is translated.
    if (!yes(name + QLatin1Char(' ') + Translate(QString::fromLatin1(question))))
        return Declined();
    // Tested this late because an empty or listed name needs no database and succeeds without one.
    Database *db = database();
    if (!db)
        return Outcome::failed(QStringLiteral("The database is not open"));
    // The element joins its list only with its row: a list entry without one would offer a
    // value that no other desk or program knows.
    const Outcome result = WriteWhole(*db, QStringLiteral("Find Or Create"), [&](QString *task) {
        *task = QString::fromLatin1(table);
        // Another desk may have stored the name since the list was loaded.
        return db
            ->execute(QStringLiteral("INSERT INTO %1 (Name) SELECT :name WHERE NOT EXISTS "
                                     "(SELECT 1 FROM %1 WHERE Name = :name)")
                          .arg(EntitySql::quoted(*task)),
                      {{QStringLiteral("name"), name}})
            .outcome();
    });
    // When another desk had stored the name already, the insert adds no row but still succeeds, so
    // the name joins the list below in that case too.
    if (!result)
        return result;
    switch (kind) {
    case ListKind::Areas:
        m_lists.areas().add(key, AreaInfo{name});
        NameEntity(NameEntity::Area, *db).OpenForm(name);
        break;
    case ListKind::Organizations:
        // An organization is listed without opening its window, whereas a new area or space type
        // opens at once for its details.
        m_lists.organizations().add(key, OrgInfo{name});
        break;
    default:
        m_lists.eventTypes().add(key, EventInfo{name});
        NameEntity(NameEntity::EventType, *db).OpenForm(name);
        break;
    }
    return Outcome::done();
}
