#include "ReferenceLists.h"

#include "AppControl.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMisc.h"
#include "Translate.h"
#include "PreparedStatement.h"
#include "ProcessLived.h"
#include "Progress.h"
#include "Prompt.h"
#include "ResultCells.h"

#include <QSet>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

const QString kModule = QStringLiteral("Internal Data");

// Asset numbers are 16-bit: a row numbered outside 1..32767 cannot hold a position.
constexpr int kMaxAssetNumber = 32767;

// A whole number from a column; a text column holding digits reads as its number.
int columnInt(const QVariant &cell)
{
    bool ok = false;
    const qint64 value = cell.toLongLong(&ok);
    return ok ? int(qBound(qint64(-kMaxAssetNumber), value, qint64(kMaxAssetNumber))) : 0;
}

bool isNumberIndex(const QVariant &index)
{
    switch (index.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Prepares `sql` on `db` and hands the statement to `use`, whose outcome it returns; failed
// when the database is not open.
Outcome withStatement(Database *db, const QString &sql, const std::function<Outcome(PreparedStatement &)> &use)
{
    if (!db)
        return Outcome::failed(QStringLiteral("The database is not open (%1)").arg(sql), ErrorNumber::Generic);
    PreparedStatement q = db->prepared(sql);
    return use(q);
}

// Runs `sql` on `db`, handing each row to `take`: kept prepared and read by column index,
// each cell straight from SQLite, as the lists are read at every start and re-read (the
// persons twenty thousand rows at a large site). Failed when the database is not open or
// the statement failed; the rows before a failure were handed over.
Outcome readRows(Database *db, const QString &sql, const std::function<void(const PreparedStatement &)> &take)
{
    return withStatement(db, sql, [&take](PreparedStatement &q) {
        while (q.next())
            take(q);
        return q.outcome();
    });
}

// Empties `list` and fills it with the names of a one-column statement, each under its key;
// a Null name (and with `leaveOutEmpty` an empty one) is left out. A failed read leaves the
// list empty.
template<typename T>
Outcome loadNames(Database *db, KeyedList<T> &list, const QString &sql, bool leaveOutEmpty = false)
{
    list.clear();
    const Outcome loaded = readRows(db, sql, [&list, leaveOutEmpty](const PreparedStatement &row) {
        if (row.isNull(0))
            return;
        T item;
        item.Name = row.text(0);
        if (leaveOutEmpty && item.Name.isEmpty())
            return;
        list.add(CollectionKey(item.Name), std::move(item));
    });
    if (!loaded)
        list.clear();
    return loaded;
}

} // namespace

ReferenceLists &ReferenceLists::instance()
{
    static const ProcessLived<ReferenceLists> lists;
    return *lists;
}

Database *ReferenceLists::database() const
{
    return m_db ? m_db : dbMain();
}

Outcome ReferenceLists::LoadAllLists(int startPercent, int endPercent)
{
    const BusyPointer busy;
    struct Step
    {
        const char *text;
        double share;
        Outcome (ReferenceLists::*load)();
    };
    static const Step steps[] = {
        {"Loading Persons", 0.0, &ReferenceLists::LoadPersons},
        {"Loading Event/Space Types", 0.15, &ReferenceLists::LoadEventTypes},
        {"Loading Organizations", 0.30, &ReferenceLists::LoadOrganizations},
        {"Loading Areas", 0.45, &ReferenceLists::LoadAreas},
        {"Loading Locations", 0.55, &ReferenceLists::LoadAssets},
        {"Loading Storage Names", 0.70, &ReferenceLists::LoadStorage},
        {"Loading Search Profiles", 0.85, &ReferenceLists::LoadSearchProfiles},
    };
    for (const Step &step : steps) {
        const double percent = startPercent + (endPercent - startPercent) * step.share;
        ShowProgress(Translate(QString::fromLatin1(step.text)), int(std::nearbyint(percent)));
        if (const Outcome loaded = (this->*step.load)(); !loaded)
            return loaded;
    }
    return Outcome::done();
}

Outcome ReferenceLists::LoadPersons()
{
    const BusyPointer busy;
    // A re-read finds about as many persons as the last read did.
    const int expected = m_persons.count();
    m_persons.clear();
    m_persons.reserve(expected);
    const Outcome loaded = readRows(database(), QStringLiteral("SELECT LastName, FirstName FROM Person ORDER BY LastName, FirstName"),
                                    [this](const PreparedStatement &row) {
                                        PersonInfo person;
                                        // A row without a last name is left out, as is a second row whose
                                        // cut names give a key already in the list.
                                        if (!person.setLastName(row.text(0)))
                                            return;
                                        person.setFirstName(row.text(1));
                                        m_persons.add(person.ListKey(), std::move(person));
                                    });
    if (!loaded)
        m_persons.clear();
    return loaded;
}

Outcome ReferenceLists::LoadAssets()
{
    const BusyPointer busy;
    m_assets.clear();
    // Read to its end before the first row is looked at: a duplicate name is told to the
    // user, and no statement stays open while a message is up.
    ResultCells rows;
    const QString sql = QStringLiteral(
        "SELECT AssetID, Name, Description, Location, LocationLvl, LocationX, LocationY FROM Asset ORDER BY AssetID");
    const auto readAll = [this, &rows, &sql] {
        return withStatement(database(), sql,
                             [&rows](PreparedStatement &q) { return rows.read(q) ? Outcome::done() : q.outcome(); });
    };
    for (Outcome loaded = readAll(); !loaded; loaded = readAll()) {
        Prompt::instance().setBusy(false);
        const Prompt::Answer answer = HandleError(FromDatabaseFailure(loaded), kModule,
                                                  QStringLiteral("Fill Asset Collection"), QStringLiteral("undefined"));
        if (answer != Prompt::AnswerRetry || AppControl::quitRequested())
            return Outcome::done();
        Prompt::instance().setBusy(true);
    }

    int n = 1;
    for (qsizetype r = 0; r < rows.rows(); ++r) {
        bool ok = false;
        const qint64 id = rows.at(r, 0).toLongLong(&ok);
        // A number that cannot stand for a position (none, below 1, beyond 16 bits) would
        // shift every later asset; such a row is left out.
        if (!ok || id < 1 || id > kMaxAssetNumber)
            continue;
        while (id > n) {
            const AssetInfo gap = AssetInfo::placeholder(n);
            if (!m_assets.add(gap.Name(), gap))
                m_assets.add(QString(), gap);
            ++n;
        }
        AssetInfo asset;
        asset.setNAsset(n);
        asset.setName(rows.text(r, 1));
        asset.setDescription(rows.text(r, 2));
        asset.setNLocation(rows.isNull(r, 3) ? QVariant(false) : QVariant(rows.at(r, 3).toLongLong() != 0));
        asset.setLocationLevel(columnInt(rows.at(r, 4)));
        asset.setLocationX(columnInt(rows.at(r, 5)));
        asset.setLocationY(columnInt(rows.at(r, 6)));

        if (!m_assets.add(CollectionKey(asset.Name()), asset)) {
            // The database keeps the duplicate; the list holds it under a name of its own
            // until someone renames one of the two.
            QString name = QStringLiteral("ERROR ") + QString::number(n);
            for (int extra = 2; m_assets.contains(CollectionKey(name)); ++extra)
                name = QStringLiteral("ERROR %1 %2").arg(n).arg(extra);
            asset.setStoredName(name);
            Prompt::instance().message(QStringLiteral("Duplicate Asset Name, Asset Temporarily renamed to ") + asset.Name(),
                                       Prompt::Ok);
            m_assets.add(CollectionKey(asset.Name()), asset);
        }
        ++n;
    }
    return Outcome::done();
}

Outcome ReferenceLists::LoadAreas()
{
    const BusyPointer busy;
    return loadNames(database(), m_areas, QStringLiteral("SELECT Name FROM Area ORDER BY Name"));
}

Outcome ReferenceLists::LoadOrganizations()
{
    const BusyPointer busy;
    return loadNames(database(), m_organizations, QStringLiteral("SELECT Name FROM Organization ORDER BY Name"), true);
}

Outcome ReferenceLists::LoadEventTypes()
{
    const BusyPointer busy;
    return loadNames(database(), m_eventTypes, QStringLiteral("SELECT Name FROM EventType ORDER BY Name"));
}

Outcome ReferenceLists::LoadSearchProfiles()
{
    const BusyPointer busy;
    return loadNames(database(), m_searchProfiles,
                     QStringLiteral("SELECT DISTINCT SearchProfile FROM SearchProfile ORDER BY SearchProfile"));
}

Outcome ReferenceLists::LoadStorage()
{
    const BusyPointer busy;
    if (const Outcome loaded = loadNames(database(), m_storage, QStringLiteral("SELECT StorageID FROM Storage ORDER BY StorageID"));
        !loaded) {
        return loaded;
    }
    // The person counts are a nicety for the icons: a failed count leaves them at 0, and a
    // person naming a storage location that does not exist is not counted.
    std::vector<std::pair<QString, qint64>> counts;
    if (!readRows(database(), QStringLiteral("SELECT Storage, COUNT(*) FROM Person WHERE Storage IS NOT NULL GROUP BY Storage"),
                  [&counts](const PreparedStatement &row) { counts.emplace_back(row.text(0), row.integer(1)); })) {
        return Outcome::done();
    }
    for (const auto &[name, count] : counts) {
        StorageInfo *storage = m_storage.find(CollectionKey(name));
        if (storage)
            storage->Count = int(qMin<qint64>(StorageInfo::MaxCount, storage->Count + count));
    }
    return Outcome::done();
}

bool ReferenceLists::putAsset(const AssetInfo &asset)
{
    const int number = asset.nAsset();
    if (number < 1 || number > kMaxAssetNumber)
        return false;
    const QString key = CollectionKey(asset.Name());
    const int owner = m_assets.position(key);
    if (owner && owner != number)
        return false;
    while (m_assets.count() < number - 1) {
        const AssetInfo gap = AssetInfo::placeholder(m_assets.count() + 1);
        if (!m_assets.add(gap.Name(), gap))
            m_assets.add(QString(), gap);
    }
    if (m_assets.count() == number - 1)
        return m_assets.add(key, asset);
    return m_assets.replaceAt(number, key, asset);
}

void ReferenceLists::dropAsset(int number)
{
    if (!m_assets.at(number))
        return;
    const AssetInfo gap = AssetInfo::placeholder(number);
    if (!m_assets.replaceAt(number, gap.Name(), gap))
        m_assets.replaceAt(number, QString(), gap);
}

const AssetInfo *ReferenceLists::asset(const QVariant &index) const
{
    if (!index.isValid() || index.isNull())
        return nullptr;
    if (isNumberIndex(index)) {
        const double number = index.toDouble();
        return m_assets.at(int(std::nearbyint(number)));
    }
    return m_assets.find(index.toString());
}

int ReferenceLists::AssetIdFromName(QString &name)
{
    name = CollectionKey(name);
    if (const AssetInfo *found = m_assets.find(name))
        return found->nAsset();
    Prompt::instance().message(Translate(QStringLiteral("Could not find asset with name")) + name, Prompt::Ok);
    return -1;
}

QString ReferenceLists::AssetNameFromId(const QVariant &index) const
{
    if (const AssetInfo *found = asset(index))
        return found->Name();
    return Translate(QStringLiteral("Not Found:")) + QLatin1Char(' ') + index.toString();
}

bool ReferenceLists::AssetLocationFlag(const QVariant &index, bool *ok) const
{
    const AssetInfo *found = asset(index);
    if (ok)
        *ok = found;
    return found && found->nLocation();
}

int ReferenceLists::AssetLocationLevel(QVariant &name, bool *ok) const
{
    name = CollectionKey(name.toString());
    const AssetInfo *found = m_assets.find(name.toString());
    if (ok)
        *ok = found;
    return found ? found->LocationLevel() : 0;
}

int ReferenceLists::AssetLocationX(const QVariant &index, bool *ok) const
{
    const AssetInfo *found = asset(index);
    if (ok)
        *ok = found;
    return found ? found->LocationX() : 0;
}

int ReferenceLists::AssetLocationY(const QVariant &index, bool *ok) const
{
    const AssetInfo *found = asset(index);
    if (ok)
        *ok = found;
    return found ? found->LocationY() : 0;
}

namespace {

template<typename List>
void namedItems(const List &list, int icon, bool plainIcons, QList<MainListItem> *items)
{
    items->reserve(list.count());
    for (const auto &item : list)
        items->append({CollectionKey(item.Name), item.Name, plainIcons ? 1 : icon});
}

template<typename List>
QStringList names(const List &list, QStringList entries)
{
    entries.reserve(entries.size() + list.count());
    for (const auto &item : list)
        entries.append(item.Name);
    return entries;
}

} // namespace

QList<MainListItem> ReferenceLists::FillMainList(int kind, bool plainIcons) const
{
    QList<MainListItem> items;
    if (ListKind::isPersons(kind)) {
        items.reserve(kind == ListKind::AllPersons ? m_persons.count() : 0);
        const int icon = plainIcons ? 1 : ListIcon::Person;
        for (const PersonInfo &person : m_persons) {
            if (kind == ListKind::AllPersons || person.ListID() == kind)
                items.append({person.ListKey(), person.FullName(), icon});
        }
        return items;
    }
    switch (kind) {
    case ListKind::Locations: {
        // A list view refuses a second item under one key (two assets without a name share
        // "<none>"): such an item is left out.
        QSet<QString> keys;
        items.reserve(m_assets.count());
        for (const AssetInfo &asset : m_assets) {
            const QString name = asset.Name();
            if (name.startsWith(QStringLiteral("Missing"), Qt::CaseSensitive))
                continue;
            if (asset.nAsset() < AssetInfo::SharedRoomLimit && name.startsWith(QStringLiteral("Unused"), Qt::CaseSensitive))
                continue;
            const QString key = name.isEmpty() ? QStringLiteral("<none>") : CollectionKey(name);
            const QString folded = key.toCaseFolded();
            if (keys.contains(folded))
                continue;
            keys.insert(folded);
            items.append({key, name, plainIcons ? 1 : asset.nListImage()});
        }
        break;
    }
    case ListKind::Areas:
        namedItems(m_areas, ListIcon::Area, plainIcons, &items);
        break;
    case ListKind::Organizations:
        namedItems(m_organizations, ListIcon::Organization, plainIcons, &items);
        break;
    case ListKind::SpaceTypes:
        namedItems(m_eventTypes, ListIcon::SpaceType, plainIcons, &items);
        break;
    case ListKind::SearchProfiles:
        namedItems(m_searchProfiles, ListIcon::SearchProfile, plainIcons, &items);
        break;
    case ListKind::StorageLocations:
        items.reserve(m_storage.count());
        for (const StorageInfo &storage : m_storage)
            items.append({CollectionKey(storage.Name), storage.Name, plainIcons ? 1 : storage.ListImage()});
        break;
    default:
        break;
    }
    return items;
}

QStringList ReferenceLists::FillComboBox(int pickListType, bool blankEntry) const
{
    QStringList entries;
    if (blankEntry)
        entries.append(QString());
    switch (pickListType) {
    case PickListType::Persons:
        entries.reserve(entries.size() + m_persons.count());
        for (const PersonInfo &person : m_persons)
            entries.append(person.FullName());
        return entries;
    case PickListType::Organizations:
        return names(m_organizations, entries);
    case PickListType::EventTypes:
        return names(m_eventTypes, entries);
    case PickListType::Areas:
        return names(m_areas, entries);
    case PickListType::Assets:
        entries.reserve(entries.size() + m_assets.count());
        for (const AssetInfo &asset : m_assets)
            entries.append(asset.Name());
        return entries;
    case PickListType::Storage:
        return names(m_storage, entries);
    case PickListType::SearchProfiles:
        return names(m_searchProfiles, entries);
    default:
        return entries;
    }
}
