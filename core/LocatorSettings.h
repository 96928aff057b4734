#pragma once

#include "Outcome.h"
#include "Settings.h"

#include <QString>

// The locator's own settings: the per-user store of application DKRLOCAT, read and written
// there directly (DKR.INI is never consulted for them). Each key is declared once with the
// default used where it is read.
// They lie in the core because the administration window keeps the floor levels of the
// same store.
namespace LocatorKeys {
inline constexpr char App[] = "DKRLOCAT";

inline constexpr SettingKey SuspendBefore{App, "Database", "SuspendBefore", "5"};
inline constexpr SettingKey SuspendAfter{App, "Database", "SuspendAfter", "20"};
inline constexpr SettingKey Minutes{App, "Database", "Minutes", "60"};

inline constexpr SettingKey EnabledPrint{App, "Enabled", "Print", "0"};
inline constexpr SettingKey EnabledReserve{App, "Enabled", "Reserve", "0"};
inline constexpr SettingKey EnabledHelp{App, "Enabled", "Help", "0"};
inline constexpr SettingKey HelpFile{App, "Enabled", "HelpFile", nullptr};
inline constexpr SettingKey WholeDaysOnly{App, "Enabled", "WholeDaysOnly", "0"};

inline constexpr SettingKey BigButton{App, "Display", "BigButton", "0"};
inline constexpr SettingKey MaxReserveDays{App, "Display", "MaxReserveDays", "5"};

inline constexpr SettingKey PhoneFile{App, "Connections", "PhoneFile", "Phones"};
inline constexpr SettingKey PhLastNameField{App, "Connections", "PhLastNameField", "LastName"};
inline constexpr SettingKey PhFirstNameField{App, "Connections", "PhFirstNameField", "FirstName"};
inline constexpr SettingKey PersonFile{App, "Connections", "PersonFile", ""};
inline constexpr SettingKey LastNameField{App, "Connections", "LastNameField", "LastName"};
inline constexpr SettingKey FirstNameField{App, "Connections", "FirstNameField", "FirstName"};

inline constexpr SettingKey NotifyMinimize{App, "Notify", "Minimize", "0"};
inline constexpr SettingKey NotifyIdle{App, "Notify", "Idle", nullptr};
inline constexpr SettingKey NotifyExpand{App, "Notify", "Expand", "0"};
inline constexpr SettingKey NotifyFile{App, "Notify", "File", ""};
inline constexpr SettingKey NotifySection{App, "Notify", "Section", ""};
inline constexpr SettingKey NotifySetting{App, "Notify", "Setting", ""};

inline constexpr SettingKey LocLevel{App, "Location", "LocLevel", "0"};
inline constexpr SettingKey LocX{App, "Location", "LocX", "0"};
inline constexpr SettingKey LocY{App, "Location", "LocY", "0"};
inline constexpr SettingKey DefX{App, "Location", "DefX", "0"};
inline constexpr SettingKey DefY{App, "Location", "DefY", "0"};

// The floors the kiosk loads a picture and a list for, each.
inline constexpr SettingKey NumLevels{App, "Levels", "NumLevels", "0", 0, 99};

// Keys that come one per floor or per hour: the key is the prefix followed by the number.
struct Numbered
{
    const char *section;
    const char *prefix;
    const char *def;

    QString key(int n) const { return QLatin1String(prefix) + QString::number(n); }
};

// The picture of each floor; none by default.
inline constexpr Numbered Level{"Levels", "Level", nullptr};
// Whether self-reservation is allowed in each hour (0 to 23) of a weekday or of the
// weekend; allowed by default.
inline constexpr Numbered WeekdayHour{"Database", "WeekdayHour", "1"};
inline constexpr Numbered WeekendHour{"Database", "WeekendHour", "1"};
} // namespace LocatorKeys

// Reading and writing the locator's keys.
class LocatorSettings
{
public:
    // The stored text, or the key's default.
    static QString text(const SettingKey &key);
    // The stored value as a whole number (rounded half to even); a value that is not a
    // number, or none, gives the key's default: a hand-edited store never stops the kiosk.
    // A key with a range is held to it.
    static int number(const SettingKey &key);
    static bool flag(const SettingKey &key) { return number(key) != 0; }
    // The stored text of key `n` of the family, or `def` when there is none.
    static QString text(const LocatorKeys::Numbered &key, int n, const QString &def);

    // Several of the locator's keys written as one (SettingsWrite): a window's values cost one
    // wait for a store another program keeps locked, and are all written or none.
    class Writes
    {
    public:
        Writes &set(const SettingKey &key, const QString &value);
        Writes &set(const SettingKey &key, int value) { return set(key, QString::number(value)); }
        Writes &set(const LocatorKeys::Numbered &key, int n, const QString &value);
        Writes &setHourAllowed(bool weekend, int hour, bool allowed);
        Writes &setLevelPicture(int level, const QString &path);
        Outcome write() const { return m_write.write(); }

    private:
        SettingsWrite m_write = SettingsWrite::userStore(QLatin1String(LocatorKeys::App));
    };

    // One key, written as Writes writes several.
    static Outcome write(const SettingKey &key, const QString &value);
    static Outcome write(const SettingKey &key, int value) { return write(key, QString::number(value)); }

    // Self-reservation allowed in hour `hour` (0 to 23) of a weekday or of the weekend
    // (LocatorKeys::WeekdayHour, WeekendHour); a value that is not a number counts as the
    // default.
    static bool hourAllowed(bool weekend, int hour);
    static Outcome setHourAllowed(bool weekend, int hour, bool allowed);
    // The picture path of level i (LocatorKeys::Level; default none).
    static QString levelPicture(int level);
    // The picture path of level i as the level lists show it: "Level <i> Not Defined" when
    // it has none.
    static QString levelEntry(int level);
    static Outcome setLevelPicture(int level, const QString &path);
    // The help file: Enabled/HelpFile, by default DKR's own Files/Help of the per-user
    // store, whose default is DKR.HLP beside the program.
    static QString helpFile();
};
