/*
 * Builds a temporary folder tree for a test and points the settings at it through two environment
 * variables and a DKR.INI that names the data folder. The constructor saves the old variables,
 * sets the new ones, resets the settings caches and, when asked, creates the databases; the
 * destructor puts the variables back. The environment belongs to the whole process, so objects
 * whose lives overlap must end in the reverse order of their making. The other methods give paths,
 * write files, set file times and open or dump a database.
 */
#include "TestDataDir.h"

#include "Database.h"
#include "Schema.h"
#include "Settings.h"

#include <QDir>
#include <QFile>

namespace {

// Puts back an environment variable as it was: unset when it was not set.
void restoreVariable(const char *name, const QByteArray &old, bool wasSet)
{
    if (wasSet)
        qputenv(name, old);
    else
        qunsetenv(name);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers what it is given, so a full disk may show only at flush().
    return file.write(content) == content.size() && file.flush();
}

} // namespace

TestDataDir::TestDataDir(Option option)
{
    // Nothing in the environment has changed yet, and the destructor makes the same check, so it
    // does not put back values that were never saved.
    if (!m_dir.isValid())
        return;
    m_oldWinDir = qgetenv(WinDirVariable);
    m_oldXdg = qgetenv(XdgVariable);
    // An empty old value and an unset variable differ; the destructor needs to know which.
    m_hadWinDir = qEnvironmentVariableIsSet(WinDirVariable);
    m_hadXdg = qEnvironmentVariableIsSet(XdgVariable);

    QDir root(m_dir.path());
    const bool made = root.mkpath(QStringLiteral("data")) && root.mkpath(QStringLiteral("windows"))
                      && root.mkpath(QStringLiteral("config/deskora/user"));
    qputenv(WinDirVariable, QFile::encodeName(windowsDir()));
    qputenv(XdgVariable, QFile::encodeName(root.filePath(QStringLiteral("config"))));
    ResetSettingsCaches();

    m_ok = made
           && writeWindowsFile(QStringLiteral("DKR.INI"),
                               "[Files]\r\nDatabase=" + QFile::encodeName(dataDir()) + "\r\n");
    if (m_ok && option == WithDatabases) {
        // The first kind that fails ends the loop and leaves isValid() false; the variables stay
        // set until the destructor runs.
        for (Schema::Kind kind : {Schema::Kind::Main, Schema::Kind::Log, Schema::Kind::Language}) {
            const Outcome made = Schema::createDatabase(QDir(dataDir()).filePath(Schema::fileName(kind)), kind);
            if (!made) {
                qWarning("TestDataDir: %s", qPrintable(made.reason()));
                m_ok = false;
                break;
            }
        }
    }
}

TestDataDir::~TestDataDir()
{
    if (!m_dir.isValid())
        return;
    restoreVariable(WinDirVariable, m_oldWinDir, m_hadWinDir);
    restoreVariable(XdgVariable, m_oldXdg, m_hadXdg);
    // The next test must not keep this folder as its data directory.
    ResetSettingsCaches();
}

bool TestDataDir::isValid() const
{
    return m_dir.isValid() && m_ok;
}

QString TestDataDir::root() const
{
    return m_dir.path();
}

QString TestDataDir::dataDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("data"));
}

QString TestDataDir::windowsDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("windows"));
}

QString TestDataDir::userStoreDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("config/deskora/user"));
}

QString TestDataDir::databasePath() const
{
    return QDir(dataDir()).filePath(QStringLiteral("DKR.MDB"));
}

bool TestDataDir::writeDataFile(const QString &name, const QByteArray &content) const
{
    return writeFile(QDir(dataDir()).filePath(name), content);
}

// Takes the date and clock digits as local time whatever zone `changed` carries: 12:00 UTC becomes
// 12:00 local, where setModifiedInstant() gives 14:00 local on a machine two hours ahead of UTC.
bool TestDataDir::setModified(const QString &path, const QDateTime &changed)
{
    QFile file(path);
    // The file must be open for setFileTime(), and this mode opens it without emptying it, as
    // WriteOnly alone would.
    return file.open(QIODevice::ReadWrite | QIODevice::Append)
           && file.setFileTime(QDateTime(changed.date(), changed.time(), Qt::LocalTime),
                               QFileDevice::FileModificationTime);
}

bool TestDataDir::setModifiedInstant(const QString &path, const QDateTime &changed)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::Append)
           && file.setFileTime(changed.toUTC(), QFileDevice::FileModificationTime);
}

bool TestDataDir::writeWindowsFile(const QString &name, const QByteArray &content) const
{
    return writeFile(QDir(windowsDir()).filePath(name), content);
}

std::unique_ptr<Database> TestDataDir::openMain() const
{
    Result<std::unique_ptr<Database>> opened = Database::open(databasePath());
    if (!opened) {
        qWarning("TestDataDir: cannot open %s: %s", qPrintable(databasePath()), qPrintable(opened.reason()));
        return nullptr;
    }
    return opened.take();
}

QString TestDataDir::everyRow(const QString &path)
{
    Result<std::unique_ptr<Database>> db = Database::open(path);
    if (!db)
        return QStringLiteral("(cannot open: %1)").arg(db.reason());
    // Sorted by name, so the order in which the tables were made does not change the text; rows
    // come in the order the database gives them.
    const Result<DbRows> tables =
        (*db)->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    if (!tables)
        return QStringLiteral("(cannot read: %1)").arg(tables.reason());
    QString text;
    for (const DbRow &table : *tables) {
        const QString name = table.value(0).toString();
        text += QStringLiteral("[%1]\n").arg(name);
        const Result<DbRows> rows = (*db)->query(QStringLiteral("SELECT * FROM \"%1\"").arg(name));
        if (!rows)
            return QStringLiteral("(cannot read %1: %2)").arg(name, rows.reason());
        for (const DbRow &row : *rows) {
            QStringList cells;
            // An empty cell keeps its place between the bars: 7, nothing and x give 7||x.
            for (int i = 0; i < row.record().count(); ++i)
                cells.append(row.value(i).toString());
            text += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return text;
}
