#pragma once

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
        qint32 id = 0;
        QString period;   // the period text of the reservation
        QString name;     // the event's name
        QString location; // the asset's name
        QString person;   // "Last, First"
    };

    // Which record: 1 to 26 a person (`name` the last name, `firstName` the first), 27 a
    // location (by `assetNumber` when it is above 0, else by name), 29 an organization.
    struct Key
    {
        int selectType = 0;
        QString name;
        QString firstName;
        int assetNumber = 0;

        // True when both name the same record (names compared without regard to case).
        bool sameRecord(const Key &other) const;
    };

    static bool isPerson(int selectType) { return selectType >= 1 && selectType <= 26; }

    // Reads the record and its activity. False when it does not exist (`found` false) or
    // cannot be read (`error()` says why).
    bool load(Database &db, const ReferenceLists &lists, const Key &key, int lookbackDays);

    bool found() const { return m_found; }
    // The record's name as stored: a location's full name, which the list may show cut.
    QString name() const { return m_name; }
    QString error() const { return m_error; }
    const QList<Field> &fields() const { return m_fields; }
    const QList<Activity> &activity() const { return m_activity; }

private:
    bool loadActivity(Database &db, const ReferenceLists &lists, const QString &where,
                      const QVariantMap &params, int lookbackDays);

    bool m_found = false;
    QString m_name;
    QString m_error;
    QList<Field> m_fields;
    QList<Activity> m_activity;
};
