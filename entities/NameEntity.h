#pragma once

#include "Outcome.h"

#include <QString>

#include <optional>

class Database;

// Rename, delete and open of the records known by their name alone: areas, organizations,
// space (event) types, search profiles and storage locations. A rename carries the name
// through every table that holds it (history keeps the old name); a delete removes the
// record and clears or removes what names it. Each runs in one transaction after every
// question is answered.
class NameEntity
{
public:
    enum Kind {
        Area,
        Organization,
        EventType,
        SearchProfile,
        Storage
    };

    NameEntity(Kind kind, Database &db) : m_kind(kind), m_db(db) {}

    // Without a new name, asks with an input box (the current name as default); the answer
    // is trimmed and cut to 20 characters. Refused without a message when it is empty; with
    // the kind's message (the reason) when the name exists (letter case not counting) or the
    // record is gone. Done: `name` holds the new name.
    Outcome Rename(QString &name, std::optional<QString> newName = std::nullopt);
    // Asks first (and, for storage locations and search profiles named by persons, how
    // many persons lose it); Yes deletes, No is refused.
    Outcome Delete(const QString &name);
    // Area: the link editor on its locations; storage location: on its persons; space
    // type: its window; organization: its detail window; search profile: its step editor.
    void OpenForm(const QString &name);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
    Database &m_db;
};
