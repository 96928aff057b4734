#include "LocatorSettings.h"

#include "Formats.h"

#include <QCoreApplication>

namespace {

QString hourKey(bool weekend, int hour)
{
    return (weekend ? QStringLiteral("WeekendHour") : QStringLiteral("WeekdayHour")) + QString::number(hour);
}

int toNumber(const QString &text, int def)
{
    double value = 0;
    if (!ReadsAsNumber(text, &value) || value < -2147483648.0 || value > 2147483647.0)
        return def;
    return int(RoundHalfEven(value));
}

} // namespace

QString LocatorSettings::text(const SettingKey &key)
{
    return GetSetting(key, key.def ? QString::fromLatin1(key.def) : QString());
}

int LocatorSettings::number(const SettingKey &key)
{
    const int def = key.def ? QByteArray(key.def).toInt() : 0;
    return int(HoldToRange(key, toNumber(GetSetting(key, QString::number(def)), def)));
}

Outcome LocatorSettings::write(const SettingKey &key, const QString &value)
{
    return SaveSetting(key, value);
}

bool LocatorSettings::hourAllowed(bool weekend, int hour)
{
    const QString value = GetSetting(QLatin1String(LocatorKeys::App), QStringLiteral("Database"), hourKey(weekend, hour),
                                     QStringLiteral("1"));
    return toNumber(value, 1) != 0;
}

Outcome LocatorSettings::setHourAllowed(bool weekend, int hour, bool allowed)
{
    return SaveSetting(QLatin1String(LocatorKeys::App), QStringLiteral("Database"), hourKey(weekend, hour),
                       allowed ? QStringLiteral("1") : QStringLiteral("0"));
}

QString LocatorSettings::levelPicture(int level)
{
    return GetSetting(QLatin1String(LocatorKeys::App), QStringLiteral("Levels"), QStringLiteral("Level%1").arg(level));
}

Outcome LocatorSettings::setLevelPicture(int level, const QString &path)
{
    return SaveSetting(QLatin1String(LocatorKeys::App), QStringLiteral("Levels"), QStringLiteral("Level%1").arg(level), path);
}

QString LocatorSettings::helpFile()
{
    const QString dkrHelp = GetSetting(SettingKeys::FilesHelp,
                                       JoinPath(QCoreApplication::applicationDirPath(), QStringLiteral("DKR.HLP")));
    return GetSetting(LocatorKeys::HelpFile, dkrHelp);
}
