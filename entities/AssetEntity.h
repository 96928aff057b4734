#pragma once

#include "Outcome.h"

#include <QString>

#include <optional>

class AssetInfo;
class Database;

// Rename, delete and open of an asset. Every other table refers to an asset by number, so
// a rename changes Asset.Name only. A delete removes the asset's reservations with the rows
// linked to them (the blocks they placed on linked assets), and removes or clears every
// other row that names its number (AssetReferences), in one transaction: after it nothing
// names the number. Assets numbered below 256 are never deleted.
class AssetEntity
{
public:
    explicit AssetEntity(Database &db) : m_db(db) {}

    // Without a name, asks with an input box (the current name as default). Refused without
    // a message when the answer is empty or the current name unchanged; with a message (the
    // reason) when another asset has the name (letter case not counting) or the row is gone.
    // Done: `asset` holds the new name.
    Outcome Rename(AssetInfo &asset, std::optional<QString> newName = std::nullopt);
    // Refused when the number is below 256 or the user says No to either question.
    Outcome Delete(const AssetInfo &asset);
    void OpenForm(const AssetInfo &asset);

private:
    Database &m_db;
};
