#pragma once

#include "Outcome.h"

#include <QString>
#include <QStringList>

class ChangedFields;
class Database;

// A location's row of table Asset as the location pane of the administration window shows
// it: every field as the text of its control (fields named by the controls; amounts as
// AmountText gives them, to their last stored digit, the Location flag as "2" when set and
// "0" when not), and the save that
// writes back only the changed ones. The row is found by its asset number.
class AssetRecord
{
public:
    AssetRecord(Database &db, int assetNumber);

    // Remembers every field of the row in `fields`, the level excepted: its stored text comes
    // back in `level` for the level list to place. Refused with the message for the user when
    // the row is gone.
    Outcome load(ChangedFields &fields, QString *level);
    // Writes the changed fields in one transaction, then remembers them. A new default
    // extension that other locations also carry is warned about, once per location, before
    // it is stored. Refused (nothing written, nothing remembered) when the row is gone or a
    // numeric field holds a text its column cannot take; refused, nothing written, when
    // another desk changed one of those fields since the load: the fields it changed then hold
    // the stored values (the level's stored text comes back in `storedLevel` for the level
    // list to place), the others what the user typed.
    Outcome save(ChangedFields &fields, QString *storedLevel = nullptr);

    // The names of the other locations whose default extension is `extension`.
    Result<QStringList> extensionClashes(const QString &extension) const;

    static QStringList fieldNames();
    // The caption that names the field `control` shows to the user; the control's name where
    // it shows none of the record's fields.
    static QString fieldCaption(const QString &control);
    // The InterfaceID of every switch gateway, in table order: what the switch list offers.
    static Result<QStringList> switchInterfaces(Database &db);

private:
    Database &m_db;
    int m_asset;
};
