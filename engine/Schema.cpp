/*
 * Builds the SQL design of each kind of database from scripts compiled into the program, and runs
 * SQL against database files. Designs travel as plain text, and an empty text means that a script
 * could not be read; createDatabase() turns that into a failure before it touches the disk.
 * createDatabase() makes a new file from a design, while loadScript() runs a script from disk in a
 * database that exists. Both work inside one Transaction and commit as the last step, so a step
 * that fails returns before anything is committed.
 */
#include "Schema.h"

#include "Clock.h"
#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The scripts are compiled into this static library; referencing the resource's
// initialiser keeps the linker from dropping it.
static void initSchemaResource()
{
    // The macro declares the initialiser in the scope where it is used, so this function has to
    // stand outside namespace Schema; inside it the linker would look for a Schema:: function that
    // does not exist.
    Q_INIT_RESOURCE(schema);
}

namespace Schema {

namespace {

// A missing script and an empty one give the same empty text, so callers need one test for both.
QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Hands back the outcome of the first step that fails: the begin, the script or the commit.
Outcome runScript(Database &db, const QString &sql)
{
    Transaction transaction(db);
    if (!transaction.isActive())
        return transaction.begun();
    if (const Outcome ran = db.execScript(sql); !ran)
        return ran;
    return transaction.commit();
}

} // namespace

QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::Main: return QStringLiteral("DKR.MDB");
    case Kind::Base: return QStringLiteral("DKRBASE.MDB");
    case Kind::Log: return QStringLiteral("DKRLOG.MDB");
    case Kind::Language: return QStringLiteral("language.mdb");
    case Kind::TNPool: return QStringLiteral("TNPool.MDB");
    }
    // Reached by a value outside the enumeration; the switch has no default, so a compiler can
    // warn when a new Kind lacks a case.
    return QString();
}

QString script(Kind kind)
{
    initSchemaResource();
    switch (kind) {
    case Kind::Main:
    case Kind::Base: {
        // The reservation design first, then the action log's queue and the saved queries
        // of the other programs, each in a file of its own under main/ (in name order).
        QString sql = readResource(QStringLiteral(":/schema/dkr.sql"));
        if (sql.isEmpty())
            return sql;
        const QDir addOns(QStringLiteral(":/schema/main"));
        const QStringList names = addOns.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            const QString more = readResource(addOns.filePath(name));
            // One unreadable add-on voids the whole design, rather than giving a database that
            // lacks some of its tables or queries.
            if (more.isEmpty())
                return QString();
            // The line break keeps a last line without one, such as a "--" comment, from
            // swallowing the start of the next script.
            sql += QLatin1Char('\n') + more;
        }
        return sql;
    }
    case Kind::Log: {
        const QString log = readResource(QStringLiteral(":/schema/dkrlog.sql"));
        const QString moved = logMovedScript();
        // The || binds tighter than the ?:, so either part missing gives an empty design.
        return log.isEmpty() || moved.isEmpty() ? QString() : log + QLatin1Char('\n') + moved;
    }
    case Kind::Language: return readResource(QStringLiteral(":/schema/language.sql"));
    case Kind::TNPool: return readResource(QStringLiteral(":/schema/tnpool.sql"));
    }
    return QString();
}

// The same text that script() picks up from main/ for a new database.
QString logPendingScript()
{
    initSchemaResource();
    return readResource(QStringLiteral(":/schema/main/logpending.sql"));
}

QString logMovedScript()
{
    initSchemaResource();
    return readResource(QStringLiteral(":/schema/logmoved.sql"));
}

Outcome createDatabase(const QString &path, Kind kind)
{
    const QString sql = script(kind);
    if (sql.isEmpty())
        return Outcome::failed(QStringLiteral("No design is built in for %1").arg(fileName(kind)), ErrorNumber::Generic);
    // Has to come before the creation: the clean-up below deletes whatever stands at this path.
    if (QFile::exists(path))
        return Outcome::refused(QStringLiteral("%1 exists already").arg(path));
    Result<std::unique_ptr<Database>> created = Database::create(path);
    if (!created)
        return created.outcome();
    std::unique_ptr<Database> db = created.take();
    const Outcome ran = runScript(*db, sql);
    if (ran)
        return ran;
    // A half-made database would pass for a good one next time: remove it.
    db.reset();
    QFile::remove(path);
    // SQLite keeps its write-ahead log and shared memory beside the database under these names.
    // Removing one that is absent just returns false.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return ran;
}

Outcome loadScript(Database &db, const QString &scriptPath, const QDateTime &now)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failed(QStringLiteral("Cannot read %1: %2").arg(scriptPath, file.errorString()),
                               ErrorNumber::Generic);
    // Read in full before the transaction begins, so an unreadable script leaves the database
    // alone.
    const QString sql = QString::fromUtf8(file.readAll());
    Transaction transaction(db);
    if (!transaction.isActive())
        return transaction.begun();
    // Temporary tables: they go with the connection and are never part of the file.
    const QString folder = QFileInfo(db.path()).absolutePath();
    // The tables are filled before the script runs, since it reads them. A db.path() of
    // /data/DKR.MDB puts /data in LoadFolder.
    for (const QString &step :
         {QStringLiteral("CREATE TEMP TABLE LoadTime (Now TEXT NOT NULL)"),
          QStringLiteral("INSERT INTO temp.LoadTime (Now) VALUES (:now)"),
          QStringLiteral("CREATE TEMP TABLE LoadFolder (Folder TEXT NOT NULL)"),
          QStringLiteral("INSERT INTO temp.LoadFolder (Folder) VALUES (:folder)")}) {
        // A fresh map for each step holds just the parameter that the step names; the CREATE steps
        // run with an empty one.
        QVariantMap values;
        if (step.contains(QLatin1String(":now")))
            values.insert(QStringLiteral("now"), now);
        if (step.contains(QLatin1String(":folder")))
            values.insert(QStringLiteral("folder"), folder);
        if (const Result<DbChange> done = db.execute(step, values); !done)
            return done.outcome();
    }
    if (const Outcome ran = db.execScript(sql); !ran)
        return ran;
    // The connection may stay open after the load, and a second load on it would fail at CREATE if
    // the tables were still there. The temp. prefix keeps a table of the same name in the file
    // itself out of reach.
    for (const char *table : {"LoadTime", "LoadFolder"}) {
        if (const Result<DbChange> dropped = db.execute(QStringLiteral("DROP TABLE temp.") + QLatin1String(table)); !dropped)
            return dropped.outcome();
    }
    return transaction.commit();
}

Outcome loadScript(const QString &databasePath, const QString &scriptPath, const QDateTime &now)
{
    Result<std::unique_ptr<Database>> opened = Database::open(databasePath);
    if (!opened)
        return opened.outcome();
    // The connection belongs to `opened`, so it lasts through the load and closes on return.
    return loadScript(**opened, scriptPath, now);
}

Outcome loadScript(const QString &databasePath, const QString &scriptPath)
{
    return loadScript(databasePath, scriptPath, SystemClock().now());
}

} // namespace Schema
