#pragma once

#include "Outcome.h"

#include <QFlags>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// Settings and data locations shared by dkmain and the programs built on its core.
//
// A setting is read first from DKR.INI in the Windows directory and only when that file
// does not hold the key from the per-user store of the application (see IniFile for where
// both live). The data directory and the database path are read once per run; everything
// else is read anew at each call, so the files may be edited while a program runs.
// None of these functions shows a message: failures come back to the caller.

// One entry of an INI file, created fresh for each use. The public variables are its state;
// the methods read or write the entry with the rules of the Windows profile calls.
class INIEntry
{
public:
    QString ProfileSection; // without brackets
    QString ProfileKey;
    QString ProfileValue; // what a write stores; reads leave it alone
    QString ProfileFile;  // a name without a folder lies in the Windows directory
    QString DefaultValue; // what a read gives when the file, section or key is missing

    // Reads from win.ini in the Windows directory; afterwards ProfileFile is "win.ini".
    QString ReadWinIni();
    // Reads from ProfileFile; an empty ProfileFile first becomes "<program name>.ini".
    // As the profile calls do, a value longer than 254 characters comes back cut to 254,
    // and a key present with an empty value reads as empty text, not as DefaultValue.
    QString ReadPrivate();
    // Write ProfileValue; Failed, with why, when the file cannot be written.
    Outcome WriteWinIni();
    Outcome WritePrivate();
    // Sets ProfileKey and ProfileValue and writes them with WritePrivate. The result is
    // handed back rather than dropped, so a caller can report a failed write.
    Outcome SetPrivate(const QString &key, const QString &value);

private:
    void defaultProfileFile();
};

// One setting that the core reads: application, section, key and default as text.
// A null default means that the reader computes it (the current directory, the program's
// directory).
//
// A setting that times or sizes work (a pause, a time-out, a count, or a size that a
// program sleeps on or allocates by) states the range it is held to, in its own unit, so
// that a mistyped value can neither hang a program nor exhaust its memory; a key whose
// min is not below its max is taken as it stands.
struct SettingKey
{
    const char *app;
    const char *section;
    const char *key;
    const char *def;
    double min = 0;
    double max = 0;

    constexpr bool bounded() const { return min < max; }
};

namespace SettingKeys {
inline constexpr SettingKey FilesDatabase{"DKR", "Files", "Database", nullptr};
inline constexpr SettingKey FilesHelp{"DKR", "Files", "Help", nullptr};
// Minutes after midnight of the daily log-off; above 1440 means none.
inline constexpr SettingKey ActionsLogoff{"DKR", "Actions", "Logoff", "16000"};
inline constexpr SettingKey DatabaseLogging{"DKR", "Database", "Logging", "0"};
inline constexpr SettingKey DatabaseComments{"DKR", "Database", "Comments", "0"};
// Days of past activity shown in the activity lists.
inline constexpr SettingKey DatabaseLookback{"DKR", "Database", "Lookback", "0", 0, 36600};
// The program properties dialog's options (the per-user store only).
inline constexpr SettingKey DatabasePartDays{"DKR", "Database", "PartDays", "0"};
inline constexpr SettingKey ExtendedDefaultStart{"DKR", "Extended", "Default Start", "0"};
inline constexpr SettingKey ExtendedDefaultEnd{"DKR", "Extended", "Default End", "24"};
inline constexpr SettingKey ExtendedShowCancelHistory{"DKR", "Extended", "ShowCancelHistory", "0"};
} // namespace SettingKeys

// A value in DKR.INI equal to this marker counts as absent.
inline constexpr char SettingMissingMarker[] = "ZZZZZZZZ";

// The setting (section, key) from DKR.INI, else from the per-user store of `app`, else `def`.
QString ReadSetting(const QString &app, const QString &section, const QString &key, const QString &def);
QString ReadSetting(const SettingKey &setting);
// The setting with `def` in place of its own default: for a key whose default the reader
// computes.
QString ReadSetting(const SettingKey &setting, const QString &def);

// The setting as a whole number: text that reads as a number (ReadsAsNumber, the locale's
// rule) rounded half to even, or "&H" hex or "&O" octal. Text that does not convert (empty
// text, "abc", a value outside 32 bits) gives *ok = false and returns `def`: the caller
// reports that as a type mismatch through its own error handling. A SettingKey's number is
// held to its range.
int ReadSettingInt(const QString &section, const QString &key, int def, const QString &app, bool *ok = nullptr);
int ReadSettingInt(const SettingKey &setting, bool *ok = nullptr);

// `value` of `setting` held to the setting's range. A value outside it is logged once per
// run (for each key and value) with the key and the value used instead, through the
// settings log. A setting without a range gives `value` back.
double HoldToRange(const SettingKey &setting, double value);
// Where those lines go: an unattended program's own log. Until one is set (and after a
// null one), Qt's warning channel.
void SetSettingsLog(std::function<void(const QString &)> log);

// A file a program reads settings from. Each program declares once, beside its start, the
// set it reads; its checks (CheckSettingsFiles, CheckSettingsAtStart) take that set.
enum class SettingsFile {
    DkrIni = 0x1,       // DKR.INI in the Windows directory
    DkrStore = 0x2,     // the per-user store of application DKR
    WinIni = 0x4,       // win.ini in the Windows directory: the language of the translations
    LocatorStore = 0x8, // the per-user store of application DKRLOCAT: the locator's own
};
Q_DECLARE_FLAGS(SettingsFiles, SettingsFile)
Q_DECLARE_OPERATORS_FOR_FLAGS(SettingsFiles)

// Whether the settings files in `files` can be read (a missing file reads as empty). Failed,
// naming the file and why, when one is refused (it cannot be opened, or is not the text it
// says it is). A read from a refused file gives what the other file or the default says, as
// if the file were empty, so a program checks the files it reads before it reads a setting:
// a program that runs unattended says so in its own log and does no work until they read.
Outcome CheckSettingsFiles(SettingsFiles files);

// The per-user store alone: the value of (app, section, key), or `def` when it has none.
QString GetSetting(const QString &app, const QString &section, const QString &key, const QString &def = QString());
// The per-user store alone: the setting's value, or `def` (not the setting's) when it has none.
QString GetSetting(const SettingKey &setting, const QString &def = QString());

// The values a window (or a program) saves into one settings file, written as one: the file
// read, edited and written once, under one turn of its writers' lock, with one flush. Another
// program that keeps the file locked is waited for once (see IniFile::setValue), not once a
// key, and its refusal, like that of any value (a line break, a character the file cannot
// hold), leaves the file as it was: nothing is written unless everything is. Every settings
// write goes through here, of one key or of many.
class SettingsWrite
{
public:
    // Into the per-user store of `app`.
    static SettingsWrite userStore(const QString &app);
    // Into DKR.INI in the Windows directory.
    static SettingsWrite dkrIni();
    // Into the settings file `fileName` as the profile calls name it: a name without a folder
    // lies in the Windows directory.
    static SettingsWrite profileFile(const QString &fileName);

    // Adds a key, in the order given; an unset (null) value stores an empty one, since only a
    // deliberate removal should lose a key. A SettingKey written to a per-user store belongs to
    // that store's application.
    SettingsWrite &set(const QString &section, const QString &key, const QString &value);
    SettingsWrite &set(const SettingKey &setting, const QString &value);

    // Done once every key is in the file. Failed, with why (the file named, and the key where
    // one value was refused), when the file cannot be written; a file another program keeps
    // locked past the wait is such a failure, which the user may retry.
    Outcome write() const;

private:
    enum class Place {
        UserStore,
        Profile,
    };
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };
    SettingsWrite(Place place, QString name) : m_place(place), m_name(std::move(name)) {}

    Place m_place;
    QString m_name; // the application, or the profile file's name
    QList<Entry> m_entries;
};

// One key written through SettingsWrite: the per-user store of `app`, or DKR.INI in the
// Windows directory. Failed, with why, when the file cannot be written.
Outcome SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value);
Outcome SaveSetting(const SettingKey &setting, const QString &value);
Outcome WriteDkrIni(const QString &section, const QString &key, const QString &value);
Outcome WriteDkrIni(const SettingKey &setting, const QString &value);

// The data directory (Files/Database, default the current directory at the first call),
// read once per run. '\' in the stored value is turned into '/'; a trailing separator is
// kept. An empty stored value is not kept, so the next call reads the setting again.
QString DataDirectory();
// The path of DKR.MDB in the data directory as it was first obtained; DKR.MDB is found
// without regard to case.
QString DatabasePath();
// The help directory (Files/Help, default the program file's directory), read at every call.
QString HelpDirectory();
// The path of `name` in the data directory, found without regard to case (the data
// directory joined with `name` as given when there is no such file).
QString DataFile(const QString &name);
// Joins a directory and a name with one '/' between them; '\' in either counts as a
// separator, and a trailing separator of `dir` is not doubled. An empty `dir` gives `name`.
QString JoinPath(const QString &dir, const QString &name);

// For tests only: forgets the data and database directories read so far, which a program
// keeps for its whole run.
void ResetSettingsCaches();
