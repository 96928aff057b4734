#pragma once

#include <QString>
#include <QVariant>

// An asset (location, conference room, other bookable thing) of the asset list: number,
// short name (first 15 characters, trimmed), description, location flag and map position.
// Its position in the asset list is its number.
class AssetInfo
{
public:
    static constexpr int NameLength = 15;
    static constexpr int DescriptionLength = 255;
    // Numbers below this are conference and other shared rooms.
    static constexpr int SharedRoomLimit = 256;

    // The stand-in for an asset number that has no row: "Missing n", "Missing Asset n".
    static AssetInfo placeholder(int number);

    void setNAsset(int value) { m_asset = value; }
    int nAsset() const { return m_asset; }
    // Cut to 15 characters, then trimmed.
    void setStrName(const QString &value);
    // Stored as given (a rename keeps what the database now holds).
    void setNameDirect(const QString &value) { m_name = value; }
    QString strName() const { return m_name; }
    QString Name() const { return m_name; }
    // Cut to 255 characters, then trimmed.
    void setDescription(const QString &value);
    QString Description() const { return m_description; }
    // True when the value converts to true; a null value gives false.
    void setNLocation(const QVariant &value);
    bool nLocation() const { return m_location; }
    // Map level and position are never negative: a negative value is stored without sign.
    void setLocationLevel(int value);
    int LocationLevel() const { return m_level; }
    void setLocationX(int value);
    int LocationX() const { return m_x; }
    void setLocationY(int value);
    int LocationY() const { return m_y; }

    // The list icon: a non-location 4 when its description holds "Guest Extension" (exact
    // case), else 3; a location 2 when numbered below 256, else 1.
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
