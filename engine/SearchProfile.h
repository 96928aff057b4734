#pragma once

#include "Database.h"
#include "Outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class ReferenceLists;

// One criterion of a search profile: a particular asset, or any asset of a space (event)
// type in an area. For a period it answers which asset it offers (exSearchResult, and
// EquipSearchResult for equipment) and which assets it makes available (the list of a
// step); ListString is the line by which it is shown.
//
// Every search passes the period shrunk by one minute at each end, so a reservation that
// only touches the period does not count. An asset number below 1 (a name the asset list
// did not know) is never offered.
//
// The criterion owns no connection: its searches run on the database the caller gives
// (dkmain its main connection, ringdesk the connection of a call) and keeps open. Asset
// names come from the program's asset list (ReferenceLists::instance() unless another
// is given).
class SearchProfile
{
public:
    explicit SearchProfile(Database &db);

    // --- Choices of the calling program
    void setDbMainX(Database &db) { m_db = &db; }
    Database &database() const { return *m_db; }
    void setReferenceLists(ReferenceLists *lists) { m_lists = lists; }

    // --- The period searched (set by the caller before each search)
    QDateTime SearchStart() const { return m_searchStart; }
    void setSearchStart(const QDateTime &value) { m_searchStart = value; }
    QDateTime SearchEnd() const { return m_searchEnd; }
    void setSearchEnd(const QDateTime &value) { m_searchEnd = value; }

    // The telephone program's build: it keeps no asset list, so a criterion of one asset
    // is shown by its number. Its searches are the same.
    void setTelephoneBuild(bool on) { m_telephone = on; }
    bool telephoneBuild() const { return m_telephone; }

    // --- The criterion
    // The asset's name when the asset is above 0 (the asset list's not-found text when it
    // has none; "Asset Number " + the number in the telephone build), else "Any " + event
    // type + " in " + area.
    QString ListString() const;
    QString Area() const { return m_area; }
    void setArea(const QString &value) { m_area = value; }
    int Asset() const { return m_asset; }
    void setAsset(int value) { m_asset = value; }
    QString EventType() const { return m_eventType; }
    void setEventType(const QString &value) { m_eventType = value; }

    // --- Values held for callers; no search reads them
    void setLink(int value) { m_link = value; }
    int Link() const { return m_link; }
    QString Organization() const { return m_organization; }
    void setOrganization(const QString &value) { m_organization = value; }
    void setPermanent(bool value) { m_permanent = value; }
    bool Permanent() const { return m_permanent; }
    void setPerson(const QString &value) { m_person = value; }
    QString Person() const { return m_person; }
    void setReservationID(int value) { m_reservationId = value; }
    int ReservationID() const { return m_reservationId; }
    QString Name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }
    // Each takes a date-time, a date or a text that reads as one; anything else changes nothing.
    void setStart(const QVariant &value);
    QDateTime Start() const { return m_start; }
    void setFinish(const QVariant &value);
    QDateTime Finish() const { return m_finish; }

    // --- Searches. `nReservation` is a reservation being changed, which does not count as
    // occupying its own location (-1: none). Failed on a database failure or a period that
    // is not set.

    // The asset this criterion offers for the period, 0 when none.
    Result<int> exSearchResult(int nReservation = -1);
    // As exSearchResult, but an area criterion asks for free equipment.
    Result<int> EquipSearchResult(int nReservation = -1);
    // Every asset the criterion makes available, in the order of the availability query.
    // An area criterion also takes an empty area or event type here (any area, any type).
    Result<QList<int>> AvailableAssets(int nReservation = -1);
    // The names of AvailableAssets(), for the list box of a step.
    Result<QStringList> FillAvailableList(int nReservation = -1);

private:
    enum class Kind {
        Space,
        Equipment
    };
    Result<QVariantMap> window() const;
    // Runs saved query `name` with `params` (every parameter must be one the query has):
    // the first column of each row.
    Result<QList<int>> runSaved(const QString &name, const QVariantMap &params);
    // Whether the asset has no reservation in the window apart from `nReservation`.
    Result<bool> isFree(int asset, int nReservation);
    // The rows of an availability query, with the asset of reservation `nReservation`
    // added in its place when that reservation is all that keeps it out.
    Result<QList<int>> available(const QString &query, Kind kind, int nReservation, bool firstOnly);
    // The asset of reservation `nReservation` when it fits the criterion, else 0.
    Result<int> ownAsset(Kind kind, int nReservation);
    Result<int> offered(Kind kind, int nReservation);
    QString assetName(int asset) const;

    Database *m_db;
    ReferenceLists *m_lists = nullptr;

    QDateTime m_searchStart;
    QDateTime m_searchEnd;
    QString m_name;
    int m_asset = 0;
    int m_reservationId = 0;
    QString m_organization;
    QString m_eventType;
    QString m_person;
    QDateTime m_start;
    QDateTime m_finish;
    int m_link = 0;
    bool m_permanent = false;
    QString m_area;
    bool m_telephone = false;
};
