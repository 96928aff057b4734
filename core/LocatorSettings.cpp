/*
 * Reads and writes the locator's settings, turning stored text into numbers, yes/no values and
 * paths with a fallback for each. Reads go straight to GetSetting with a default. Writes are
 * collected in a Writes object and reach the store when its write() is called; the static setters
 * build one for a single value.
 */
#include "LocatorSettings.h"

#include "Formats.h"

#include <QCoreApplication>

namespace {

const LocatorKeys::Numbered &hourKey(bool weekend)
{
    return weekend ? LocatorKeys::WeekendHour : LocatorKeys::WeekdayHour;
}

int toNumber(const QString &text, int def)
{
    // The range is tested before the conversion, since a double beyond int has no defined int
    // value. "2.5" gives 2, "3.5" gives 4, and "3000000000" gives the default.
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
    // A key declared without a default counts as 0. The default serves twice: as the text of a
    // missing value and as the number for an unreadable one.
    const int def = key.def ? QByteArray(key.def).toInt() : 0;
    return int(HoldToRange(key, toNumber(GetSetting(key, QString::number(def)), def)));
}

LocatorSettings::Writes &LocatorSettings::Writes::set(const SettingKey &key, const QString &value)
{
    m_write.set(key, value);
    return *this;
}

LocatorSettings::Writes &LocatorSettings::Writes::set(const LocatorKeys::Numbered &key, int n, const QString &value)
{
    // The number is appended to the prefix: hour 7 of a weekday is stored as "WeekdayHour7" in
    // section "Database".
    m_write.set(QLatin1String(key.section), key.key(n), value);
    return *this;
}

LocatorSettings::Writes &LocatorSettings::Writes::setHourAllowed(bool weekend, int hour, bool allowed)
{
    return set(hourKey(weekend), hour, allowed ? QStringLiteral("1") : QStringLiteral("0"));
}

LocatorSettings::Writes &LocatorSettings::Writes::setLevelPicture(int level, const QString &path)
{
    return set(LocatorKeys::Level, level, path);
}

Outcome LocatorSettings::write(const SettingKey &key, const QString &value)
{
    return Writes().set(key, value).write();
}

QString LocatorSettings::text(const LocatorKeys::Numbered &key, int n, const QString &def)
{
    return GetSetting(QLatin1String(LocatorKeys::App), QLatin1String(key.section), key.key(n), def);
}

bool LocatorSettings::hourAllowed(bool weekend, int hour)
{
    const LocatorKeys::Numbered &key = hourKey(weekend);
    const int def = QByteArray(key.def).toInt();
    // Whatever rounds to a nonzero number allows the hour; "abc" falls back to the default "1" and
    // allows it too.
    return toNumber(text(key, hour, QString::fromLatin1(key.def)), def) != 0;
}

Outcome LocatorSettings::setHourAllowed(bool weekend, int hour, bool allowed)
{
    return Writes().setHourAllowed(weekend, hour, allowed).write();
}

QString LocatorSettings::levelPicture(int level)
{
    return text(LocatorKeys::Level, level, QString());
}

QString LocatorSettings::levelEntry(int level)
{
    // Level 3 without a picture gives "Level 3 Not Defined", a text for display that must not be
    // opened as a path.
    return text(LocatorKeys::Level, level, QStringLiteral("Level %1 Not Defined").arg(level));
}

Outcome LocatorSettings::setLevelPicture(int level, const QString &path)
{
    return Writes().setLevelPicture(level, path).write();
}

QString LocatorSettings::helpFile()
{
    // Looked up first because it is the default for the locator's own key, which wins when it is
    // set.
    const QString dkrHelp = GetSetting(SettingKeys::FilesHelp,
                                       JoinPath(QCoreApplication::applicationDirPath(), QStringLiteral("DKR.HLP")));
    return GetSetting(LocatorKeys::HelpFile, dkrHelp);
}
