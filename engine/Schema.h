#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QString>

class Database;

// The design of the system's databases: the SQL that makes each of them empty, and the
// one place that creates them. Only the schema tool and test fixtures create databases;
// every program opens the files that exist.
namespace Schema {

enum class Kind {
    Main,     // DKR.MDB: the reservation database with its saved queries and views
    Base,     // DKRBASE.MDB: the empty template of the current design (same as Main)
    Log,      // DKRLOG.MDB: the action log
    Language, // language.mdb: the translations
    TNPool,   // TNPool.MDB: pbxlink's pool of phantom telephone numbers (multi-site switches)
};

// The version of the design, kept as the database's user_version.
constexpr int Version = 2;

// The file name the system gives the database of this kind.
QString fileName(Kind kind);

// The SQL script that makes an empty database of this kind. For Main and Base that is
// schema/dkr.sql followed by every script that schema.qrc lists under the alias
// "main/<name>.sql" (the action log's queue, the saved queries of other programs), in name
// order; for Log, schema/dkrlog.sql followed by logMovedScript().
QString script(Kind kind);

// The action log's queue: table LogPending of DKR.MDB and table LogMoved of DKRLOG.MDB, each
// made only when missing, so that the engine can run them on a database made before them.
QString logPendingScript();
QString logMovedScript();

// Creates the database file at `path` and runs the script. Refused when the file exists
// already; Failed, leaving no file behind, when it cannot be made or the script fails.
Outcome createDatabase(const QString &path, Kind kind);

// Runs the SQL script file `scriptPath` (statements ending with ";" at a line end) in the
// open database `db`, all or nothing. The script counts its dates from the moment of the load,
// which it reads from the one-row table LoadTime (column Now, a local wall-clock time in the
// stored form), and finds the database's folder as the user knows it in the one-row table
// LoadFolder (column Folder, without a separator at its end; SQLite's own name for the file may
// reach it through a descriptor, /proc/self/fd/N/), both lasting as long as the script runs.
Outcome loadScript(Database &db, const QString &scriptPath, const QDateTime &now);
// The same in the existing database at `databasePath`: `now`, or without it the machine's clock.
Outcome loadScript(const QString &databasePath, const QString &scriptPath, const QDateTime &now);
Outcome loadScript(const QString &databasePath, const QString &scriptPath);

} // namespace Schema
