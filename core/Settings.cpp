#include "Settings.h"

#include "Formats.h"
#include "IniFile.h"
#include "LocatorSettings.h"
#include "ProcessLived.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QMutexLocker>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString WinIniName = QStringLiteral("win.ini");
const QString DkrIniName = QStringLiteral("DKR.INI");

// The two locations a program keeps for its whole run: a change of Files/Database takes
// effect at the next start.
struct LocationCache
{
    QMutex mutex;
    QString dataDirectory;
    QString databaseDirectory;
};

LocationCache &locationCache()
{
    static const ProcessLived<LocationCache> cache;
    return *cache;
}

// Fills `slot` from `read` when it is empty; an empty result leaves it empty, so the next
// call reads again. The read runs outside the lock because it may fill another slot.
QString cached(QString LocationCache::*slot, const std::function<QString()> &read)
{
    LocationCache &cache = locationCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (!(cache.*slot).isEmpty())
            return cache.*slot;
    }
    const QString value = read();
    QMutexLocker lock(&cache.mutex);
    if ((cache.*slot).isEmpty())
        cache.*slot = value;
    return (cache.*slot).isEmpty() ? value : cache.*slot;
}

QString withSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString programFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void logOnce(const QString &line);

// The file as it now reads, read from disk only when it changed (IniFile::current). An
// unreadable file counts as a missing one, as it did for the profile calls, but it does not
// go unnoticed: the settings log says so, once.
std::shared_ptr<const IniFile> readable(const QString &path)
{
    std::shared_ptr<const IniFile> file = IniFile::current(path);
    if (!file->status())
        logOnce(file->status().reason());
    return file;
}

QString readEntry(const QString &path, const INIEntry &entry)
{
    const QString value = readable(path)->profileString(entry.ProfileSection, entry.ProfileKey, entry.DefaultValue);
    return value.isNull() ? QString(QLatin1String("")) : value;
}

// An unset value stores an empty one: only a deliberate removal should lose a key.
QString storedValue(const QString &value)
{
    return value.isNull() ? QString(QLatin1String("")) : value;
}

// Text as a whole number, the way the runtime converted text to a Long: anything that reads
// as a number (rounded half to even), and "&H" hex and "&O" octal. Values outside 32 bits
// do not convert.
bool toLong(const QString &text, int *result)
{
    const QString s = text.trimmed();
    if (s.size() > 2 && s.at(0) == QLatin1Char('&')) {
        const QChar radixChar = s.at(1).toUpper();
        const int base = radixChar == QLatin1Char('H') ? 16 : radixChar == QLatin1Char('O') ? 8
                                                                                            : 0;
        if (base == 0)
            return false;
        bool ok = false;
        const qulonglong v = s.mid(2).toULongLong(&ok, base);
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        // Eight hex digits are a 32-bit pattern: &HFFFFFFFF is -1.
        *result = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    double number = 0;
    if (!ReadsAsNumber(s, &number))
        return false;
    if (number < std::numeric_limits<int>::min() - 0.5 || number > std::numeric_limits<int>::max() + 0.5)
        return false;
    const qint64 rounded = RoundHalfEven(number);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return false;
    *result = static_cast<int>(rounded);
    return true;
}

// The setting (section, key) as the reading `dkrIni` of DKR.INI holds it, else as the store of
// `app` does (whose reading is left in *store), else `def`.
QString settingIn(const IniFile &dkrIni, const QString &app, const QString &section, const QString &key,
                  const QString &def, std::shared_ptr<const IniFile> *store)
{
    const QString marker = QLatin1String(SettingMissingMarker);
    const QString value = dkrIni.profileString(section, key, marker);
    if (value.isNull())
        return QString(QLatin1String(""));
    if (value != marker)
        return value;
    *store = readable(IniFile::userStoreLocation(app));
    return (*store)->value(section, key, def);
}

int settingIntDefault(const SettingKey &setting)
{
    return setting.def ? QByteArray(setting.def).toInt() : 0;
}

// What the last read of a declared setting found, and in which readings of its files: DKR.INI's
// and, where DKR.INI does not hold the key, the store's. IniFile::current hands back the same
// reading only while its file stands unchanged, so the same readings hold the same value: the
// setting is still read anew at every call, its files asked whether they changed, but its key
// is looked for, and its value converted, only when one did.
struct KeptSetting
{
    const char *app = nullptr;
    const char *section = nullptr;
    const char *key = nullptr;
    QString def;
    // Weak, so that a reading the files' cache let go is freed; compared by owner, which no
    // later reading shares.
    std::weak_ptr<const IniFile> dkrIni;
    std::weak_ptr<const IniFile> store;
    bool fromStore = false;
    QString value;
    // The value as ReadSettingInt gives it, where it was asked for.
    bool numbered = false;
    int number = 0;
    bool converted = false;
};

struct KeptSettings
{
    // The programs read a few dozen declared settings; the bound keeps the list short.
    static constexpr std::size_t MaxSettings = 64;
    QMutex mutex;
    std::vector<KeptSetting> settings;
};

KeptSettings &keptSettings()
{
    static const ProcessLived<KeptSettings> instance;
    return *instance;
}

bool sameText(const char *a, const char *b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

bool sameReading(const std::weak_ptr<const IniFile> &kept, const std::shared_ptr<const IniFile> &now)
{
    return !kept.owner_before(now) && !now.owner_before(kept);
}

// The declared setting with `def` as its default, as ReadSetting reads it, and, where `numbered`,
// as ReadSettingInt converts it and holds it to its range.
KeptSetting readDeclared(const SettingKey &setting, const QString &def, bool numbered)
{
    const std::shared_ptr<const IniFile> dkrIni = readable(IniFile::profileLocation(DkrIniName));
    KeptSettings &kept = keptSettings();
    const auto isThis = [&](const KeptSetting &k) {
        return sameText(k.key, setting.key) && sameText(k.section, setting.section) && sameText(k.app, setting.app)
               && k.def == def;
    };
    std::optional<KeptSetting> last;
    {
        QMutexLocker lock(&kept.mutex);
        const auto found = std::find_if(kept.settings.begin(), kept.settings.end(), isThis);
        if (found != kept.settings.end() && sameReading(found->dkrIni, dkrIni) && (found->numbered || !numbered))
            last = *found;
    }
    // The store is asked for outside the lock: a refused file is told to the settings log,
    // which may read a setting itself.
    if (last
        && (!last->fromStore
            || sameReading(last->store, readable(IniFile::userStoreLocation(QLatin1String(setting.app)))))) {
        return *last;
    }

    KeptSetting read;
    read.app = setting.app;
    read.section = setting.section;
    read.key = setting.key;
    read.def = def;
    read.dkrIni = dkrIni;
    std::shared_ptr<const IniFile> store;
    read.value = settingIn(*dkrIni, QLatin1String(setting.app), QLatin1String(setting.section),
                           QLatin1String(setting.key), def, &store);
    read.store = store;
    read.fromStore = bool(store);
    if (numbered) {
        const int fallback = settingIntDefault(setting);
        int value = fallback;
        read.numbered = true;
        read.converted = toLong(read.value, &value);
        read.number = int(HoldToRange(setting, read.converted ? value : fallback));
    }
    QMutexLocker lock(&kept.mutex);
    const auto found = std::find_if(kept.settings.begin(), kept.settings.end(), isThis);
    if (found != kept.settings.end()) {
        *found = read;
    } else {
        if (kept.settings.size() >= KeptSettings::MaxSettings)
            kept.settings.clear();
        kept.settings.push_back(read);
    }
    return read;
}

} // namespace

void INIEntry::defaultProfileFile()
{
    if (ProfileFile.isEmpty())
        ProfileFile = QFileInfo(programFilePath()).completeBaseName() + QLatin1String(".ini");
}

QString INIEntry::ReadWinIni()
{
    const QString value = readEntry(IniFile::profileLocation(WinIniName), *this);
    ProfileFile = WinIniName;
    return value;
}

QString INIEntry::ReadPrivate()
{
    defaultProfileFile();
    return readEntry(IniFile::profileLocation(ProfileFile), *this);
}

Outcome INIEntry::WriteWinIni()
{
    const Outcome result = SettingsWrite::profileFile(WinIniName).set(ProfileSection, ProfileKey, ProfileValue).write();
    ProfileFile = WinIniName;
    return result;
}

Outcome INIEntry::WritePrivate()
{
    defaultProfileFile();
    return SettingsWrite::profileFile(ProfileFile).set(ProfileSection, ProfileKey, ProfileValue).write();
}

Outcome INIEntry::SetPrivate(const QString &key, const QString &value)
{
    ProfileKey = key;
    ProfileValue = value;
    return WritePrivate();
}

QString ReadSetting(const QString &app, const QString &section, const QString &key, const QString &def)
{
    std::shared_ptr<const IniFile> store;
    return settingIn(*readable(IniFile::profileLocation(DkrIniName)), app, section, key, def, &store);
}

QString ReadSetting(const SettingKey &setting)
{
    return ReadSetting(setting, QLatin1String(setting.def ? setting.def : ""));
}

QString ReadSetting(const SettingKey &setting, const QString &def)
{
    return readDeclared(setting, def, false).value;
}

int ReadSettingInt(const QString &section, const QString &key, int def, const QString &app, bool *ok)
{
    int value = def;
    const bool converted = toLong(ReadSetting(app, section, key, QString::number(def)), &value);
    if (ok)
        *ok = converted;
    return converted ? value : def;
}

int ReadSettingInt(const SettingKey &setting, bool *ok)
{
    const KeptSetting read = readDeclared(setting, QString::number(settingIntDefault(setting)), true);
    if (ok)
        *ok = read.converted;
    return read.number;
}

namespace {
struct SettingsLog
{
    QMutex mutex;
    std::function<void(const QString &)> log;
    QSet<QString> logged;
};

SettingsLog &settingsLog()
{
    static const ProcessLived<SettingsLog> instance;
    return *instance;
}
} // namespace

namespace {
// Says `line` in the settings log, once per run.
void logOnce(const QString &line)
{
    SettingsLog &s = settingsLog();
    std::function<void(const QString &)> log;
    {
        QMutexLocker lock(&s.mutex);
        if (s.logged.contains(line))
            return;
        s.logged.insert(line);
        log = s.log;
    }
    if (log)
        log(line);
    else
        qWarning().noquote() << line;
}
} // namespace

void SetSettingsLog(std::function<void(const QString &)> log)
{
    SettingsLog &s = settingsLog();
    QMutexLocker lock(&s.mutex);
    s.log = std::move(log);
}

double HoldToRange(const SettingKey &setting, double value)
{
    if (!setting.bounded() || (value >= setting.min && value <= setting.max))
        return value;
    // A value that is no number at all (NaN) is held to the low end.
    const double used = value > setting.max ? setting.max : setting.min;
    const QString line = QStringLiteral("Setting %1/%2=%3 is outside %4 to %5; %6 is used")
                             .arg(QLatin1String(setting.section), QLatin1String(setting.key), QString::number(value, 'g', 15),
                                  QString::number(setting.min, 'g', 15), QString::number(setting.max, 'g', 15),
                                  QString::number(used, 'g', 15));
    logOnce(line);
    return used;
}

Outcome CheckSettingsFiles(SettingsFiles files)
{
    // In the order a setting is looked for: DKR.INI before the per-user stores.
    const std::pair<SettingsFile, QString> paths[] = {
        {SettingsFile::DkrIni, IniFile::profileLocation(DkrIniName)},
        {SettingsFile::WinIni, IniFile::profileLocation(WinIniName)},
        {SettingsFile::DkrStore, IniFile::userStoreLocation(QStringLiteral("DKR"))},
        {SettingsFile::LocatorStore, IniFile::userStoreLocation(QLatin1String(LocatorKeys::App))},
    };
    for (const auto &[file, path] : paths) {
        if (!files.testFlag(file))
            continue;
        if (const Outcome refused = IniFile::current(path)->status(); !refused)
            return Outcome::failed(refused.reason(), 75);
    }
    return Outcome::done();
}

QString GetSetting(const QString &app, const QString &section, const QString &key, const QString &def)
{
    return readable(IniFile::userStoreLocation(app))->value(section, key, def);
}

QString GetSetting(const SettingKey &setting, const QString &def)
{
    return GetSetting(QLatin1String(setting.app), QLatin1String(setting.section), QLatin1String(setting.key), def);
}

SettingsWrite SettingsWrite::userStore(const QString &app)
{
    return SettingsWrite(Place::UserStore, app);
}

SettingsWrite SettingsWrite::dkrIni()
{
    return profileFile(DkrIniName);
}

SettingsWrite SettingsWrite::profileFile(const QString &fileName)
{
    return SettingsWrite(Place::Profile, fileName);
}

SettingsWrite &SettingsWrite::set(const QString &section, const QString &key, const QString &value)
{
    m_entries.append({section, key, storedValue(value)});
    return *this;
}

SettingsWrite &SettingsWrite::set(const SettingKey &setting, const QString &value)
{
    Q_ASSERT(m_place != Place::UserStore || m_name.compare(QLatin1String(setting.app), Qt::CaseInsensitive) == 0);
    return set(QLatin1String(setting.section), QLatin1String(setting.key), value);
}

Outcome SettingsWrite::write() const
{
    if (m_entries.isEmpty())
        return Outcome::done();
    QList<IniFile::Edit> edits;
    edits.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        edits.append({entry.section, entry.key, entry.value});
    const QString path = m_place == Place::UserStore ? IniFile::userStorePath(m_name) : IniFile::profilePath(m_name);
    const Outcome written = IniFile(path).setValues(edits);
    // A file another program keeps locked past the wait is a failure the user may retry, not
    // a refusal of the value: every caller sends a failure to its box. Its number and
    // statement stay.
    return written.isRefused() ? written.asFailure() : written;
}

Outcome SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value)
{
    return SettingsWrite::userStore(app).set(section, key, value).write();
}

Outcome SaveSetting(const SettingKey &setting, const QString &value)
{
    return SaveSetting(QLatin1String(setting.app), QLatin1String(setting.section), QLatin1String(setting.key), value);
}

Outcome WriteDkrIni(const QString &section, const QString &key, const QString &value)
{
    return SettingsWrite::dkrIni().set(section, key, value).write();
}

Outcome WriteDkrIni(const SettingKey &setting, const QString &value)
{
    return WriteDkrIni(QLatin1String(setting.section), QLatin1String(setting.key), value);
}

QString DataDirectory()
{
    return cached(&LocationCache::dataDirectory, [] {
        return withSlashes(ReadSetting(SettingKeys::FilesDatabase, QDir::currentPath()));
    });
}

QString DatabasePath()
{
    return IniFile::findFile(cached(&LocationCache::databaseDirectory, [] { return DataDirectory(); }),
                             QStringLiteral("DKR.MDB"));
}

QString HelpDirectory()
{
    return withSlashes(ReadSetting(SettingKeys::FilesHelp, QFileInfo(programFilePath()).absolutePath()));
}

QString DataFile(const QString &name)
{
    return IniFile::findFile(DataDirectory(), name);
}

QString JoinPath(const QString &dir, const QString &name)
{
    return IniFile::joinPath(dir, name);
}

void ResetSettingsCaches()
{
    LocationCache &cache = locationCache();
    QMutexLocker lock(&cache.mutex);
    cache.dataDirectory.clear();
    cache.databaseDirectory.clear();
}
