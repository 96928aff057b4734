#pragma once

#include "Database.h"
#include "Outcome.h"
#include "SiteFolder.h"

#include <QString>

#include <memory>

class HeldFolder;

// The data folder judged for one use: a pass, a call, a person's action, a tick, the open of a
// connection kept for the run. Every program opens DKR.MDB, DKRLOG.MDB and the other databases
// of the data folder, and every file it writes there, through one of these: through the
// descriptor the judgement walked to (HeldFolder), never through the folder's path again, so
// what was judged is what is used, whatever is put in the folder's place meanwhile. A judgement
// serves the use it was made for and the files that use opens; the next use judges again, so a
// folder opened to others since is refused then, and served again once it is mended.
//
// The judgement is every program's check of the data folder (SiteFolder: the folder and every
// folder above it to the root; with them the folders of DKR.INI and of the user's own
// settings). Holding the folder needs /proc (/proc/self/fd/N/<name>): where it is missing, the
// judgement fails, saying so, and nothing is done by the folder's path instead.
class DataFolder
{
public:
    // Whether the folders of DKR.INI and of the user's own settings are judged with it: a tool
    // given its folder on its command line reads no settings.
    enum class Settings {
        Judged,
        NotRead,
    };

    // The data folder of the settings (DataDirectory()).
    static Result<DataFolder> judge(SiteFolder::OnRefusal onRefusal = SiteFolder::OnRefusal::Ends);
    // The folder `directory` as a data folder, `what` naming it in a refusal ("data folder").
    // Refused naming the folder, what is wrong with it and the remedy, then what follows the
    // mending (`onRefusal`: a program that goes on and judges the folder again at its next use
    // says so); Failed where the user database did not answer or the folder cannot be held. A
    // folder that is not there is no refusal: what needs a file of it says that it is missing
    // (exists() is false).
    static Result<DataFolder> judge(const QString &directory,
                                    SiteFolder::OnRefusal onRefusal = SiteFolder::OnRefusal::Ends,
                                    Settings settings = Settings::Judged,
                                    const QString &what = QStringLiteral("data folder"));
    // The folder `db` was opened through, as it was judged for that open (db.folder() must be
    // set): the files that go with the database (its action log) are opened there too.
    static DataFolder of(const Database &db);
    // of(db); for a database opened by its path (a tool's, a test's), the data folder
    // `directory` judged now.
    static Result<DataFolder> beside(const Database &db, const QString &directory);

    // The folder as it was named.
    QString directory() const { return m_directory; }
    // Whether the folder was there when it was judged.
    bool exists() const;
    // The folder by a path that resolves through its descriptor, ending in a separator; its name
    // where it was not there.
    QString folderPath() const;
    // The file `name` of the folder, found without regard to case, by a name that resolves
    // through the folder's descriptor (/proc/self/fd/N/<name>): valid while this object, a copy
    // of it or a connection opened through it lives. Where the folder was not there, the file's
    // path under the folder's name, which finds nothing.
    QString path(const QString &name) const;
    // The same file as the user knows it, for messages.
    QString shownPath(const QString &name) const;
    // `text` with every name through the descriptor given as the user knows it.
    QString shown(const QString &text) const;
    // The same with the folder given as `folder` (ending in a separator), as a message names it.
    QString shown(const QString &text, const QString &folder) const;
    // The database `name` (found without regard to case) opened through the folder, which the
    // connection keeps held; Database::open's failures, naming the file as the user knows it.
    Result<std::unique_ptr<Database>> openDatabase(const QString &name,
                                                   Database::Journal journal = Database::Journal::Auto) const;
    // The damaged database `name` repaired through the folder (Database::repair); whether
    // another connection has it open (Database::isOpenElsewhere).
    Result<QString> repairDatabase(const QString &name) const;
    bool isDatabaseOpenElsewhere(const QString &name) const;
    // Whether `db` was opened through this very folder (by device and inode).
    bool holds(const Database &db) const;
    // The folder as it is held; null where it was not there.
    const std::shared_ptr<const HeldFolder> &held() const { return m_held; }

private:
    QString m_directory;
    std::shared_ptr<const HeldFolder> m_held;
};

// The database `name` of `folder` as judged (DataFolder::openDatabase), or the folder's refusal
// (or failure) as the open's failure.
Result<std::unique_ptr<Database>> OpenDatabaseIn(const Result<DataFolder> &folder, const QString &name,
                                                 Database::Journal journal = Database::Journal::Auto);
// The database `name` of the data folder, judged for this open: the one way a program opens a
// database of the data folder for one use (DataFolder::judge(), then openDatabase).
Result<std::unique_ptr<Database>> OpenDataDatabase(const QString &name = QStringLiteral("DKR.MDB"));
