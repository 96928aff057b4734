#pragma once

#include "Outcome.h"

#include <QString>

class Database;
class PersonInfo;

// Rename, delete and open of a person. A rename carries the new names through every table
// that names the person; a delete removes the person with their phones, profile notes and
// wait-list requests (reservations stay, naming the person). Each runs in one transaction
// after every question is answered.
class PersonEntity
{
public:
    explicit PersonEntity(Database &db) : m_db(db) {}

    // Renames the person. When either name is empty the rename dialog asks for both,
    // filled with the given or current names; clearing a box cancels (refused, no message).
    // Refused with a message (the reason) when the new last name holds ", "
    // (PersonInfo::checkLastName), when the new names belong to a person already (letter case
    // not counting) or when the person's row is gone. Done: the element holds the new names;
    // its letter tab stays until the next reload.
    Outcome Rename(PersonInfo &person, const QString &newLastName = QString(), const QString &newFirstName = QString());
    // Asks "Delete <last>, <first>" and, when the person has reservations ending after the
    // start of today, how many; Yes to both deletes, No is refused.
    Outcome Delete(const PersonInfo &person);
    // The person's detail window.
    void OpenForm(const PersonInfo &person);

private:
    Database &m_db;
};
