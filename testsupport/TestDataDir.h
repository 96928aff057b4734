#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class Database;

// A throw-away site for one test: a data directory holding fresh, empty databases
// (DKR.MDB, DKRLOG.MDB, language.mdb) and a private "Windows directory" and per-user
// store, so no test reads or writes the developer's own settings.
//
// Construction points DKR_WINDIR and XDG_CONFIG_HOME into the temporary folder and
// writes DKR.INI with Files/Database = dataDir(); destruction removes it all.
class TestDataDir
{
public:
    enum Option {
        WithDatabases,
        Empty
    };
    explicit TestDataDir(Option option = WithDatabases);
    ~TestDataDir();

    // The environment variables that point a program at its settings (DemoSite sets them too).
    static constexpr char WinDirVariable[] = "DKR_WINDIR";
    static constexpr char XdgVariable[] = "XDG_CONFIG_HOME";

    bool isValid() const;
    QString root() const;
    QString dataDir() const;      // holds the databases and HOLD.TXT
    QString windowsDir() const;   // holds DKR.INI and win.ini
    QString userStoreDir() const; // per-user store files
    QString databasePath() const; // dataDir()/DKR.MDB

    // Writes (replaces) a file in the data or Windows directory.
    bool writeDataFile(const QString &name, const QByteArray &content) const;
    bool writeWindowsFile(const QString &name, const QByteArray &content) const;

    // Dates the file at `path` as last changed at `changed`, a wall-clock time as the
    // program's clock gives it: the programs take a file of a shared folder only once it
    // has stood still for a while.
    static bool setModified(const QString &path, const QDateTime &changed);
    // Dates the file at `path` as last changed at the instant `changed` (a UTC time, which a
    // clock change does not make ambiguous).
    static bool setModifiedInstant(const QString &path, const QDateTime &changed);
    // A time long before any a test sets its clock to: a file dated so has stood still.
    static QDateTime longAgo() { return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC); }

    // The bytes of a settings file that begins as UTF-16 but holds a lone surrogate: one that
    // is refused, never read as if it were empty.
    static QByteArray refusedSettingsFile() { return QByteArray("\xFF\xFE[\0\0\xD8]\0", 8); }

    // Opens DKR.MDB (a new connection each call).
    std::unique_ptr<Database> openMain() const;

    // Every row of every table of the database at `path`, as text, read through a connection
    // of its own: two readings compare equal when nothing was written in between.
    static QString everyRow(const QString &path);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldWinDir, m_oldXdg;
    bool m_hadWinDir = false, m_hadXdg = false; // an empty value is not the same as unset
    bool m_ok = false;
};
