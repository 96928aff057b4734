#pragma once

#include "Outcome.h"

#include <QPair>
#include <QString>
#include <QStringList>

class ChangedFields;
class Database;
class ReferenceLists;

// A person's row as the person pane of the administration window shows it: every field as
// the text of the control that shows it (fields named by the controls), and the save that
// writes back only the changed ones. The row is found by the names the window was opened
// with; the pane never writes the names themselves.
class PersonRecord
{
public:
    PersonRecord(Database &db, ReferenceLists &lists, QString lastName, QString firstName);

    // Remembers every field of the row in `fields`, the storage level excepted: its stored
    // text comes back in `storageLevel` for the level list to place (the list remembers its
    // own selection). Refused with the message for the user when the row is gone.
    Outcome load(ChangedFields &fields, QString *storageLevel);
    // Writes the changed fields in one transaction, then remembers them. Refused with the
    // message for the user when the row is gone (nothing written, nothing remembered), or
    // when another desk changed one of those fields since the load: nothing is written, the
    // fields it changed hold the stored values (the storage level's stored text comes back in
    // `storedLevel` for the level list to place) and the others what the user typed.
    Outcome save(ChangedFields &fields, QString *storedLevel = nullptr);

    // The assistant's names from the pick list's "Last, First": split at the first ", ";
    // a person without a first name is the whole text as last name and an empty first name.
    static QPair<QString, QString> splitAssistant(const QString &caption);

    // The fields by control name, as the pane names its controls.
    static QStringList fieldNames();
    // The caption that names the field `control` shows to the user; the control's name where
    // it shows none of the record's fields.
    static QString fieldCaption(const QString &control);

private:
    Database &m_db;
    ReferenceLists &m_lists;
    QString m_last;
    QString m_first;
};
