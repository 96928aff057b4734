#pragma once

#include "FieldText.h"

#include <QString>
#include <QVariant>

// An asset (location, conference room, other bookable thing) of the asset list: number,
// short name (first 15 characters, trimmed), description, location flag and map position.
// Its position in the asset list is its number.
//
// The list holds one of these for every asset number, and the lookups and the main list read
// only these columns, so it stays this lean. The whole row (costs, switch connection,
// occupancy) is edited through AssetItem, which reads and writes the table itself; the two
// share the rules of the columns they both hold (fitName, fitDescription, locationFlag).
class AssetInfo
{
public:
    static constexpr int NameLength = FieldWidth::AssetName;
    static constexpr int DescriptionLength = FieldWidth::Description;
    // Numbers below this are conference and other shared rooms.
    static constexpr int SharedRoomLimit = 256;

    // The stand-in for an asset number that has no row: "Missing n", "Missing Asset n".
    static AssetInfo placeholder(int number);

    void setNAsset(int value) { m_asset = value; }
    int nAsset() const { return m_asset; }
    // The column rules: a name cut to 15 characters, then trimmed; a description cut to 255,
    // then trimmed; the location flag true when the value converts to true (null: false).
    static QString fitName(const QString &value);
    static QString fitDescription(const QString &value);
    static bool locationFlag(const QVariant &value);

    // The short name, fitted by fitName.
    void setName(const QString &value);
    // Stored as given (a rename keeps what the database now holds).
    void setStoredName(const QString &value) { m_name = value; }
    QString Name() const { return m_name; }
    void setDescription(const QString &value);
    QString Description() const { return m_description; }
    void setNLocation(const QVariant &value);
    bool nLocation() const { return m_location; }
    // Map level and position are never negative: a negative value is stored without sign.
    void setLocationLevel(int value);
    int LocationLevel() const { return m_level; }
    void setLocationX(int value);
    int LocationX() const { return m_x; }
    void setLocationY(int value);
    int LocationY() const { return m_y; }

    // The list icon: a non-location GuestExtension when its description holds "Guest
    // Extension" (exact case), else OtherAsset; a location SharedRoom when numbered below 256,
    // else Location (ListIcon).
    int nListImage() const;

private:
    int m_asset = 0;
    QString m_name;
    QString m_description;
    bool m_location = false;
    int m_level = 0;
    int m_x = 0;
    int m_y = 0;
};
