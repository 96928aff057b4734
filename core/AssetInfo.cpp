/*
 * Fits raw column values to the rules of the asset list and picks each asset's icon. The setters
 * pass text and flags through the static fit functions, so other code can apply the same rules
 * without an AssetInfo.
 */
#include "AssetInfo.h"

#include "ListKind.h"

#include <cstdlib>

AssetInfo AssetInfo::placeholder(int number)
{
    // Number 7 gives "Missing 7" and "Missing Asset 7"; both texts are set directly, without
    // fitting, and the location flag stays false.
    AssetInfo asset;
    asset.m_asset = number;
    asset.m_name = QStringLiteral("Missing ") + QString::number(number);
    asset.m_description = QStringLiteral("Missing Asset ") + QString::number(number);
    return asset;
}

QString AssetInfo::fitName(const QString &value)
{
    return CutThenTrim(value, NameLength);
}

QString AssetInfo::fitDescription(const QString &value)
{
    return CutThenTrim(value, DescriptionLength);
}

bool AssetInfo::locationFlag(const QVariant &value)
{
    // An invalid or null value is false before any conversion is tried.
    return value.isValid() && !value.isNull() && value.toBool();
}

void AssetInfo::setName(const QString &value)
{
    m_name = fitName(value);
}

void AssetInfo::setDescription(const QString &value)
{
    m_description = fitDescription(value);
}

void AssetInfo::setNLocation(const QVariant &value)
{
    m_location = locationFlag(value);
}

void AssetInfo::setLocationLevel(int value)
{
    // The sign is dropped, not clamped to zero: -3 becomes 3.
    m_level = std::abs(value);
}

void AssetInfo::setLocationX(int value)
{
    m_x = std::abs(value);
}

void AssetInfo::setLocationY(int value)
{
    m_y = std::abs(value);
}

int AssetInfo::nListImage() const
{
    if (!m_location) {
        return m_description.contains(QStringLiteral("Guest Extension"), Qt::CaseSensitive) ? ListIcon::GuestExtension
                                                                                            : ListIcon::OtherAsset;
    }
    // The limit itself is excluded: location 255 is a SharedRoom, 256 a Location.
    return nAsset() < SharedRoomLimit ? ListIcon::SharedRoom : ListIcon::Location;
}
