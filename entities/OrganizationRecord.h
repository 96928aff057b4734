#pragma once

#include "Outcome.h"

#include <QString>
#include <QStringList>

class ChangedFields;
class Database;

// An organization's row as the organization pane of the administration window shows it:
// twelve text fields named by their controls, and the save that writes back only the
// changed ones. The row is found by the organization's name.
class OrganizationRecord
{
public:
    OrganizationRecord(Database &db, QString name);

    // Remembers every field of the row in `fields`. Refused with the message for the user
    // when the row is gone.
    Outcome load(ChangedFields &fields);
    // Writes the changed fields in one transaction, then remembers them. Refused (nothing
    // written) when the row is gone, or when another desk changed one of those fields since
    // the load: that field then holds the stored value, the others what the user typed.
    Outcome save(ChangedFields &fields);

    static QStringList fieldNames();
    // The caption that names the field `control` shows to the user; the control's name where
    // it shows none of the record's fields.
    static QString fieldCaption(const QString &control);

private:
    Database &m_db;
    QString m_name;
};
