#pragma once

#include "Outcome.h"

#include <QString>
#include <QVariant>

class Database;

// One row of table Asset held in members, for a caller that edits a location's cost, map
// position and switch connection through an object: set nAsset, Refresh, change, Save.
// Save writes every member but the name (a rename goes through the asset list).
//
// Not the asset list's element (AssetInfo): that one is held for every asset number and
// carries only what the lists and lookups read, with the map position stored without sign.
// This one holds the whole row as stored, for one asset at a time. The columns both hold
// are named alike and follow AssetInfo's rules (fitName, fitDescription, locationFlag).
class AssetItem
{
public:
    explicit AssetItem(Database &db) : m_db(db) {}

    void setNAsset(int value) { m_asset = value; }
    int nAsset() const { return m_asset; }
    // AssetInfo::fitName. Refresh stores the name as read.
    void setName(const QString &value);
    QString Name() const { return m_name; }
    // AssetInfo::fitDescription.
    void setDescription(const QString &value);
    QString Description() const { return m_description; }
    // AssetInfo::locationFlag.
    void setNLocation(const QVariant &value);
    bool nLocation() const { return m_location; }
    // Stored without sign.
    void setNMaxOccupancy(int value);
    int nMaxOccupancy() const { return m_maxOccupancy; }
    bool nLimitArea() const { return m_limitArea; }

    // Reads the row of nAsset. A missing row shows "Error, Asset n could not be found.
    // Possibly deleted by another user" and is refused with the members unchanged; so is a
    // row with a null or out-of-range number where one is required (members unchanged,
    // nothing shown). A failed read goes to the error box: Failed.
    Outcome Refresh();
    // Writes the members to the row of nAsset (not Name, not AssetID); refused with the same
    // message when the row is gone.
    Outcome Save();

    // Members the editor keeps to itself; open here for the editor's
    // window and for tests. Currency in ten-thousandths.
    qint64 CostBase = 0, CostHour = 0, CostDay = 0;
    int LocationLevel = 0, LocationX = 0, LocationY = 0; // column LocationLvl is the level
    qint32 DefaultExtension = 0;
    QString PbxGateway, Jack, Port, SwitchFieldA, SwitchFieldB, SwitchFieldC, SwitchFieldD, SwitchFieldE,
        SwitchFieldF;

private:
    Outcome notFound() const;

    Database &m_db;
    int m_asset = 0;
    QString m_name;
    QString m_description;
    bool m_location = false;
    int m_maxOccupancy = 0;
    bool m_limitArea = false;
};
