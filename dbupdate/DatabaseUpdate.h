#pragma once

#include "UpdateLog.h"
#include "UpdateMarker.h"
#include "HeldFolder.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

struct stat;
class Database;
class Outcome;
class Prompt;
class QSqlError;
class TableWriter;
class UpdateProgress;

// Moves the data of an existing reservation database into an empty database of the
// current design, as part of installing a new version.
//
// In the data directory, DKR.MDB is kept as DKR.BAK, a copy of DKRBASE.MDB takes its
// place, and the tables are transferred one by one, field by field by name. Reservations
// receive new numbers from the new database, and the references to them (Link of
// Reservation, Reservation of Note, ReservationID of Attendees, MemorizedRepeat and PCode)
// are translated. The site's wait list (with the notes and attendees of its requests, and
// the reservation a request would move), its automatic notes and the saved queries of its
// own are carried over too: an update must not lose a site's data or configuration. The
// action-log entries waiting in the old DKR.MDB (table LogPending) are moved into DKRLOG.MDB
// before anything else changes; the new database has the table, empty. When they cannot be
// moved (no log, or one that cannot be written), they wait in the new database instead, as
// they were, for the next writer of the log.
// Without a DKR.MDB (a first installation) DKRBASE.MDB simply becomes DKR.MDB.
//
// Every failure of a row or field is counted, written to dbmigrate.LOG and the run goes on.
// What cannot be gone on from (a file that cannot be kept, copied or opened, a full disk, a
// damaged file) stops the run: before the old database was kept, nothing is changed; after
// it, the incomplete new database is removed and the old one put back as DKR.MDB.
//
// A run that is killed cannot clean up after itself, so the update marker (UpdateMarker)
// lies in the data directory from just before DKR.MDB is renamed until the new DKR.MDB is
// complete, its indexes rebuilt and all of it on the disk. It records the run: the file kept
// as DKR.BAK, the new DKR.MDB by where it lies on the disk, and the mark that the commit
// completing the new DKR.MDB writes into its header. A run that finds the marker, or finds
// DKR.BAK without DKR.MDB, updates nothing: it puts DKR.BAK back as DKR.MDB (DKR.MDB is then
// missing, or the marker's run's own file without its mark, whatever reading it since folded
// into it), or keeps DKR.MDB when the interrupted run had not yet renamed it, removes the
// marker, says what it did and ends. Only the next run updates. A DKR.MDB that carries its
// run's mark is complete: it stays, and only the marker goes. Where both files lie there and
// the marker does not name them (it holds no record, someone who neither owns DKR.MDB nor is
// root made it, DKR.BAK changed, or DKR.MDB is another file), nothing is removed and the
// marker stays: the final box and the log say what does not match and what the site does by
// hand.
// One run at a time works on a data directory (a lock on the folder, UpdateLog::lockForRun).
//
// The run works in the very folder it judged (DataFolder), never in whatever the
// folder's path names later: a member of the site may put a link to another folder in the data
// folder's place while the run goes on. Every file of the run (the log, the lock, the marker,
// the databases and their side files, the template's copy) is made, renamed, removed and opened
// through the descriptor the judgement handed back: by the *at calls, and where a file is
// opened by a name (SQLite, the marker, the log) by the name /proc/self/fd/N/<file>, which
// resolves through that descriptor (SqliteConnection keeps SQLite from following it back to
// the folder's path). Messages name the folder as it was typed.
//
// The class shows nothing itself: progress goes to an UpdateProgress, questions and the
// final message to a Prompt.
class DatabaseUpdate
{
public:
    // How a run ended. Each is a way out the program answers with its own exit code, not a
    // success or a failure alone.
    enum class UpdateEnd {
        Complete,  // the transfer (or the first installation) ran to its end
        Cancelled, // the user kept the old DKR.BAK: nothing changed
        Recovered, // an interrupted update was undone; nothing was updated
        Stopped,   // a failure ended the run early: see stoppedAt and reason
    };

    // What a run did, for the window that shows it and the exit code.
    struct UpdateReport
    {
        UpdateEnd end = UpdateEnd::Stopped;
        bool firstInstallation = false;
        int exceptions = 0;
        QString stoppedAt; // the step or table where a stopped run ended
        QString reason;
        bool oldDatabaseRestored = false; // DKR.BAK was put back as DKR.MDB
        QString message;                  // the final message shown, empty when none was
    };

    // `commandLine` is the data directory as typed (empty: `programDir`).
    DatabaseUpdate(const QString &commandLine, const QString &programDir, UpdateProgress &progress,
                   Prompt &prompt);
    ~DatabaseUpdate();
    DatabaseUpdate(const DatabaseUpdate &) = delete;
    DatabaseUpdate &operator=(const DatabaseUpdate &) = delete;

    // The whole run, from the log's "Session Started" to its "Session Ended".
    UpdateReport run();

    // Rows written between two commits where the old design saved row by row
    // (reservations, links, notes, attendees, repeats, codes).
    void setBatchSize(int rows) { m_batchSize = rows > 0 ? rows : 1; }

    // Called with the name of each step as the run reaches it (the judgement of the data
    // folder, the file steps, every commit of rows as "Committed <table>", the end of the
    // transfer and of the index rebuild), so that a test can end the program there as a power
    // failure would, or change what the folder's path names.
    void setStepHook(std::function<void(const QString &)> hook) { m_stepHook = std::move(hook); }

    // The command-line text when not empty, else the program's folder.
    static QString GetDataFilePath(const QString &commandLine, const QString &programDir);
    // The path with a separator at its end: unless it ends (blanks aside) with "\" or "/",
    // the trailing blanks are removed and a separator added.
    static QString AddDirSep(const QString &path);
    // Blanks removed at both ends, then one pair of enclosing double quotes.
    static QString StripQuotes(const QString &text);
    // The data directory as the messages show it, always ending with a separator.
    QString dir() const;

    // The tables copied whole, in transfer order.
    static const QStringList &PlainTables();
    // The final message of a run that ran to its end.
    static QString completeMessage(int exceptions, const QString &dir);

private:
    // One old table being read: its rows, field names and count.
    struct Source
    {
        QSqlQuery query;
        QStringList fields;
        qint64 count = 0;
    };

    // The map tables: old reservation numbers to new ones, old request numbers to new ones.
    static inline const QString RenumberMap = QStringLiteral("Renumber");
    static inline const QString RequestMap = QStringLiteral("Requests");

    // What the field copy does with one field of the source.
    struct Field
    {
        enum Role {
            Copy,
            Skip,
            Translate, // a number looked up in `map`; one it does not hold is a failure
            Reference, // a reservation number that may be 0 (none): one the map does not hold becomes 0
        };
        QString name;
        int target = -1; // position in the new table; -1 when the new design dropped the field
        Role role = Copy;
        QString map = RenumberMap; // the temp table a Translate or Reference field is looked up in
    };
    // What a row's copy does with a key of the old row that the new table already holds.
    enum class KeyClash {
        Refuse,          // the row is refused and counted
        KeepTemplateRow, // the row is left out, without counting: the template's row stays
        NewKey,          // the row is added, and the new table gives it a key of its own
    };
    struct SetCopy;

    void runUpdate();
    void runFirstInstallation();
    void recoverInterruptedUpdate();
    // The marker's run had completed DKR.MDB: removes the marker, and nothing else.
    void keepCompletedUpdate();
    void finish();
    QString stoppedMessage() const;
    // The log the final box names: the data directory's, or this user's own when that one
    // could not be written.
    QString shownLog() const;
    // `message` as a box shows it: the folders it names are broken onto a new line only
    // after a separator, never inside a folder's name.
    QString boxText(const QString &message) const;
    bool interruptedUpdateFound() const;
    // `text` with the folder's name through its descriptor given as the folder was typed.
    QString shown(const QString &text) const;
    // Removes the file of the data directory at `path` (a name in it) through the descriptor;
    // false with errno set when it cannot (a file already gone is no failure).
    bool removeInFolder(const QString &path);
    // Gives the file of the data directory at `from` the name of `to`, which must be free
    // (Replacement::renameNewAt through the descriptor): Refused when it is taken.
    Outcome renameInFolder(const QString &from, const QString &to);
    void reached(const QString &step);

    // The failure handler of the run: count, log, go on.
    void fail(const QString &description);
    // A failure that ends the run; `logged`, when given, is what the log says of it (the
    // reason with the statement that failed).
    void stop(const QString &where, const QString &reason, const QString &logged = {});
    bool stopped() const { return !m_stopWhere.isEmpty(); }
    // Fails on `error`, and stops the run when the error leaves nothing to go on with.
    void failSql(const QSqlError &error, const QString &what);
    void failDb(const Outcome &failure);
    void failCode(int code, const QString &text, const QString &logged = {});
    // True for an error after which nothing more can be written or read.
    static bool isFatal(const QSqlError &error);
    // Runs the statements in turn up to the first that fails: its failure, or Done.
    static Outcome executeAll(Database &db, const QStringList &statements);

    // Before anything is changed.
    bool checkFiles();
    bool askAboutOldBackup();
    bool lockOldDatabase();
    // Moves the action-log entries still waiting in the old DKR.MDB into DKRLOG.MDB: they name
    // the reservations by their old numbers, as the rest of the log does, and the new database
    // starts with none waiting. Entries that cannot be moved are a failure of the run, which goes
    // on, and they are carried into the new database (carryWaitingLogEntries).
    void moveWaitingLogEntries();
    // Copies the entries left waiting into the new database's LogPending as they are: the
    // reservation numbers they were written with, like the log's own entries, and their own
    // numbers and marks, which tell a mover what the log holds already.
    void carryWaitingLogEntries();
    bool prepareTemplateCopy();
    void removeTemplateCopy();
    // Folds a write-ahead log with content into the file; Failed with why it could not.
    Outcome settleSideFiles(const QString &path);
    bool removeSideFiles(const QString &path);
    // Removes the side files of the name `name` in the folder open at `folder`, each only while
    // that name holds the file `renamed` (the template just put there); false when one cannot
    // be removed or the name holds another file.
    bool removeSideFilesOfTemplate(int folder, const QByteArray &name, const struct stat &renamed);
    bool writeMarker();
    bool removeMarker();
    bool syncDataDirectory(const QString &where);
    bool swapFiles();
    bool closeNewDatabase();
    bool openDatabases();
    void restoreOldDatabase();

    // The transfers.
    bool openSource(const QString &table, Source &source);
    bool openTarget(const QString &table, std::unique_ptr<TableWriter> &writer);
    QList<Field> mapFields(const Source &source, const TableWriter &writer, const QString &skip,
                           const QString &translate, const QString &map = RenumberMap) const;
    // The field copy of the current source row: which target fields get which values.
    void copyFields(const QSqlQuery &row, const QList<Field> &fields, QList<int> *targets,
                    QVariantList *values);
    // Adds a new row for every row of the source; `batched` commits every m_batchSize rows.
    // `stored` (optional) gets the new row's number after each row that was stored. `clash`
    // says what becomes of a row whose `keyField` (a position in the new table) the new
    // table holds already.
    void copyRows(Source &source, TableWriter &target, const QList<Field> &fields, bool batched,
                  const std::function<void(qint64)> &stored = {}, KeyClash clash = KeyClash::Refuse,
                  int keyField = -1);
    // False when the row is to be left out; may take the key out of the row's fields.
    bool settleKeyClash(TableWriter &target, KeyClash clash, int keyField, QList<int> *targets, QVariantList *values);
    bool renumber(const QVariant &oldNumber, qint64 *newNumber, const QString &map = RenumberMap);
    // After each stored row of `source`: the map entry from its old number to `newNumber`.
    std::function<void(qint64)> numberKeeper(const Source &source, const QList<Field> &fields);
    // Runs the two-value `sql` (prepared once into `query`) with `key` and `value`.
    void remember(const char *sql, std::unique_ptr<QSqlQuery> &query, qint64 key, qint64 value);
    void showRecordCount(qint64 count);
    void throttledBar(qint64 position, qint64 count);
    bool readFailed(const QSqlQuery &query);
    bool beginBatch();
    bool commitBatch();
    bool nextBatchRow(int *rows);

    // The set-based copy from the attached old database (DatabaseUpdateSetCopy.cpp).
    bool attachOldDatabase();
    bool planSetCopy(const QString &table, const TableWriter &target,
                     const QList<Field> &fields, bool numbered, SetCopy &plan);
    // Copies the rows of `table` like copyRows, stretches of rows that need nothing of the
    // row-by-row handling in one statement each. False (and nothing written) when the table
    // cannot go across that way; then copyRows does all of it.
    bool copySetBased(const QString &table, const Source &source, TableWriter &target,
                      const QList<Field> &fields, bool batched, bool numbered);
    bool copyStretch(SetCopy &plan, const QString &table, TableWriter &target, const QList<Field> &fields,
                     qint64 after, qint64 last, bool rowByRow, bool numbered);
    bool copyRowsOf(const QString &table, TableWriter &target, const QList<Field> &fields, qint64 after,
                    qint64 last, bool numbered);
    void translateLinksSetBased();

    void transferAssets();
    // `overall` is the overall bar's width while the table goes across.
    void transferPlain(const QString &table, int overall, KeyClash clash = KeyClash::Refuse, const QString &key = QString());
    void transferReservations();
    void translateLinks();
    void transferNotes();
    void transferDependent(const QString &table, const QString &caption, const QString &started,
                           const QString &finished, const QString &skip,
                           const QString &translate = QStringLiteral("ReservationID"), const QString &map = RenumberMap);
    void transferWaitList();
    void keepRequestNumbersFree();
    void setAsideIndexes();
    void rebuildIndexes();
    void clearMap();
    void closeDatabases();

    UpdateProgress &m_progress;
    Prompt &m_prompt;
    QString m_commandLine;
    QString m_programDir;
    // The data directory as the file system takes it: as typed until it is judged, then the
    // name that resolves through m_folder (/proc/self/fd/N/).
    QString m_fsDir;
    // The data directory as it was judged (DataFolder); null where it was not there.
    std::shared_ptr<const HeldFolder> m_folder;

    UpdateLog m_log;
    int m_exceptions = 0;
    QString m_table;
    QString m_field;
    QString m_stopWhere;
    QString m_stopReason;
    int m_fill2 = 15;
    int m_batchSize = 20000;

    QString m_mdbPath;
    QString m_bakPath;
    QString m_basePath;
    QString m_templateCopy;
    bool m_swapped = false;
    bool m_ownDatabase = false; // DKR.MDB is this update's: its copy of the template, or the marker's run's
    bool m_restored = false;
    bool m_firstInstallation = false;
    bool m_cancelled = false;
    bool m_markerWritten = false;        // this run wrote the update marker and has not removed it
    QString m_markerText;                // the marker's lines for people
    UpdateMarker::Record m_markerRecord; // the files the marker names
    QString m_markerRefused;             // why the marker found does not name the files there; empty when it does
    bool m_recovery = false;             // this run undoes an interrupted one
    bool m_logEntriesLeft = false;       // entries of LogPending could not be moved into DKRLOG.MDB
    QString m_recovered;                 // what the recovery did, for the final message
    bool m_completedKept = false;        // the interrupted run had completed DKR.MDB, which stays
    std::function<void(const QString &)> m_stepHook;

    std::unique_ptr<Database> m_lock; // the old DKR.MDB, held exclusively while it is renamed
    std::unique_ptr<Database> m_old;  // DKR.BAK, read-only
    std::unique_ptr<Database> m_new;  // the new DKR.MDB

    // The renumbering map is the table temp.Renumber of the new database's connection (old
    // reservation number -> new one, for every reservation stored in the new table), so
    // that whole tables are translated in SQL. These look it up and fill it row by row.
    std::map<QString, std::unique_ptr<QSqlQuery>> m_lookups; // by map table
    std::unique_ptr<QSqlQuery> m_remember;
    std::unique_ptr<QSqlQuery> m_rememberRequest; // fills temp.Requests (old request number -> new one)
    std::unique_ptr<QSqlQuery> m_pending;         // links the links pass translates (temp.PendingLink)
    bool m_attached = false;                      // the old database is attached to the new one's connection as "old"
    // Definitions of the indexes dropped while the big tables fill.
    QStringList m_droppedIndexes;
};
