/*
 * Keeps an ordered, 1-based list of search criteria and searches through them until one offers an
 * asset or fails. The list is filled from SearchProfile rows, from a person's row or step by step
 * through the editor calls, and Save writes it back in list order. Database, reference lists and
 * telephone flag are passed to the criteria as soon as they are set, the period only just before a
 * search. ReadFromPerson stores the person's asset and the profile name before it calls
 * LoadSearch, which builds on both.
 */
#include "SearchProfileList.h"

#include "ReferenceLists.h"

#include <QtGlobal>

namespace {

// The duplicate guard of AddProfile: "S", the asset number, the event type and the area.
QString profileKey(int asset, const QString &eventType, const QString &area)
{
    // Folding the whole key makes the duplicate test ignore letter case: asset 12, "Lunch" and
    // "North" give "s12lunchnorth".
    return (QStringLiteral("S") + QString::number(asset) + eventType + area).toCaseFolded();
}

} // namespace

SearchProfileList::SearchProfileList(Database &db)
    : m_db(&db)
{
}

void SearchProfileList::setDbMainX(Database &db)
{
    // Each criterion has its own database setting, so a switch must reach the entries already
    // held; later ones get it from newProfile.
    m_db = &db;
    for (Entry &entry : m_items)
        entry.profile.setDbMainX(db);
}

void SearchProfileList::setReferenceLists(ReferenceLists *lists)
{
    m_lists = lists;
    for (Entry &entry : m_items)
        entry.profile.setReferenceLists(lists);
}

void SearchProfileList::setTelephoneBuild(bool on)
{
    m_telephone = on;
    for (Entry &entry : m_items)
        entry.profile.setTelephoneBuild(on);
}

// AddProfile and InsertProfile both get their criteria here, so a setting of the list has to be
// passed on here as well as in its setter.
SearchProfile SearchProfileList::newProfile() const
{
    SearchProfile profile(*m_db);
    profile.setReferenceLists(m_lists);
    profile.setTelephoneBuild(m_telephone);
    return profile;
}

void SearchProfileList::Clear()
{
    // The profile name, period, person asset and key counter survive, which lets LoadSearch clear
    // first and still read the name and the asset.
    m_items.clear();
}

SearchProfile &SearchProfileList::Item(int index)
{
    // Q_ASSERT is compiled out of release builds, so FillAvailableList and ReadForm test the range
    // themselves before they call this.
    Q_ASSERT(index >= 1 && index <= Count());
    return m_items[index - 1].profile;
}

const SearchProfile &SearchProfileList::Item(int index) const
{
    Q_ASSERT(index >= 1 && index <= Count());
    return m_items[index - 1].profile;
}

bool SearchProfileList::AddProfile(int nAsset, const QString &strEvent, const QString &strArea)
{
    // 0 passes: it marks a criterion that goes by event type and area instead of one location.
    if (nAsset < 0)
        return false;
    const QString key = profileKey(nAsset, strEvent, strArea);
    // std::as_const keeps the loop from detaching the implicitly shared list. The keys are those
    // made on adding; ReadForm and SetEventAppend do not renew them.
    for (const Entry &entry : std::as_const(m_items)) {
        if (entry.key == key)
            return false;
    }
    Entry entry{key, newProfile()};
    entry.profile.setAsset(nAsset);
    entry.profile.setEventType(strEvent);
    entry.profile.setArea(strArea);
    m_items.append(entry);
    return true;
}

int SearchProfileList::InsertProfile(int &nInsert, bool after)
{
    // The order of the two limits matters for an empty list: Count() is 0, so nInsert drops to 0
    // first and then rises to 1. In a list of three, 7 becomes 3.
    if (nInsert > Count())
        nInsert = Count();
    if (nInsert < 1)
        nInsert = 1;
    // "I" keys never meet the "S" keys of AddProfile, nor each other.
    Entry entry{QStringLiteral("I") + QString::number(++m_insertedKeys), newProfile()};
    if (m_items.isEmpty()) {
        m_items.append(entry);
        return 1;
    }
    // The list counts from 0, so with `after` and nInsert 2 the new entry becomes number 3, while
    // the answer stays 2. Without `after` it takes number 2 itself.
    m_items.insert(after ? nInsert : nInsert - 1, entry);
    return nInsert;
}

std::optional<int> SearchProfileList::DeleteProfile(int nIndex)
{
    if (Count() < 2 || nIndex < 1 || nIndex > Count())
        return std::nullopt;
    m_items.removeAt(nIndex - 1);
    // Count() is already the reduced number here: removing 3 of 3 gives min(3, 2) = 2, removing 1
    // of 3 gives 1.
    return qMin(nIndex, Count());
}

void SearchProfileList::SetEventAppend(const QString &strAppend)
{
    for (Entry &entry : m_items) {
        // An empty event type stays empty, so a plain location step does not gain one. The text
        // goes onto the current value, so a second call appends it again.
        if (!entry.profile.EventType().isEmpty())
            entry.profile.setEventType(entry.profile.EventType() + strAppend);
    }
}

QStringList SearchProfileList::FillCombo() const
{
    QStringList lines;
    lines.reserve(Count());
    for (const Entry &entry : m_items)
        lines.append(entry.profile.ListString());
    return lines;
}

Result<QStringList> SearchProfileList::FillAvailableList(int index, int nReservation)
{
    if (index < 1 || index > Count())
        return Outcome::refused(QStringLiteral("No step %1 in the search profile").arg(index));
    SearchProfile &profile = Item(index);
    // setRangeStart and setRangeEnd change only the list, so the period has to be copied into the
    // criterion before it is asked.
    profile.setSearchStart(m_rangeStart);
    profile.setSearchEnd(m_rangeEnd);
    return profile.FillAvailableList(nReservation);
}

SearchProfileList::Step SearchProfileList::FillForm(int nIndex)
{
    if (m_items.isEmpty()) {
        // InsertProfile needs a variable it can change. The insertion must come before qBound,
        // whose lower limit 1 may not exceed its upper limit Count().
        int first = 1;
        InsertProfile(first);
        nIndex = 1;
    }
    nIndex = qBound(1, nIndex, Count());
    const SearchProfile &profile = Item(nIndex);
    Step step;
    // The asset number alone decides the kind of step; event type and area are handed out only
    // when it is not above 0.
    if (profile.Asset() > 0) {
        step.singleLocation = true;
        const ReferenceLists &lists = m_lists ? *m_lists : ReferenceLists::instance();
        step.asset = lists.AssetNameFromId(profile.Asset());
    } else {
        step.spaceTypeArea = true;
        step.eventType = profile.EventType();
        step.area = profile.Area();
    }
    return step;
}

Outcome SearchProfileList::ReadForm(int nIndex, const Step &step)
{
    if (nIndex < 1 || nIndex > Count())
        return Outcome::done();
    SearchProfile &profile = Item(nIndex);
    // The space type flag is tested first and wins when both are set. With neither set the
    // criterion stays as it is and the answer is still Done.
    if (step.spaceTypeArea) {
        // Asset 0 is what makes FillForm show the step as space type and area again.
        profile.setAsset(0);
        profile.setArea(step.area);
        profile.setEventType(step.eventType);
    } else if (step.singleLocation) {
        QString name = step.asset;
        ReferenceLists &lists = m_lists ? *m_lists : ReferenceLists::instance();
        const int asset = lists.AssetIdFromName(name); // says so itself when it has no such name
        // No setter has run yet, so a refusal leaves the criterion untouched.
        if (asset <= 0)
            return Outcome::refused(QStringLiteral("Could not find asset with name ") + name);
        profile.setAsset(asset);
        profile.setArea(QString());
        profile.setEventType(QString());
    }
    return Outcome::done();
}

// The caller names the SearchProfile member to run, so exSearch and EquipSearch share the period
// hand-over and the stopping rule.
Result<int> SearchProfileList::firstOffered(Result<int> (SearchProfile::*search)(int), int nReservation)
{
    for (Entry &entry : m_items) {
        entry.profile.setSearchStart(m_rangeStart);
        entry.profile.setSearchEnd(m_rangeEnd);
        const Result<int> asset = (entry.profile.*search)(nReservation);
        // A failure ends the loop just as a hit does; going on could offer a later criterion's
        // asset although an earlier one was never judged. With the answers 0, 0 and 14 the third
        // criterion ends it with 14.
        if (!asset || *asset != 0)
            return asset;
    }
    return 0;
}

Result<int> SearchProfileList::exSearch(int nReservation)
{
    return firstOffered(&SearchProfile::exSearchResult, nReservation);
}

Result<int> SearchProfileList::EquipSearch(int nReservation)
{
    return firstOffered(&SearchProfile::EquipSearchResult, nReservation);
}

Outcome SearchProfileList::LoadSearch()
{
    Clear();
    if (m_profileName.isEmpty())
        return Outcome::done();
    if (m_personAsset > 0)
        AddProfile(m_personAsset, QString(), QString());
    const Result<DbRows> rows = m_db->query(QStringLiteral("SELECT AssetID, EventType, Area FROM SearchProfile "
                                                           "WHERE SearchProfile = :SearchProfile ORDER BY Priority"),
                                            {{QStringLiteral("SearchProfile"), m_profileName}});
    if (!rows)
        return rows.outcome();
    for (const DbRow &row : *rows) {
        // The number is narrowed to 16 bits, so 65535 becomes -1, which AddProfile refuses. Its
        // answer is not looked at: refused rows and duplicates are simply left out.
        AddProfile(int(qint16(row.integer(QStringLiteral("AssetID")))), row.text(QStringLiteral("EventType")),
                   row.text(QStringLiteral("Area")));
    }
    return Outcome::done();
}

Outcome SearchProfileList::Save()
{
    Transaction transaction(*m_db);
    if (!transaction.isActive())
        return transaction.begun();
    // The old rows go first, so steps removed or moved since the last save leave nothing behind.
    // Every return before commit() leaves this delete uncommitted.
    if (const Result<DbChange> cleared =
            m_db->execute(QStringLiteral("DELETE FROM SearchProfile WHERE SearchProfile = :SearchProfile"),
                          {{QStringLiteral("SearchProfile"), m_profileName}});
        !cleared) {
        return cleared.outcome();
    }
    int priority = 1;
    for (const Entry &entry : std::as_const(m_items)) {
        const SearchProfile &profile = entry.profile;
        // An asset number below 1 is no location; such a step is stored as an empty one.
        const QVariant asset = profile.Asset() > 0 ? QVariant(profile.Asset()) : QVariant(0);
        const QVariant eventType = profile.EventType().isEmpty() ? QVariant() : QVariant(profile.EventType());
        const QString area = profile.Area().isEmpty() ? QStringLiteral(".") : profile.Area();
        const Result<DbChange> inserted =
            m_db->execute(QStringLiteral("INSERT INTO SearchProfile (SearchProfile, Priority, AssetID, EventType, Area) "
                                         "VALUES (:SearchProfile, :Priority, :AssetID, :EventType, :Area)"),
                          {{QStringLiteral("SearchProfile"), m_profileName},
                           {QStringLiteral("Priority"), priority++},
                           {QStringLiteral("AssetID"), asset},
                           {QStringLiteral("EventType"), eventType},
                           {QStringLiteral("Area"), area}});
        if (!inserted)
            return inserted.outcome();
    }
    return transaction.commit();
}

Outcome SearchProfileList::ReadFromPerson(const QString &lastName, const QString &firstName)
{
    Clear();
    const Result<DbRows> rows =
        m_db->query(QStringLiteral("SELECT Asset, SearchProfile, EventType, Area, Area2, Area3 FROM Person "
                                   "WHERE LastName = :LastName AND FirstName = :FirstName"),
                    {{QStringLiteral("LastName"), lastName}, {QStringLiteral("FirstName"), firstName}});
    if (!rows)
        return rows.outcome();
    if (rows->isEmpty())
        return Outcome::done();
    // When several people share both names, only the first row counts.
    const DbRow &row = rows->first();
    const qint64 asset = row.integer(QStringLiteral("Asset"));
    m_personAsset = asset > 0 ? int(asset) : 0;

    const QString profile = row.text(QStringLiteral("SearchProfile"));
    const QString eventType = row.text(QStringLiteral("EventType"));
    // A named profile outranks the event type in the same row. LoadSearch takes the asset from
    // m_personAsset, which is why that is set above.
    if (!profile.isEmpty()) {
        m_profileName = profile;
        return LoadSearch();
    }
    if (!eventType.isEmpty()) {
        m_profileName = QStringLiteral("Areas");
        if (m_personAsset > 0)
            AddProfile(m_personAsset, QString(), QString());
        // Empty areas are skipped and AddProfile drops repeats: "North", an empty field and
        // "north" leave one criterion.
        for (const QString &field : {QStringLiteral("Area"), QStringLiteral("Area2"), QStringLiteral("Area3")}) {
            const QString area = row.text(field);
            if (!area.isEmpty())
                AddProfile(0, eventType, area);
        }
        return Outcome::done();
    }
    if (m_personAsset > 0)
        AddProfile(m_personAsset, QString(), QString());
    return Outcome::done();
}
