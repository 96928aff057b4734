#pragma once

#include "Outcome.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Database;
class ReferenceLists;

// One row of an administration window's activity list: its seven column texts (the first
// "ID:" and the record's key) and its icon number, which tells the kind of row.
struct ActivityRow
{
    QStringList columns;
    int icon = 0;
};

// The activity of one person, location or organization as its administration window lists
// it: reservations and wait-list entries from the first listed day on, the work requests
// of that time, and, where the site wants it, the history of cancelled reservations. Each
// fill reads everything afresh and holds no query open; asset names and location flags
// come from the reference lists.
class ActivityList
{
public:
    // Icon numbers, by kind of row.
    enum Icon : int {
        PermanentOffice = 1,
        Office = 2,
        ConferenceRoom = 3,
        GuestExtension = 4,
        LinkedAttendee = 5,
        StartedOffset = 5, // a started reservation's icon is the not-started one plus this
        WorkOrderOpen = 21,
        WorkOrderOverdue = 25,
        WaitList = 26,
        WaitListStarted = 27,
        EquipmentStarted = 28,
        Equipment = 29,
        WorkOrderCompleted = 30,
        Cancellation = 31,
    };
    static constexpr int IconCount = 31;

    // The kind of row an icon marks, as the reservation commands name their targets: 1
    // reservation, 2 wait-list entry, 3 work order, 0 none of these (a cancellation row).
    static int rowKind(int icon);

    struct Request
    {
        int selectType = 0;  // the record's ListKind: a letter tab, Locations or Organizations
        QString name;        // last name, location name or organization name
        QString firstName;   // a person's first name
        int assetNumber = 0; // a location's number
        QDateTime now;
        int lookbackDays = 0;       // either sign reaches back the same number of days
        bool cancelHistory = false; // add the cancelled reservations
    };

    // The first listed day: today minus the look-back days, whatever their sign.
    static QDate firstDay(const QDate &today, int lookbackDays);
    // The key a row's first column carries: the whole number from its fourth character on.
    static qint32 keyOfRow(const QString &firstColumn);

    // Reads the rows. Refused with "Invalid Search Criteria Number" (translated) for a
    // select type that names no kind of record, Failed with the database's error when a read
    // failed; the rows read before the failure stay.
    Outcome fill(Database &db, const ReferenceLists &lists, const Request &request);
    const QList<ActivityRow> &rows() const { return m_rows; }

    // The period words, translated at their first use and kept for the program run.
    struct Words
    {
        QString through;
        QString until;
        QString completed;
        QString cancelled;
    };
    static const Words &words();

private:
    struct AssetFacts
    {
        QString name;
        bool equipment = false;
    };
    AssetFacts asset(const ReferenceLists &lists, int number);

    Outcome addReservations(Database &db, const ReferenceLists &lists, const QString &where,
                            const QVariantMap &params, const QDateTime &now);
    Outcome addWaitList(Database &db, const ReferenceLists &lists, const QString &where, const QVariantMap &params,
                        const QDateTime &now);
    Outcome addWorkOrders(Database &db, const QString &where, const QVariantMap &params, const QDateTime &now);
    Outcome addCancellations(Database &db, const ReferenceLists &lists, const QString &where,
                             const QVariantMap &params);

    QList<ActivityRow> m_rows;
    QHash<int, AssetFacts> m_assets;
};
