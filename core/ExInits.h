#pragma once

#include "Outcome.h"
#include "Prompt.h"

#include <QString>

#include <memory>

class DataFolder;
class Database;
struct AppError;

// The shared database connection of dkmain and the registry of open databases.

// dkmain's one connection to DKR.MDB; nullptr while it is closed. Ask again after a
// CloseAllDatabases or a reopen: the object it returned before is gone then.
Database *dbMain();
// Puts an already open connection in the place of dbMain (tests and tools that open the
// file themselves); nullptr closes it.
void SetMainDatabase(std::unique_ptr<Database> db);

// Opens DKR.MDB of the data folder, judged for the open (DataFolder), into dbMain. A damaged
// file is offered for repair; any other failure goes to the error box (the error number as
// module caption), where Retry tries again and Ignore ends the program. A data folder the
// program may not write to is named in the box: the database engine cannot open a file there.
// Returns true when the database is open, false when the program is ending
// (AppControl::quitRequested() is then true, the exit code ErrorExitCode).
bool OpenMainDatabase();

// The error box's text for a database that cannot be opened because its folder cannot be
// written.
QString UnwritableFolderText(const QString &folder);

// The failure to open the database at `path` as the error in hand: worded as any database
// failure (FromDatabaseFailure), or, where the folder that holds the file cannot be written,
// naming that folder: the database engine cannot open a file there (it makes its journal
// beside it), and the user must learn which folder to mend.
AppError FromOpenFailure(const Outcome &failure, const QString &path);

// Closes dbMain (deleting it, so dbMain() is nullptr afterwards) and every other database
// registered below (Database::close()).
void CloseAllDatabases();

// The end at once: closes dbMain and every database registered below (Database::close()),
// telling no window and destroying nothing: a command that waits below may hold either, and
// the process ends before anything returns to it.
void CloseDatabasesAtOnce();
// Whether a change of dbMain or of a registered database is under way (its transaction open
// below a box or a dialog that waits): what a store wrote now would go with it.
bool DatabaseChangeUnderWay();

// Databases opened elsewhere that CloseAllDatabases must close too (not owned; a
// registered database unregisters itself before it is deleted).
void RegisterOpenDatabase(Database *db);
void UnregisterOpenDatabase(Database *db);

// The steps every damaged database goes through before it is used again: the Yes/No
// question (question icon), the check that no other program has the file open (else the
// in-use message with its icon), then the repair under the hourglass, of the database `name`
// in the data folder `folder` as it was judged for the open that found it damaged. Done when
// the file was repaired; Refused when the user said No or the file is in use (the in-use
// message is the reason); Failed with the repair's reason. The texts are the caller's; what
// follows a refusal or a failure (ending the program, an error box) too.
Outcome AskAndRepair(const DataFolder &folder, const QString &name, const QString &question,
                     const QString &inUseMessage, Prompt::Icon inUseIcon = Prompt::NoIcon);
