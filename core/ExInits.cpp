#include "ExInits.h"

#include "AppControl.h"
#include "DataFolder.h"
#include "Database.h"
#include "ErrorBox.h"
#include "MainDatabaseWatch.h"
#include "ProcessLived.h"
#include "Prompt.h"
#include "Settings.h"
#include "Shutdown.h"

#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <memory>

namespace {
// The main database, closed by CloseAllDatabases (every end of a program passes there), never
// by a static destructor: where a plug-in's exit() ends the process (its display gone), the
// destructors run while other threads go on, and nothing may close a database then.
std::unique_ptr<Database> &mainDatabase()
{
    static const ProcessLived<std::unique_ptr<Database>> main;
    return *main;
}

QList<Database *> &registered()
{
    static const ProcessLived<QList<Database *>> databases;
    return *databases;
}
}

Database *dbMain()
{
    return mainDatabase().get();
}

void SetMainDatabase(std::unique_ptr<Database> db)
{
    mainDatabase() = std::move(db);
}

bool OpenMainDatabase()
{
    Prompt &prompt = Prompt::instance();
    for (;;) {
        // Kept for the run: judged now, and again at every tick (CheckShutdown), which ends the
        // program when the folder is refused or is no longer the one it was opened in.
        const Result<DataFolder> folder = DataFolder::judge();
        const QString path = folder ? folder->shownPath(QStringLiteral("DKR.MDB")) : DatabasePath();
        Result<std::unique_ptr<Database>> opened = OpenDatabaseIn(folder, QStringLiteral("DKR.MDB"));
        if (opened) {
            mainDatabase() = opened.take();
            return true;
        }

        const Outcome &error = opened.outcome();
        if (error.number() == ErrorNumber::Damaged) {
            const Outcome repaired = AskAndRepair(*folder, QStringLiteral("DKR.MDB"),
                                                  QStringLiteral("Database is corrupt. Attempt to Repair?"),
                                                  path + QStringLiteral("Appears to be open by other users, cannot repair"));
            if (repaired)
                continue;
            if (repaired.isRefused()) {
                EndProgram(ErrorExitCode);
                return false;
            }
            // Nothing is open yet, so the program ends right after the message.
            prompt.message(path + QStringLiteral(" could not be repaired."));
            AppControl::requestQuit(ErrorExitCode);
            return false;
        }

        const AppError failure = FromOpenFailure(error, path);
        // The error number stands in the place of the module caption.
        const Prompt::Answer answer = ReportError(failure, QString::number(error.number()));
        if (answer == Prompt::AnswerRetry)
            continue;
        if (answer == Prompt::AnswerIgnore) {
            EndProgram(ErrorExitCode);
        }
        return false;
    }
}

QString UnwritableFolderText(const QString &folder)
{
    return QStringLiteral("The data folder ") + folder
           + QStringLiteral(" cannot be written, so the database in it cannot be opened.");
}

AppError FromOpenFailure(const Outcome &failure, const QString &path)
{
    AppError error = FromDatabaseFailure(failure);
    // The engine says only that it is "unable to open database file", or that the database
    // is read-only, when it may not make its journal beside the database.
    const QFileInfo file(path);
    if (file.exists() && !QFileInfo(file.absolutePath()).isWritable())
        error.description = UnwritableFolderText(file.absolutePath());
    return error;
}

void CloseAllDatabases()
{
    if (mainDatabase()) {
        // The windows on it close with it, whatever they hold.
        const UnloadingSpan going;
        emit MainDatabaseWatch::instance().aboutToClose();
    }
    // A registered database stays a valid object, closed for good as a closed database
    // object was (its statements finalized, its lock on the file given up); its owner
    // deletes it.
    const QList<Database *> open = registered();
    for (Database *db : open) {
        if (db && db != mainDatabase().get())
            db->close();
    }
    mainDatabase().reset();
}

void CloseDatabasesAtOnce()
{
    const QList<Database *> open = registered();
    for (Database *db : open) {
        if (db && db != mainDatabase().get())
            db->close();
    }
    if (mainDatabase())
        mainDatabase()->close();
}

bool DatabaseChangeUnderWay()
{
    if (mainDatabase() && mainDatabase()->transactionDepth() > 0)
        return true;
    const QList<Database *> &open = registered();
    return std::any_of(open.begin(), open.end(),
                       [](const Database *db) { return db && db->transactionDepth() > 0; });
}

void RegisterOpenDatabase(Database *db)
{
    if (db && !registered().contains(db))
        registered().append(db);
}

void UnregisterOpenDatabase(Database *db)
{
    registered().removeAll(db);
}

Outcome AskAndRepair(const DataFolder &folder, const QString &name, const QString &question,
                     const QString &inUseMessage, Prompt::Icon inUseIcon)
{
    Prompt &prompt = Prompt::instance();
    if (prompt.message(question, Prompt::YesNo, Prompt::Question) != Prompt::AnswerYes)
        return Outcome::refused(QStringLiteral("Cancelled by the user"));
    if (folder.isDatabaseOpenElsewhere(name)) {
        prompt.message(inUseMessage, Prompt::Ok, inUseIcon);
        return Outcome::refused(inUseMessage);
    }
    prompt.setBusy(true);
    const Result<QString> repaired = folder.repairDatabase(name);
    prompt.setBusy(false);
    return repaired ? Outcome::done() : repaired.outcome();
}
