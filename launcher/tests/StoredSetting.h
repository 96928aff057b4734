#pragma once

#include "Settings.h"

#include <QString>

// The text stored for (section, key) in one settings file, "<absent>" when it holds none:
// what a write put into DKR.INI or the per-user store, apart from what a read would fall back to.
inline QString StoredSetting(const QString &path, const QString &section, const QString &key)
{
    INIEntry entry;
    entry.ProfileFile = path;
    entry.ProfileSection = section;
    entry.ProfileKey = key;
    entry.DefaultValue = QStringLiteral("<absent>");
    return entry.ReadPrivate();
}

inline QString StoredSetting(const QString &path, const SettingKey &setting)
{
    return StoredSetting(path, QLatin1String(setting.section), QLatin1String(setting.key));
}
