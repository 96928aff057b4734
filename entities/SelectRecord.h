#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>

class Database;
class ReferenceLists;

// What the detail window shows of one person, location or organization: the record's main
// fields as caption and value, and its activity (the reservations that end no earlier than
// the look-back days before today), read in one go so the window holds no open query.
class SelectRecord
{
public:
    struct Field
    {
        QString caption;
        QString value;
    };
    struct Activity
    {
        // What the row is: the target types of the reservation commands.
        enum Kind {
            ReservationRow = 1,
            WaitListRow = 2,
        };
        Kind kind = ReservationRow;
        qint32 id = 0;    // the reservation's ID or the wait-list entry's RequestID
        QString period;   // the period text of the reservation
        QString name;     // the event's name
        QString location; // the asset's name
        QString person;   // "Last, First"
    };

    // Which record, by list kind (ListKind): a person list (`name` the last name,
    // `firstName` the first), Locations (by `assetNumber` when it is above 0, else by name)
    // or Organizations. 0 names none.
    struct Key
    {
        int selectType = 0;
        QString name;
        QString firstName;
        int assetNumber = 0;

        // True when both name the same record (names compared without regard to case).
        bool sameRecord(const Key &other) const;
    };

    // Reads the record and its activity. Refused, saying so, when the record does not exist;
    // Failed with the database's error when a read failed. The fields stay when only the
    // activity could not be read (found() tells).
    Outcome load(Database &db, const ReferenceLists &lists, const Key &key, int lookbackDays);

    bool found() const { return m_found; }
    // The record's name as stored: a location's full name, which the list may show cut.
    QString name() const { return m_name; }
    const QList<Field> &fields() const { return m_fields; }
    const QList<Activity> &activity() const { return m_activity; }
    // A person's defaults for a new reservation: empty for a location or organization.
    QString searchProfile() const { return m_searchProfile; }
    QString eventType() const { return m_eventType; }
    QString organization() const { return m_organization; }
    QString firstArea() const { return m_firstArea; }

private:
    Outcome loadActivity(Database &db, const ReferenceLists &lists, const QString &where,
                         const QVariantMap &params, int lookbackDays);
    // The wait-list entries of the record that have not ended before the look-back days.
    Outcome loadWaitList(Database &db, const ReferenceLists &lists, const QString &where,
                         const QVariantMap &params, int lookbackDays);

    bool m_found = false;
    QString m_name;
    QList<Field> m_fields;
    QList<Activity> m_activity;
    QString m_searchProfile;
    QString m_eventType;
    QString m_organization;
    QString m_firstArea;
};
