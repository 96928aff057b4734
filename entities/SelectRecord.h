#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>

class Database;
class ReferenceLists;

// What the administration window needs of one person, location or organization beside its
// record pages: that the record exists, its name as stored, its main fields as caption and
// value, and a person's defaults for a new reservation; read in one go so the window holds
// no open query.
class SelectRecord
{
public:
    struct Field
    {
        QString caption;
        QString value;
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

    // Reads the record. Refused, saying so, when the record does not exist; Failed with the
    // database's error when the read failed.
    Outcome load(Database &db, const ReferenceLists &lists, const Key &key);

    // What the user is told when the record of kind `selectType` is no longer there as a
    // window loads it (in the user's language): each kind has its own message.
    static QString goneOnLoad(int selectType);

    bool found() const { return m_found; }
    // The record's name as stored: a location's full name, which the list may show cut.
    QString name() const { return m_name; }
    const QList<Field> &fields() const { return m_fields; }
    // A person's defaults for a new reservation: empty for a location or organization.
    QString searchProfile() const { return m_searchProfile; }
    QString eventType() const { return m_eventType; }
    QString organization() const { return m_organization; }
    QString firstArea() const { return m_firstArea; }

private:
    bool m_found = false;
    QString m_name;
    QList<Field> m_fields;
    QString m_searchProfile;
    QString m_eventType;
    QString m_organization;
    QString m_firstArea;
};
