#pragma once

#include <QString>
#include <QVariant>

class Database;

// One row of table Asset held in members, for a caller that edits a location's cost, map
// position and switch connection through an object: set nAsset, Refresh, change, Save.
// Save writes every member but the name (a rename goes through the asset list).
class AssetItem
{
public:
    explicit AssetItem(Database &db) : m_db(db) {}

    void setNAsset(int value) { m_asset = value; }
    int nAsset() const { return m_asset; }
    // Cut to 15 characters, then trimmed. Refresh stores the name as read.
    void setStrName(const QString &value);
    QString strName() const { return m_name; }
    QString Name() const { return m_name; }
    // Cut to 255 characters, then trimmed.
    void setDescription(const QString &value);
    QString Description() const { return m_description; }
    // True when the value converts to true; null gives false.
    void setNLocation(const QVariant &value);
    bool nLocation() const { return m_location; }
    // Stored without sign.
    void setNMaxOccupancy(int value);
    int nMaxOccupancy() const { return m_maxOccupancy; }
    bool nLimitArea() const { return m_limitArea; }

    // Reads the row of nAsset. A missing row shows "Error, Asset n could not be found.
    // Possibly deleted by another user" and gives false with the members unchanged; so does
    // a row with a null or out-of-range number where one is required (members unchanged).
    bool Refresh();
    // Writes the members to the row of nAsset (not Name, not AssetID); false with the same
    // message when the row is gone.
    bool Save();

    // Members the editor keeps to itself; open here for the editor's
    // window and for tests. Currency in ten-thousandths.
    qint64 CostBase = 0, CostHour = 0, CostDay = 0;
    int LocationLvl = 0, LocationX = 0, LocationY = 0;
    qint32 DefaultExtension = 0;
    QString PbxGateway, Jack, Port, SwitchFieldA, SwitchFieldB, SwitchFieldC, SwitchFieldD, SwitchFieldE,
        SwitchFieldF;

private:
    void notFound() const;

    Database &m_db;
    int m_asset = 0;
    QString m_name;
    QString m_description;
    bool m_location = false;
    int m_maxOccupancy = 0;
    bool m_limitArea = false;
};
