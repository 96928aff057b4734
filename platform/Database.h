#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <memory>
#include <vector>

struct KeptStatement;
struct sqlite3;
class FileLock;
class HeldFolder;
class PreparedStatement;
class QThread;
class SavedQuery;
class SqliteConnection;

// What a failed database call reports. `code` is one of the codes below or the driver's
// native SQLite code; `text` names the statement (or the file) and what went wrong.
struct DbError
{
    // The numbers of ErrorNumber, which callers outside the database layer compare.
    enum Code {
        None = 0,
        Generic = ErrorNumber::Generic,
        NotFound = ErrorNumber::NotFound,
        Damaged = ErrorNumber::Damaged,
        Busy = ErrorNumber::Busy,
        NoSuchQuery = ErrorNumber::NoSuchQuery,
        MissingParameter = ErrorNumber::MissingParameter,
    };
    // Any other failure carries SQLite's primary result code, Generic where that would
    // collide with the above.
    int code = None;
    QString text;
    // The statement that failed (an excerpt), apart from the text: for whoever mends the
    // program, never for the user.
    QString statement;
    explicit operator bool() const { return code != None; }
};

// One row of a result, read to its end before the caller sees it, so that no statement
// stays open across the event loop. Field names are matched without regard to case,
// and a Null text reads as empty text through text().
class DbRow
{
public:
    // Where each field name of a result lies, resolved once for all the rows of the result.
    class Columns
    {
    public:
        explicit Columns(const QSqlRecord &record);
        // The first field whose name matches without regard to case; -1 when none does.
        int indexOf(const QString &field) const;

    private:
        // Keyed by each name as the result spells it and by its case-folded form, so that
        // the usual lookup (spelt as in the statement) needs no folding.
        QHash<QString, int> m_index;
    };

    DbRow() = default;
    explicit DbRow(const QSqlRecord &record) : m_record(record) {}
    DbRow(const QSqlRecord &record, std::shared_ptr<const Columns> columns)
        : m_record(record), m_columns(std::move(columns))
    {
    }

    QVariant value(const QString &field) const;
    QVariant value(int index) const { return m_record.value(index); }
    QString text(const QString &field) const { return value(field).toString(); }
    qint64 integer(const QString &field) const { return value(field).toLongLong(); }
    bool flag(const QString &field) const { return value(field).toLongLong() != 0; }
    // A "YYYY-MM-DD HH:MM:SS" column as a zone-less date-time; invalid when Null or not a date.
    QDateTime dateTime(const QString &field) const;
    bool isNull(const QString &field) const { return value(field).isNull(); }
    const QSqlRecord &record() const { return m_record; }

private:
    QSqlRecord m_record;
    std::shared_ptr<const Columns> m_columns; // null for a row made alone: names are scanned
};
using DbRows = QList<DbRow>;

// What a statement that changes rows reports: how many rows it changed and the row number
// its INSERT gave (0 when there was none).
struct DbChange
{
    int affected = 0;
    qint64 lastId = 0;
};

// `name` as an SQL identifier: in double quotes, a double quote inside doubled. For names
// taken from the schema or checked against it; values are always bound, never quoted.
QString QuotedIdentifier(const QString &name);

// A connection to one SQLite database file of the data directory.
//
// Opened shared, never creating a missing file. WAL journal on a local disk, the rollback
// journal where the file lies on a network filesystem; a busy time-out of 10 s. Each
// Database owns its own Qt connection and belongs to the thread that opened it.
//
// Parameters are written `:Name` in SQL and bound by name without regard to case; a name
// in the SQL that the caller did not bind, or a bound name the SQL lacks, is an error.
// Date-times bind as "YYYY-MM-DD HH:MM:SS" text (see toSql()).
class Database
{
public:
    enum class Journal {
        Auto,
        Wal,
        Rollback
    };

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file; a failure's number is NotFound, Damaged, Busy or Generic.
    static Result<std::unique_ptr<Database>> open(const QString &path, Journal journal = Journal::Auto);
    // Opens the file `name` of `folder`, a folder judged for this open (DataFolder, in core),
    // through the folder's descriptor (HeldFolder::path), never through its path: a folder put
    // in the judged one's place meanwhile changes nothing. The connection keeps the folder held
    // while it lives (SQLite opens its side files by name as it goes); path() and every failure
    // name the file as the folder was named. No folder (not valid): NotFound.
    static Result<std::unique_ptr<Database>> open(std::shared_ptr<const HeldFolder> folder, const QString &name,
                                                  Journal journal = Journal::Auto);
    // Creates a new, empty file (the schema tool's job only). Fails if it exists.
    static Result<std::unique_ptr<Database>> create(const QString &path);
    // The file as the user knows it (for messages).
    QString path() const;
    // The folder the connection was opened through; null for one opened by its path.
    const std::shared_ptr<const HeldFolder> &folder() const { return m_folder; }
    QSqlDatabase &connection() { return m_db; }
    // Closes the connection for good (a later statement fails) and stops counting it as
    // open for isOpenElsewhere(); the object stays valid. Prefer this to connection().close().
    void close();
    bool isOpen() const { return m_db.isOpen(); }

    // Runs a statement that returns rows; all rows are read before it returns. A failure's
    // number is the code of DbError (Busy, NoSuchQuery, ... or SQLite's primary result code).
    Result<DbRows> query(const QString &sql, const QVariantMap &params = {});
    // Runs a statement that changes rows: how many it changed and the row number an INSERT gave.
    Result<DbChange> execute(const QString &sql, const QVariantMap &params = {});
    // Runs a script of several statements separated by ";" (no parameters). Semicolons in
    // quotes, comments and CREATE TRIGGER bodies belong to their statement. Stops at the
    // first failure; wrap it in a Transaction to make it all or nothing.
    Outcome execScript(const QString &script);
    // A statement this connection keeps prepared, for the reads and writes made over and over:
    // bound by position and read by column index (see PreparedStatement). Never fails here;
    // a statement that cannot be prepared reports it when it runs.
    PreparedStatement prepared(const QString &sql);
    // The same for a saved query of this database, by name without regard to case; a
    // missing one reports NoSuchQuery when it runs.
    PreparedStatement preparedQuery(const QString &name);

    // The busy time-out of this connection (10 s from open()).
    void setBusyTimeout(int ms);

    // A saved query of this database, by name without regard to case; its SQL is stored in
    // the database's SavedQueries table. Fails with NoSuchQuery when it is missing.
    Result<std::unique_ptr<SavedQuery>> savedQuery(const QString &name);
    bool hasSavedQuery(const QString &name);

    // Transactions nest: the outermost is BEGIN IMMEDIATE, inner ones are savepoints.
    // Prefer Transaction (below) to calling these directly.
    Outcome begin();
    Outcome commit();
    Outcome rollback();
    int transactionDepth() const { return m_depth; }

    // True when another connection or program holds the file open: an open Database of
    // this process or of another one, or any SQLite lock on it (an idle foreign connection
    // with the rollback journal holds none and cannot be seen). Close your own first.
    static bool isOpenElsewhere(const QString &path);
    // Runs the integrity check; true when the file is damaged or not a database at all.
    // A missing or busy file is not reported as damaged.
    static bool isDamaged(const QString &path);
    // Rebuilds a damaged file: keeps it beside as "<name>.damaged" ("<name>.damaged2" ...
    // when that exists), copies what can be read into a new file and swaps it in. Fails
    // (with the reason) when nothing could be saved or the file is open elsewhere; on
    // success the answer says how many rows were saved and whether some were lost.
    static Result<QString> repair(const QString &path);
    // The same for the file `name` of a folder judged and held already, worked in through it.
    static Result<QString> repair(std::shared_ptr<const HeldFolder> folder, const QString &name);

    // Whether a filesystem of this statfs f_type is reached over a network (or through
    // FUSE), where SQLite's WAL shared memory cannot work.
    static bool isNetworkFileSystem(quint32 fsType);
    static bool isOnNetworkFileSystem(const QString &path);

    // The value as SQL binds it: a QDateTime or QDate as "YYYY-MM-DD HH:MM:SS" text,
    // a bool as 1 or 0, anything else unchanged.
    static QVariant toSql(const QVariant &value);
    // "YYYY-MM-DD HH:MM:SS" text back to a zone-less QDateTime.
    static QDateTime fromSql(const QVariant &value);
    // The same for a column's UTF-8 text as SQLite hands it over, without making a QString.
    static QDateTime fromSqlText(QByteArrayView utf8);
    // A valid date and time as toSql() writes it, as the 19 bytes of its UTF-8 text; false
    // (nothing written) for a year toSql() writes otherwise.
    static bool toSqlUtf8(const QDate &date, const QTime &time, char out[19]);

private:
    struct Statement;

    Database();
    friend class SavedQuery;
    friend class PreparedStatement;
    // The steps behind open() and create(), and the statements the connection runs for
    // itself: bool, with the failure in m_lastError.
    static std::unique_ptr<Database> open(const QString &path, DbError *error, Journal journal = Journal::Auto,
                                          std::shared_ptr<const HeldFolder> folder = {});
    static std::unique_ptr<Database> create(const QString &path, DbError *error);
    bool select(const QString &sql, const QVariantMap &params, DbRows *rows);
    bool exec(const QString &sql, const QVariantMap &params = {}, int *affected = nullptr,
              qint64 *lastId = nullptr);
    DbError lastError() const { return m_lastError; }
    bool openConnection(const QString &path, Journal journal, DbError *error);
    bool switchJournal(const QString &pragma, DbRows *rows);
    // Opens the connection again when SQLite opened the file read-only and it may be written
    // now; nothing inside a transaction.
    void reopenIfNowWritable();
    // Takes up the process's refusal of writes (RefuseDatabaseWrites), or its lifting, on this
    // connection, before a statement runs on it: on the connection's own thread, which alone
    // may use it. False, with why in *failure, where the connection could not be switched.
    bool followRefusal(DbError *failure);
    bool run(const QString &sql, const QVariantMap &params, DbRows *rows, int *affected, qint64 *lastId);
    // A statement without values on the kept statements (a transaction's); false with the
    // failure in m_lastError.
    bool runPlain(const QString &sql);
    Statement *statement(const QString &sql);
    QStringList parameterNames(const QString &sql);
    // A saved query's name as stored and its SQL; a failure is also the connection's last error.
    struct StoredQuery
    {
        QString name;
        QString sql;
    };
    QHash<QString, StoredQuery> m_savedAsAsked; // name as a caller spelt it -> the query
    Result<StoredQuery> lookupSavedQuery(const QString &name);
    // The statement given goes into the error as an excerpt, apart from the text.
    void setError(int code, const QString &text, const QString &sql = {});
    // Our code for a failure SQLite reported with its primary result code.
    static int errorCode(int sqliteCode);
    sqlite3 *sqliteHandle() const;
    void finalizePrepared();

    // Declared first, so that it goes last: every descriptor of the connection resolves through it.
    std::shared_ptr<const HeldFolder> m_folder;
    QString m_path; // as the file is opened (through m_folder where it was opened so)
    Journal m_journal = Journal::Auto;
    QString m_connectionName;
    QSqlDatabase m_db;
    DbError m_lastError;
    int m_depth = 0;
    QHash<QString, QString> m_savedSql;   // lower-case name -> SQL
    QHash<QString, QString> m_savedNames; // lower-case name -> name as stored
    // Parsed and prepared statements by SQL text; each is finished after every use.
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    // Statements kept prepared on the SQLite connection m_preparedOn, by SQL text, and those
    // prepared beside them while their text was in use; all are finalized before it closes.
    QHash<QString, std::shared_ptr<KeptStatement>> m_prepared;
    std::vector<std::weak_ptr<KeptStatement>> m_preparedAside;
    sqlite3 *m_preparedOn = nullptr;
    // The kept statements last asked for, by the address of the text they were asked by
    // (a copy of which the slot holds).
    struct Recent
    {
        QString text;
        std::shared_ptr<KeptStatement> kept;
    };
    static constexpr size_t RecentStatements = 64;
    std::array<Recent, RecentStatements> m_recent;
    Recent &recentSlot(const QString &sql);
    const std::shared_ptr<KeptStatement> *recentlyKept(const QString &sql);
    std::unique_ptr<SqliteConnection> m_connection;
    std::unique_ptr<FileLock> m_lock;
    QThread *m_thread = nullptr;
    // Whether this connection was made query-only by the process's refusal of writes.
    bool m_queryOnly = false;
};

// A saved query fetched by name: set parameters by name (any case), then open or execute.
class SavedQuery
{
public:
    SavedQuery(Database &db, QString name, QString sql);

    // Fails with NoSuchQuery when the query has no such parameter.
    Outcome setParameter(const QString &name, const QVariant &value);
    // The same for a chain of values, where a parameter the query lacks is passed over.
    SavedQuery &bind(const QString &name, const QVariant &value)
    {
        (void)setParameter(name, value);
        return *this;
    }
    Result<DbRows> open();
    // The rows it changed.
    Result<int> execute();
    QString name() const { return m_name; }

private:
    Database &m_db;
    QString m_name;
    QString m_sql;
    QStringList m_parameterNames; // the statement's, without ':'
    QVariantMap m_params;

    // The connection's last failure, named by this query.
    Outcome failure() const;
};

// Makes a write whole: begins on construction, rolls back on destruction unless commit()
// succeeded. Nests (savepoints inside an outer transaction).
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    // Why it did not begin (another desk held the database past the busy time-out ...);
    // Done when it is active.
    const Outcome &begun() const { return m_begun; }
    // On a failure the transaction stays active, and destruction rolls it back.
    Outcome commit();
    void rollback();

private:
    Database &m_db;
    bool m_active = false;
    Outcome m_begun;
};

// A failed database call as the Failed outcome of the operation that made it (its text, code
// and statement); an error without a code becomes "A statement failed".
Outcome DbFailure(const DbError &error);
