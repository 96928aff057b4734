/*
 * Turns a checked directory into an object that keeps the directory's descriptor, and derives from
 * it the paths and database opens used there. The full judge() checks, then holds; of() skips both
 * by sharing the folder a connection already holds. The result has two states, told apart by
 * m_held: held, where names resolve through the descriptor, or absent, where only m_directory is
 * set and lookups give plain paths.
 */
#include "DataFolder.h"

#include "HeldFolder.h"
#include "IniFile.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SiteFolder.h"

#include <QDir>
#include <QFileInfo>

Result<DataFolder> DataFolder::judge(SiteFolder::OnRefusal onRefusal)
{
    return judge(DataDirectory(), onRefusal);
}

Result<DataFolder> DataFolder::judge(const QString &directory, SiteFolder::OnRefusal onRefusal, Settings settings,
                                     const QString &what)
{
    Result<UniqueFd> judged = SiteFolder::checkHeld(directory, what, onRefusal);
    if (!judged)
        return judged.outcome();
    // Comes before the test for a missing folder, so refused settings folders fail the judgement
    // even when the data folder is absent.
    if (settings == Settings::Judged) {
        if (const Outcome usable = CheckSettingsFolders(onRefusal); !usable)
            return usable;
    }
    DataFolder folder;
    folder.m_directory = directory;
    UniqueFd fd = judged.take();
    // A check that succeeds without a descriptor means an absent folder: m_held stays null, and
    // the caller still gets a success.
    if (!fd.isValid())
        return folder;
    // With /srv as working directory, "data/../db" becomes "/srv/db"; m_directory keeps the
    // spelling it was given.
    const QString named = QDir::cleanPath(QDir(directory).absolutePath());
    Result<HeldFolder> held = HeldFolder::hold(std::move(fd), named);
    if (!held) {
        return Outcome::failed(QStringLiteral("The %1 %2 cannot be worked in: %3 (the programs work in it through "
                                              "/proc/self/fd). Mount /proc (mount -t proc proc /proc), then start the "
                                              "program again.")
                                   .arg(what, QDir::toNativeSeparators(named), held.reason()));
    }
    folder.m_held = std::make_shared<const HeldFolder>(held.take());
    return folder;
}

DataFolder DataFolder::of(const Database &db)
{
    DataFolder folder;
    folder.m_held = db.folder();
    if (folder.m_held) {
        folder.m_directory = folder.m_held->named();
        // "/srv/db/" becomes "/srv/db"; the root "/" has size 1 and stays, since chopping it would
        // leave an empty name.
        if (folder.m_directory.size() > 1)
            folder.m_directory.chop(1); // the separator named() ends in
    }
    return folder;
}

Result<DataFolder> DataFolder::beside(const Database &db, const QString &directory)
{
    // Where the connection has a folder, `directory` is ignored and nothing is judged again.
    if (db.folder())
        return of(db);
    return judge(directory);
}

bool DataFolder::exists() const
{
    return m_held && m_held->isValid();
}

QString DataFolder::folderPath() const
{
    return exists() ? m_held->path() : m_directory;
}

QString DataFolder::path(const QString &name) const
{
    if (!exists())
        return JoinPath(m_directory, name);
    return IniFile::findFile(m_held->path(), name);
}

QString DataFolder::shownPath(const QString &name) const
{
    return shown(path(name));
}

QString DataFolder::shown(const QString &text) const
{
    return m_held ? m_held->shown(text) : text;
}

QString DataFolder::shown(const QString &text, const QString &folder) const
{
    return m_held ? m_held->shown(text, folder) : text;
}

Result<std::unique_ptr<Database>> DataFolder::openDatabase(const QString &name, Database::Journal journal) const
{
    if (!exists())
        return Database::open(nullptr, path(name), journal); // not found, naming the file
    // path() settles the spelling found on disk; only the last component is passed on, because
    // m_held already supplies the folder.
    return Database::open(m_held, QFileInfo(path(name)).fileName(), journal);
}

Result<QString> DataFolder::repairDatabase(const QString &name) const
{
    if (!exists())
        return Outcome::failed(QStringLiteral("Could not find file '%1'.").arg(path(name)));
    return Database::repair(m_held, QFileInfo(path(name)).fileName());
}

bool DataFolder::isDatabaseOpenElsewhere(const QString &name) const
{
    return Database::isOpenElsewhere(path(name));
}

bool DataFolder::holds(const Database &db) const
{
    // Both pointers are tested before isSameFolder() dereferences them.
    return exists() && db.folder() && m_held->isSameFolder(*db.folder());
}

Result<std::unique_ptr<Database>> OpenDatabaseIn(const Result<DataFolder> &folder, const QString &name,
                                                 Database::Journal journal)
{
    if (!folder)
        return folder.outcome();
    return folder->openDatabase(name, journal);
}

Result<std::unique_ptr<Database>> OpenDataDatabase(const QString &name)
{
    // The judged folder is a temporary that ends with this statement; the connection holds its own
    // share of it.
    return OpenDatabaseIn(DataFolder::judge(), name);
}
