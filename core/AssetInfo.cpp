#include "AssetInfo.h"

#include <cstdlib>

AssetInfo AssetInfo::placeholder(int number)
{
    AssetInfo asset;
    asset.m_asset = number;
    asset.m_name = QStringLiteral("Missing ") + QString::number(number);
    asset.m_description = QStringLiteral("Missing Asset ") + QString::number(number);
    return asset;
}

void AssetInfo::setStrName(const QString &value)
{
    m_name = value.left(NameLength).trimmed();
}

void AssetInfo::setDescription(const QString &value)
{
    m_description = value.left(DescriptionLength).trimmed();
}

void AssetInfo::setNLocation(const QVariant &value)
{
    m_location = value.isValid() && !value.isNull() && value.toBool();
}

void AssetInfo::setLocationLevel(int value)
{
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
    if (!m_location)
        return m_description.contains(QStringLiteral("Guest Extension"), Qt::CaseSensitive) ? 4 : 3;
    return nAsset() < SharedRoomLimit ? 2 : 1;
}
