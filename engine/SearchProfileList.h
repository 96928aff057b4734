#pragma once

#include "Database.h"
#include "SearchProfile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ReferenceLists;

// An ordered list of search criteria: the steps of one named search profile (table
// SearchProfile, ordered by Priority), or the criteria that describe one person's wishes.
// The order is the search order: the first criterion that offers an asset wins.
//
// Positions are 1-based. The list serves the step editor with plain data: FillForm gives
// the step to show, ReadForm takes the edited step back; the window fills its controls.
//
// Like its criteria the list owns no connection: it works on the database its caller
// gives and keeps open, and hands that database to every criterion it makes.
class SearchProfileList
{
public:
    // What the step editor shows of one step.
    struct Step
    {
        bool singleLocation = false; // "Single Location Search"
        bool spaceTypeArea = false;  // "Space Type - Area Search"
        QString asset;               // location name
        QString eventType;
        QString area;
    };

    explicit SearchProfileList(Database &db);

    // --- Choices of the calling program
    void setDbMainX(Database &db);
    Database &database() const { return *m_db; }
    void setReferenceLists(ReferenceLists *lists);
    // The telephone program's build, for the list and every criterion it holds or makes
    // (SearchProfile::setTelephoneBuild).
    void setTelephoneBuild(bool on);

    // --- The profile and the period every search of the list uses
    QString ProfileName() const { return m_profileName; }
    void setProfileName(const QString &value) { m_profileName = value; }
    QString Name() const { return m_profileName; }
    void setName(const QString &value) { m_profileName = value; }
    QDateTime RangeStart() const { return m_rangeStart; }
    void setRangeStart(const QDateTime &value) { m_rangeStart = value; }
    QDateTime RangeEnd() const { return m_rangeEnd; }
    void setRangeEnd(const QDateTime &value) { m_rangeEnd = value; }
    QDateTime SearchStart() const { return m_rangeStart; }
    void setSearchStart(const QDateTime &value) { m_rangeStart = value; }
    QDateTime SearchEnd() const { return m_rangeEnd; }
    void setSearchEnd(const QDateTime &value) { m_rangeEnd = value; }
    // The person's own asset that ReadFromPerson found (0: none); LoadSearch puts it first.
    int personAsset() const { return m_personAsset; }

    // --- The list
    int Count() const { return int(m_items.size()); }
    void Clear();
    // Criterion `index` (1-based); the index must lie in 1 to Count().
    SearchProfile &Item(int index);
    const SearchProfile &Item(int index) const;
    // Appends a criterion unless one with the same asset, event type and area (letter case
    // aside) was added this way before. False when it was a duplicate or the asset number is
    // below 0 (a name the asset list did not know), which no search may offer.
    bool AddProfile(int nAsset, const QString &strEvent, const QString &strArea);
    // Brings `nInsert` into 1 to Count() (the caller's variable too), inserts an empty
    // criterion before it, or after it with `after`, and returns `nInsert`; 1 on an empty list.
    int InsertProfile(int &nInsert, bool after = false);
    // Removes criterion `nIndex` when the list holds at least two, and returns the step to
    // show next: the same number, or the new last one when the last was removed. Nothing
    // when fewer than two are held or `nIndex` is not a position of the list.
    std::optional<int> DeleteProfile(int nIndex);
    // Appends `strAppend` to the event type of every criterion that has one.
    void SetEventAppend(const QString &strAppend);

    // --- For the windows
    // The ListString of each criterion, in order (the lines of the criteria combo box).
    QStringList FillCombo() const;
    // The names of the assets criterion `index` makes available for the list's period;
    // Refused when `index` is not a position of the list (the list box stays as it was).
    Result<QStringList> FillAvailableList(int index, int nReservation = -1);
    // Step `nIndex` for the editor, brought into 1 to Count() for this display only; an empty
    // list first gets one empty criterion.
    Step FillForm(int nIndex);
    // Stores the edited step into criterion `nIndex` (nothing when that is not a position).
    // A location name the asset list does not know is refused after the lookup's message,
    // and the criterion keeps what it held.
    Outcome ReadForm(int nIndex, const Step &step);

    // --- Searches over the list's period; `nReservation` is a reservation being changed.
    // The first asset any criterion offers, 0 when none; Failed when a search failed.
    Result<int> exSearch(int nReservation = -1);
    // As exSearch with the equipment search.
    Result<int> EquipSearch(int nReservation = -1);

    // --- Storage
    // Replaces the list by the person's own asset (when ReadFromPerson found one) and the
    // rows of profile ProfileName() in priority order; just empties it for an empty name.
    Outcome LoadSearch();
    // Replaces the rows of profile ProfileName() by the list, in one transaction: Priority 1,
    // 2, 3 ... in list order, AssetID only for a location, EventType only when not empty,
    // Area "." when empty. Failed (nothing changed) when the write failed.
    Outcome Save();
    // Replaces the list by the criteria of a person: the profile named in the person's row
    // after their own asset; else, with an event type, "Areas": their asset, then the event
    // type in each of their areas; else their asset alone. No such person: an empty list.
    Outcome ReadFromPerson(const QString &lastName, const QString &firstName);

private:
    struct Entry
    {
        QString key; // duplicate guard of AddProfile; inserted steps get one of their own
        SearchProfile profile;
    };
    SearchProfile newProfile() const;
    // The first asset the criteria offer through `search`, 0 when none.
    Result<int> firstOffered(Result<int> (SearchProfile::*search)(int), int nReservation);

    Database *m_db;
    ReferenceLists *m_lists = nullptr;
    QList<Entry> m_items;
    int m_insertedKeys = 0;
    QString m_profileName;
    QDateTime m_rangeStart;
    QDateTime m_rangeEnd;
    int m_personAsset = 0;
    bool m_telephone = false;
};
