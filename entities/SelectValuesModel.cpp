#include "SelectValuesModel.h"

#include "Database.h"
#include "EntitySql.h"
#include "EntityWindows.h"
#include "GuiMisc.h"
#include "ReferenceLists.h"
#include "WholeWrite.h"

namespace {

// What one mode edits: the list it offers and where a tick is stored.
enum class Store {
    AssetLink,  // a link row of location AssetKey with the ticked name
    NameLink,   // a link row of name KeyName with the ticked location
    PersonField // the ticked person's field set to KeyName
};

struct ModeRules
{
    int mode;
    const char *caption;
    int listKind;
    Store store;
    const char *table;
    const char *field; // the name column of the link table, or the person's field
};

const ModeRules kModes[] = {
    {EntityWindows::AssetAreas, "Select Asset Areas", ListKind::Areas, Store::AssetLink, "Asset/Area", "AreaName"},
    {EntityWindows::AssetEventTypes, " Select Asset Event Types", ListKind::SpaceTypes, Store::AssetLink, "Asset/Event",
     "EventType"},
    {EntityWindows::OrganizationPersons, "Select Organization Persons", ListKind::AllPersons, Store::PersonField,
     "Person", "Organization"},
    {EntityWindows::EventPersons, "Select Event Persons", ListKind::AllPersons, Store::PersonField, "Person",
     "EventType"},
    {EntityWindows::AreaAssets, "Select Area Assets", ListKind::Locations, Store::NameLink, "Asset/Area", "AreaName"},
    {EntityWindows::EventAssets, "Select Event Assets", ListKind::Locations, Store::NameLink, "Asset/Event",
     "EventType"},
    {EntityWindows::SearchProfilePersons, "Select Search Profile Persons", ListKind::AllPersons, Store::PersonField,
     "Person", "SearchProfile"},
    {EntityWindows::StoragePersons, "Select Event Persons", ListKind::AllPersons, Store::PersonField, "Person",
     "Storage"},
};

const ModeRules *rulesOf(int mode)
{
    for (const ModeRules &rules : kModes) {
        if (rules.mode == mode)
            return &rules;
    }
    return nullptr;
}

QString fold(const QString &key)
{
    return key.toCaseFolded();
}

} // namespace

SelectValuesModel::SelectValuesModel(ReferenceLists &lists, Database &db) : m_lists(lists), m_db(db) {}

bool SelectValuesModel::isKnownMode(int mode)
{
    return rulesOf(mode);
}

QString SelectValuesModel::caption(int mode)
{
    const ModeRules *rules = rulesOf(mode);
    return rules ? QString::fromLatin1(rules->caption) : QString();
}

QString SelectValuesModel::caption() const
{
    return caption(m_mode);
}

Outcome SelectValuesModel::load(int mode, const QString &keyName, int assetKey)
{
    m_mode = mode;
    m_keyName = keyName;
    m_assetKey = assetKey;
    m_items.clear();
    m_loadedTicks.clear();
    const ModeRules *rules = rulesOf(mode);
    if (!rules)
        return Outcome::refused(QStringLiteral("Unknown link editor mode %1").arg(mode));
    QSet<QString> ticked;
    if (const Outcome read = readTicks(&ticked); !read)
        return read;
    for (const MainListItem &item : m_lists.FillMainList(rules->listKind, true)) {
        const bool on = ticked.contains(fold(item.key));
        m_items.append({item.key, item.text, on});
        if (on)
            m_loadedTicks.insert(fold(item.key));
    }
    return Outcome::done();
}

Outcome SelectValuesModel::readTicks(QSet<QString> *ticked)
{
    const ModeRules &rules = *rulesOf(m_mode);
    const QString table = EntitySql::quoted(QString::fromLatin1(rules.table));
    const QString field = EntitySql::quoted(QString::fromLatin1(rules.field));
    DbRows rows;
    bool ok = false;
    switch (rules.store) {
    case Store::AssetLink:
        ok = m_db.select(QStringLiteral("SELECT %1 FROM %2 WHERE AssetID = :asset").arg(field, table),
                         {{QStringLiteral("asset"), m_assetKey}}, &rows);
        for (const DbRow &row : std::as_const(rows))
            ticked->insert(fold(CollectionKey(row.value(0).toString())));
        break;
    case Store::NameLink:
        ok = m_db.select(QStringLiteral("SELECT AssetID FROM %1 WHERE %2 = :name").arg(table, field),
                         {{QStringLiteral("name"), m_keyName}}, &rows);
        for (const DbRow &row : std::as_const(rows)) {
            const AssetInfo *asset = m_lists.assets().at(int(row.value(0).toLongLong()));
            if (asset)
                ticked->insert(fold(asset->Name().isEmpty() ? QStringLiteral("<none>") : CollectionKey(asset->Name())));
        }
        break;
    case Store::PersonField:
        ok = m_db.select(QStringLiteral("SELECT LastName, FirstName FROM Person WHERE %1 = :name").arg(field),
                         {{QStringLiteral("name"), m_keyName}}, &rows);
        for (const DbRow &row : std::as_const(rows)) {
            PersonInfo person;
            if (person.setLastName(row.value(0).toString())) {
                person.setFirstName(row.value(1).toString());
                ticked->insert(fold(person.ListKey()));
            }
        }
        break;
    }
    return ok ? Outcome::done() : DbFailure(m_db);
}

void SelectValuesModel::setTicked(const QString &key, bool ticked)
{
    for (Item &item : m_items) {
        if (fold(item.key) == fold(key))
            item.ticked = ticked;
    }
}

bool SelectValuesModel::isTicked(const QString &key) const
{
    for (const Item &item : m_items) {
        if (fold(item.key) == fold(key))
            return item.ticked;
    }
    return false;
}

Outcome SelectValuesModel::save()
{
    const ModeRules *rules = rulesOf(m_mode);
    if (!rules)
        return Outcome::refused(QStringLiteral("Unknown link editor mode %1").arg(m_mode));
    const QString table = EntitySql::quoted(QString::fromLatin1(rules->table));
    const QString field = EntitySql::quoted(QString::fromLatin1(rules->field));
    const Outcome result = WriteWhole(m_db, QStringLiteral("Select Values"), [&](QString *task) {
        *task = QString::fromLatin1(rules->table);
        for (const Item &item : std::as_const(m_items)) {
            const bool was = m_loadedTicks.contains(fold(item.key));
            if (was == item.ticked)
                continue;
            QVariantMap params;
            QString sql;
            switch (rules->store) {
            case Store::AssetLink:
                params = {{QStringLiteral("asset"), m_assetKey}, {QStringLiteral("name"), item.text}};
                sql = item.ticked ? QStringLiteral("INSERT INTO %1 (AssetID, %2) VALUES (:asset, :name)")
                                  : QStringLiteral("DELETE FROM %1 WHERE AssetID = :asset AND %2 = :name");
                break;
            case Store::NameLink: {
                const AssetInfo *asset = m_lists.assets().find(item.key);
                if (!asset)
                    continue;
                params = {{QStringLiteral("asset"), asset->nAsset()}, {QStringLiteral("name"), m_keyName}};
                sql = item.ticked ? QStringLiteral("INSERT INTO %1 (AssetID, %2) VALUES (:asset, :name)")
                                  : QStringLiteral("DELETE FROM %1 WHERE AssetID = :asset AND %2 = :name");
                break;
            }
            case Store::PersonField: {
                const PersonInfo *person = m_lists.persons().find(item.key);
                if (!person)
                    continue;
                params = {{QStringLiteral("last"), person->LastName()}, {QStringLiteral("first"), person->FirstName()}, {QStringLiteral("name"), m_keyName}};
                // Unticking empties the field only where it still names this value.
                sql = item.ticked
                          ? QStringLiteral("UPDATE %1 SET %2 = :name WHERE LastName = :last AND FirstName = :first")
                          : QStringLiteral("UPDATE %1 SET %2 = '' WHERE LastName = :last AND FirstName = :first AND %2 = :name");
                break;
            }
            }
            if (!m_db.exec(sql.arg(table, field), params))
                return DbFailure(m_db);
        }
        return Outcome::done();
    });
    if (!result)
        return result;
    m_loadedTicks.clear();
    for (const Item &item : std::as_const(m_items)) {
        if (item.ticked)
            m_loadedTicks.insert(fold(item.key));
    }
    return Outcome::done();
}
