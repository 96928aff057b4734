#include "Database.h"
#include "DatabaseWrites.h"

#include "DatabaseRepair.h"
#include "DatabaseSideFiles.h"
#include "FileLock.h"
#include "HeldFolder.h"
#include "PreparedStatement.h"
#include "ProcessLived.h"
#include "SiteFile.h"
#include "SqlText.h"
#include "SqliteConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <atomic>

#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr int BusyTimeoutMs = 10000;
// Statements are cached by their text; a caller that builds text on the fly (it should
// not) must not make the cache grow without end.
constexpr int MaxCachedStatements = 1000;

// Our code for a failure that SQLite reported with `sqliteCode`.
int dbCode(int sqliteCode)
{
    switch (sqliteCode) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return DbError::Busy;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return DbError::Damaged;
    case 0:
    case 1:
    case 2: // SQLITE_INTERNAL would read as NotFound
        return DbError::Generic;
    default:
        return sqliteCode;
    }
}

QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Every Database alive, so that one whose connection was closed behind its back
// (connection().close()) stops counting as open.
QMutex &liveMutex()
{
    static const ProcessLived<QMutex> mutex;
    return *mutex;
}

QList<Database *> &live()
{
    static const ProcessLived<QList<Database *>> databases;
    return *databases;
}

// RefuseDatabaseWrites: set by the main thread as the program ends, read by every connection
// before each statement, on the connection's own thread.
std::atomic<bool> g_writesRefused{false};

const char *queryOnly(bool on)
{
    return on ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0";
}

// Reads digits s[from, from + count) as a number; -1 when one is not a digit. For text
// and for the UTF-8 bytes of a column alike: every character the format allows is ASCII.
template<typename View>
int digits(View s, qsizetype from, qsizetype count)
{
    if (from + count > s.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "YYYY-MM-DD", optionally followed by " HH:MM", ":SS" and ".fff" (a "T" is taken too).
template<typename View>
QDateTime parseDateTime(View s)
{
    if (s.size() < 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return {};
    const QDate date(digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2));
    if (!date.isValid())
        return {};
    if (s.size() == 10)
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    if (s.size() < 16 || (s.at(10) != u' ' && s.at(10) != u'T') || s.at(13) != u':')
        return {};
    int second = 0;
    int msec = 0;
    if (s.size() > 16) {
        if (s.size() < 19 || s.at(16) != u':')
            return {};
        second = digits(s, 17, 2);
        if (s.size() > 19) {
            const qsizetype fraction = s.size() - 20;
            if (s.at(19) != u'.' || fraction < 1 || fraction > 9 || digits(s, 20, fraction) < 0)
                return {};
            const qsizetype n = qMin<qsizetype>(fraction, 3);
            msec = digits(s, 20, n);
            for (qsizetype i = n; i < 3; ++i)
                msec *= 10;
        }
    }
    const QTime time(digits(s, 11, 2), digits(s, 14, 2), second, msec);
    if (!time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// "yyyy-MM-dd HH:mm:ss" into `out` (19 characters), written digit by digit: every date a
// statement binds passes here, and QLocale's pattern formatter costs more than the
// statement's own lookup. False (nothing written) for a year outside 1 to 9999.
template<typename Char>
bool writeSqlDateTime(const QDate &date, const QTime &time, Char *out)
{
    // One conversion of the day number for all three parts (year(), month() and day()
    // would make one each).
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return false;
    const auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[i] = Char('0' + value % 10);
        out += width;
    };
    const auto sep = [&out](char c) { *out++ = Char(c); };
    put(year, 4);
    sep('-');
    put(month, 2);
    sep('-');
    put(day, 2);
    sep(' ');
    put(time.hour(), 2);
    sep(':');
    put(time.minute(), 2);
    sep(':');
    put(time.second(), 2);
    return true;
}

QString sqlDateTime(const QDate &date, const QTime &time)
{
    QString text(19, Qt::Uninitialized);
    if (!writeSqlDateTime(date, time, reinterpret_cast<char16_t *>(text.data())))
        return QDateTime(date, time, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return text;
}

} // namespace

// A statement as the cache keeps it: parsed once, prepared on its first run.
struct Database::Statement
{
    explicit Statement(const QSqlDatabase &db, const QString &sql)
        : parameters(SqlText::parseParameters(sql)), query(db)
    {
        query.setForwardOnly(true);
    }

    SqlText::Parameters parameters;
    QSqlQuery query;
    bool prepared = false;
};

// ---------------------------------------------------------------------------------------
// DbRow

DbRow::Columns::Columns(const QSqlRecord &record)
{
    m_index.reserve(record.count() * 2);
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        const QString folded = name.toCaseFolded();
        // A name that repeats (in any case) stays with its first field, as a scan would find it.
        const int first = m_index.value(folded, i);
        m_index.insert(folded, first);
        if (!m_index.contains(name))
            m_index.insert(name, first);
    }
}

int DbRow::Columns::indexOf(const QString &field) const
{
    const auto found = m_index.constFind(field);
    if (found != m_index.cend())
        return *found;
    return m_index.value(field.toCaseFolded(), -1);
}

QVariant DbRow::value(const QString &field) const
{
    int index = m_columns ? m_columns->indexOf(field) : -1;
    if (index < 0)
        index = m_record.indexOf(field);
    if (index < 0) {
        for (int i = 0; i < m_record.count(); ++i) {
            if (m_record.fieldName(i).compare(field, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
    }
    if (index < 0) {
        qWarning("DbRow: the result has no field '%s'", qPrintable(field));
        return {};
    }
    return m_record.value(index);
}

QDateTime DbRow::dateTime(const QString &field) const
{
    return Database::fromSql(value(field));
}

// ---------------------------------------------------------------------------------------
// Opening and closing

Database::Database() : m_thread(QThread::currentThread())
{
    QMutexLocker locker(&liveMutex());
    live().append(this);
}

Database::~Database()
{
    {
        QMutexLocker locker(&liveMutex());
        live().removeOne(this);
    }
    close();
    m_db = QSqlDatabase(); // the last handle goes before the connection's name
    m_connection.reset();
}

void Database::close()
{
    m_statements.clear(); // every prepared statement goes before the connection
    finalizePrepared();
    m_savedSql.clear();
    m_savedNames.clear();
    m_savedAsAsked.clear();
    m_depth = 0; // closing rolls back what was open
    m_db.close();
    // Only now, with SQLite's descriptors closed, may the lock's descriptor close.
    m_lock.reset();
}

std::unique_ptr<Database> Database::open(const QString &path, DbError *error, Journal journal,
                                         std::shared_ptr<const HeldFolder> folder)
{
    DbError local;
    DbError &err = error ? *error : local;
    err = {};
    const QString file = absolutePath(path);
    // Judged by what the open finds, never by a look before it: a FIFO at the name is refused
    // at once instead of blocking the program.
    auto lock = std::make_unique<FileLock>(file);
    switch (lock->found()) {
    case FileLock::Found::Missing:
        err = {DbError::NotFound, QStringLiteral("Could not find file '%1'.").arg(path), {}};
        return nullptr;
    case FileLock::Found::Folder:
        err = {DbError::Generic, QStringLiteral("'%1' is a folder, not a database file.").arg(path), {}};
        return nullptr;
    case FileLock::Found::NotPlain:
        err = {DbError::Generic, SqliteConnection::notPlainText(path), {}};
        return nullptr;
    case FileLock::Found::Plain:
    case FileLock::Found::Unreadable: // SQLite tells why
        break;
    }
    std::unique_ptr<Database> db(new Database);
    db->m_folder = std::move(folder);
    db->m_lock = std::move(lock);
    if (!db->openConnection(file, journal, &err))
        return nullptr;
    return db;
}

Result<std::unique_ptr<Database>> Database::open(const QString &path, Journal journal)
{
    DbError error;
    std::unique_ptr<Database> db = open(path, &error, journal);
    if (!db)
        return DbFailure(error);
    return db;
}

Result<std::unique_ptr<Database>> Database::open(std::shared_ptr<const HeldFolder> folder, const QString &name,
                                                 Journal journal)
{
    if (!folder || !folder->isValid())
        return DbFailure({DbError::NotFound, QStringLiteral("Could not find file '%1'.").arg(name), {}});
    DbError error;
    std::unique_ptr<Database> db = open(folder->path(name), &error, journal, folder);
    if (!db) {
        // SQLite and the checks name the files by their names through the descriptor.
        error.text = folder->shown(error.text);
        return DbFailure(error);
    }
    return db;
}

QString Database::path() const
{
    return m_folder ? m_folder->shown(m_path) : m_path;
}

Result<std::unique_ptr<Database>> Database::create(const QString &path)
{
    DbError error;
    std::unique_ptr<Database> db = create(path, &error);
    if (!db)
        return DbFailure(error);
    return db;
}

std::unique_ptr<Database> Database::create(const QString &path, DbError *error)
{
    DbError local;
    DbError &err = error ? *error : local;
    err = {};
    QFile file(path);
    if (file.exists()) {
        err = {DbError::Generic, QStringLiteral("The file '%1' already exists.").arg(path), {}};
        return nullptr;
    }
    // NewOnly: of two programs creating the same file at once, one fails here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        err = {DbError::Generic,
               QStringLiteral("Could not create '%1': %2").arg(path, file.errorString()),
               {}};
        return nullptr;
    }
    // The database is the site's, whoever's umask made it; its journals take its mode.
    SiteFile::madeNew(file.handle(), QFile::encodeName(path));
    file.close();
    auto db = open(path, &err);
    if (!db) {
        QFile::remove(path);
        return nullptr;
    }
    // Write the header now, so that the file is a database even if nothing else follows.
    if (!db->exec(QStringLiteral("PRAGMA user_version = 0"))) {
        err = db->lastError();
        db.reset();
        QFile::remove(path);
        return nullptr;
    }
    return db;
}

bool Database::openConnection(const QString &path, Journal journal, DbError *error)
{
    // An open reports only these kinds; the text keeps SQLite's own words.
    auto failed = [&](int code, const QString &text) {
        const bool kept = code == DbError::NotFound || code == DbError::Damaged || code == DbError::Busy;
        *error = {kept ? code : int(DbError::Generic), SqliteConnection::explainRefusal(code, text), {}};
        if (code == DbError::Damaged)
            error->text = QStringLiteral("'%1' is not a database or is damaged: %2").arg(path, text);
        return false;
    };

    m_path = path;
    m_journal = journal;
    if (!m_lock)
        m_lock = std::make_unique<FileLock>(path);
    // Side files that do not give what the file gives (left so by a read-only spell, a reader's
    // own SQLite program) are mended before SQLite opens them; another user's are replaced only
    // where no other connection of this process uses the file.
    DatabaseSideFiles::mend(path, m_lock->isOnlyUserHere());
    m_connection = std::make_unique<SqliteConnection>(path, QStringLiteral("rw"), BusyTimeoutMs);
    m_connectionName = m_connection->name();
    m_db = m_connection->database();
    if (!m_connection->isOpen()) {
        const QSqlError e = m_connection->openError();
        const int code = QFile::exists(path) ? dbCode(SqliteConnection::resultCode(e)) : int(DbError::NotFound);
        return failed(code, QStringLiteral("Could not open '%1': %2").arg(path, SqliteConnection::message(e)));
    }

    // SQLite reads the file first here, so a foreign or mangled file shows now.
    DbRows rows;
    if (!select(QStringLiteral("PRAGMA schema_version"), {}, &rows))
        return failed(m_lastError.code, m_lastError.text);

    const bool wal = journal == Journal::Wal
                     || (journal == Journal::Auto && !isOnNetworkFileSystem(path));
    if (!switchJournal(wal ? QStringLiteral("PRAGMA journal_mode = WAL") : QStringLiteral("PRAGMA journal_mode = DELETE"),
                       &rows)) {
        return failed(m_lastError.code, m_lastError.text);
    }
    // Where SQLite cannot map WAL's shared memory it keeps the rollback journal: slower,
    // but sound, with the default synchronous=FULL.
    const QString mode = rows.isEmpty() ? QString() : rows.first().value(0).toString();
    if (wal && mode.compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0
        && !exec(QStringLiteral("PRAGMA synchronous = NORMAL"))) {
        return failed(m_lastError.code, m_lastError.text);
    }
    // A search over every place reads an index page or two of each place; on a site of a
    // million reservations that is about 10 MB, five times SQLite's default cache of 2 MB,
    // so each search would read its pages again. The cache grows only as pages are read,
    // up to 64 MB for this connection. (No memory map: the file may lie on a network share.)
    if (!exec(QStringLiteral("PRAGMA cache_size = -65536")))
        return failed(m_lastError.code, m_lastError.text);
    m_queryOnly = false;
    if (DbError refusal; !followRefusal(&refusal))
        return failed(refusal.code, refusal.text);
    return true;
}

void RefuseDatabaseWrites(bool refused)
{
    // A connection belongs to its thread (its driver lives there), so none is switched from
    // here: each takes the refusal up on its own thread before its next statement.
    g_writesRefused = refused;
}

bool Database::followRefusal(DbError *failure)
{
    // Relaxed: the flag guards nothing else, and it is asked before every statement.
    const bool refused = g_writesRefused.load(std::memory_order_relaxed);
    if (refused == m_queryOnly)
        return true;
    sqlite3 *handle = sqliteHandle();
    if (!handle)
        return true; // closed: the statement fails as on any closed connection
    if (const int code = sqlite3_exec(handle, queryOnly(refused), nullptr, nullptr, nullptr); code != SQLITE_OK) {
        *failure = {dbCode(code),
                    QStringLiteral("The connection to %1 could not be made %2: %3")
                        .arg(m_path, refused ? QStringLiteral("read-only") : QStringLiteral("writable again"),
                             QString::fromUtf8(sqlite3_errmsg(handle))),
                    {}};
        return false;
    }
    m_queryOnly = refused;
    return true;
}

void Database::reopenIfNowWritable()
{
    // A write refused on purpose is no read-only spell to mend.
    if (g_writesRefused)
        return;
    // SQLite opens a file it may not write read-only and keeps it so; side files made during
    // a read-only spell make a connection read-only too, though the file is not (its last write
    // was refused so). Once the file may be written (its permissions mended, the user chose
    // Retry), the write about to run gets a connection opened afresh, after the side files are
    // mended, which can write; only between transactions, where nothing is open to lose. (A
    // connection that is still read-only afterwards fails the write as before.) The last error
    // is cleared when the connection was opened afresh.
    sqlite3 *handle = m_depth == 0 ? sqliteHandle() : nullptr;
    if (!handle || (sqlite3_db_readonly(handle, "main") != 1 && m_lastError.code != ErrorNumber::ReadOnly))
        return;
    if (::access(QFile::encodeName(m_path).constData(), W_OK) != 0)
        return;
    close();
    m_db = QSqlDatabase(); // the last handle goes before the connection's name
    m_connection.reset();
    DbError error;
    if (!openConnection(m_path, m_journal, &error)) {
        m_lastError = error; // the write that follows fails on the closed database, and says so
        if (m_folder)
            m_lastError.text = m_folder->shown(error.text);
    } else
        m_lastError = {};
}

bool Database::switchJournal(const QString &pragma, DbRows *rows)
{
    // Switching between the rollback journal and WAL needs the file to itself for a moment.
    // SQLite does not wait for that (its busy handler is not asked while the switch holds a
    // read lock), so a program opening the file while another one reads or switches it
    // would fail at once. The switch is tried again within the busy time-out instead.
    QElapsedTimer waited;
    waited.start();
    for (int pause = 1;; pause = qMin(pause * 2, 50)) {
        if (select(pragma, {}, rows))
            return true;
        if (m_lastError.code != DbError::Busy || waited.elapsed() >= BusyTimeoutMs)
            return false;
        QThread::msleep(pause);
    }
}

void Database::setBusyTimeout(int ms)
{
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, ms)));
}

// ---------------------------------------------------------------------------------------
// Statements

void Database::setError(int code, const QString &text, const QString &sql)
{
    if (g_writesRefused && code == ErrorNumber::ReadOnly) {
        m_lastError = {code, QStringLiteral("Nothing was written into %1: the program is ending without storing anything.").arg(path()),
                       sql.isEmpty() ? QString() : SqlText::excerpt(sql)};
        return;
    }
    const QString explained = SqliteConnection::explainRefusal(code, text);
    m_lastError = {code, m_folder ? m_folder->shown(explained) : explained, sql.isEmpty() ? QString() : SqlText::excerpt(sql)};
}

Database::Statement *Database::statement(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->get();
    if (m_statements.size() >= MaxCachedStatements)
        m_statements.clear();
    auto st = std::make_shared<Statement>(m_db, sql);
    Statement *raw = st.get();
    m_statements.insert(sql, std::move(st));
    return raw;
}

int Database::errorCode(int sqliteCode)
{
    return dbCode(sqliteCode);
}

sqlite3 *Database::sqliteHandle() const
{
    if (!m_db.isOpen())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void Database::finalizePrepared()
{
    bool any = false;
    const auto finalize = [&any](KeptStatement &kept) {
        any = any || PreparedStatement::isPrepared(kept);
        PreparedStatement::finalize(kept);
    };
    for (const auto &kept : std::as_const(m_prepared))
        finalize(*kept);
    for (const auto &aside : m_preparedAside) {
        if (const auto kept = aside.lock())
            finalize(*kept);
    }
    m_prepared.clear();
    m_recent.fill({});
    m_preparedAside.clear();
    // Qt's driver cannot close a connection that still has statements of ours (its
    // connection().close() behind our back): it lets go of it, and so it is closed here.
    if (any && m_preparedOn && sqliteHandle() != m_preparedOn)
        sqlite3_close(m_preparedOn);
    m_preparedOn = nullptr;
}

// Where a text's kept statement was last found, by the address of the text's characters: a
// program passes the same literal or the same kept text over and over, and finding it there
// spares hashing the whole text (a search's is a kilobyte) on every call.
Database::Recent &Database::recentSlot(const QString &sql)
{
    return m_recent[(quintptr(sql.constData()) / sizeof(QChar)) % RecentStatements];
}

const std::shared_ptr<KeptStatement> *Database::recentlyKept(const QString &sql)
{
    const Recent &recent = recentSlot(sql);
    if (!recent.kept || recent.text.constData() != sql.constData() || recent.text.size() != sql.size())
        return nullptr;
    // Characters the slot's copy shares cannot have changed while it shares them; a literal's
    // (or raw data's) have no owner to tell, and are compared.
    if (!sql.data_ptr().isSharedWith(recent.text.data_ptr()) && QStringView(recent.text) != QStringView(sql))
        return nullptr;
    return &recent.kept;
}

PreparedStatement Database::prepared(const QString &sql)
{
    m_lastError = {};
    sqlite3 *connection = sqliteHandle();
    if (connection != m_preparedOn) {
        finalizePrepared();
        m_preparedOn = connection;
    }
    if (!connection) {
        return PreparedStatement(this, PreparedStatement::unprepared(
                                           sql, {DbError::Generic, QStringLiteral("The database is closed"), SqlText::excerpt(sql)}));
    }
    if (const std::shared_ptr<KeptStatement> *recent = recentlyKept(sql);
        recent && !PreparedStatement::isInUse(**recent)) {
        return PreparedStatement(this, *recent);
    }
    const auto found = m_prepared.constFind(sql);
    if (found != m_prepared.cend() && !PreparedStatement::isInUse(**found)) {
        // Found by the caller's text, whose characters the kept copy may not share: the
        // caller's address finds it next time.
        recentSlot(sql) = {sql, *found};
        return PreparedStatement(this, *found);
    }
    auto kept = PreparedStatement::prepare(connection, sql);
    if (PreparedStatement::isPrepared(*kept)) {
        if (found == m_prepared.cend() && m_prepared.size() < MaxCachedStatements) {
            m_prepared.insert(sql, kept);
            recentSlot(sql) = {sql, kept};
        } else {
            // In use already (a statement run again while its rows are read), or a caller
            // builds texts on the fly: this one goes with its last use.
            std::erase_if(m_preparedAside, [](const std::weak_ptr<KeptStatement> &k) { return k.expired(); });
            m_preparedAside.push_back(kept);
        }
    }
    return PreparedStatement(this, std::move(kept));
}

PreparedStatement Database::preparedQuery(const QString &name)
{
    // A program asks for the same few queries by the same spelling over and over.
    if (const auto asked = m_savedAsAsked.constFind(name); asked != m_savedAsAsked.constEnd()) {
        PreparedStatement statement = prepared(asked->sql);
        statement.setName(asked->name);
        return statement;
    }
    const Result<StoredQuery> stored = lookupSavedQuery(name);
    if (!stored) {
        const DbError error = m_lastError;
        return PreparedStatement(this, PreparedStatement::unprepared(name, error));
    }
    PreparedStatement statement = prepared(stored->sql);
    statement.setName(stored->name);
    return statement;
}

QStringList Database::parameterNames(const QString &sql)
{
    return statement(sql)->parameters.names;
}

bool Database::run(const QString &sql, const QVariantMap &params, DbRows *rows, int *affected,
                   qint64 *lastId)
{
    m_lastError = {};
    if (!m_db.isOpen()) {
        setError(DbError::Generic, QStringLiteral("The database is closed"), sql);
        return false;
    }
    if (DbError refusal; !followRefusal(&refusal)) {
        setError(refusal.code, refusal.text, sql);
        return false;
    }
    Statement *st = statement(sql);
    const SqlText::Parameters &p = st->parameters;
    if (!p.error.isEmpty()) {
        setError(DbError::Generic, p.error, sql);
        return false;
    }

    QVarLengthArray<QVariant, 16> values(p.names.size());
    QVarLengthArray<bool, 16> given(p.names.size());
    std::fill(given.begin(), given.end(), false);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString &key = it.key();
        const int index = p.indexOf(key.startsWith(u':') ? key.mid(1) : key);
        if (index < 0) {
            setError(DbError::NoSuchQuery,
                     QStringLiteral("Item not found in this collection: the statement has no parameter '%1'").arg(key),
                     sql);
            return false;
        }
        values[index] = toSql(it.value());
        given[index] = true;
    }
    for (int i = 0; i < p.names.size(); ++i) {
        if (!given[i]) {
            setError(DbError::MissingParameter, QStringLiteral("Too few parameters: no value for :%1").arg(p.names.at(i)),
                     sql);
            return false;
        }
    }

    QSqlQuery &q = st->query;
    auto fail = [&](const char *what) {
        const QSqlError e = q.lastError();
        setError(dbCode(SqliteConnection::resultCode(e)),
                 QStringLiteral("%1: %2").arg(QLatin1StringView(what), SqliteConnection::message(e)), sql);
        q.finish();
        // Prepare afresh next time: the failure may have come from a schema that changed.
        st->prepared = false;
        return false;
    };
    // Qt's SQLite result keeps the column count of its first run and overflows its row
    // buffer when SQLite re-prepares a statement that now has more columns (a "*" after
    // a column was added): such statements are prepared afresh on every run.
    if (!st->prepared || p.allColumns) {
        if (!q.prepare(p.sql))
            return fail("The statement could not be prepared");
        st->prepared = true;
    }
    for (int i = 0; i < p.order.size(); ++i)
        q.bindValue(i, values[p.order.at(i)]);
    if (!q.exec())
        return fail("The statement failed");
    if (rows) {
        rows->clear();
        QSqlRecord record = q.record();
        const auto names = std::make_shared<const DbRow::Columns>(record);
        const int columns = record.count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                record.setValue(c, q.value(c));
            rows->append(DbRow(record, names));
        }
        if (q.lastError().type() != QSqlError::NoError) {
            rows->clear(); // a part of a result must not pass for all of it
            return fail("Reading the result failed");
        }
    }
    if (affected)
        *affected = q.numRowsAffected();
    if (lastId)
        *lastId = q.lastInsertId().toLongLong();
    q.finish();
    return true;
}

bool Database::select(const QString &sql, const QVariantMap &params, DbRows *rows)
{
    DbRows local;
    return run(sql, params, rows ? rows : &local, nullptr, nullptr);
}

bool Database::exec(const QString &sql, const QVariantMap &params, int *affected, qint64 *lastId)
{
    return run(sql, params, nullptr, affected, lastId);
}

Result<DbRows> Database::query(const QString &sql, const QVariantMap &params)
{
    DbRows rows;
    if (!run(sql, params, &rows, nullptr, nullptr))
        return DbFailure(m_lastError);
    return rows;
}

Result<DbChange> Database::execute(const QString &sql, const QVariantMap &params)
{
    reopenIfNowWritable();
    DbChange change;
    bool done = run(sql, params, nullptr, &change.affected, &change.lastId);
    // Refused as read-only by a connection that could not know the file is writable again.
    if (!done && m_depth == 0 && m_lastError.code == ErrorNumber::ReadOnly) {
        reopenIfNowWritable();
        done = !m_lastError && run(sql, params, nullptr, &change.affected, &change.lastId);
    }
    if (!done)
        return DbFailure(m_lastError);
    return change;
}

Outcome Database::execScript(const QString &script)
{
    reopenIfNowWritable();
    m_lastError = {};
    if (DbError refusal; !followRefusal(&refusal)) {
        setError(refusal.code, refusal.text);
        return DbFailure(m_lastError);
    }
    const QStringList statements = SqlText::splitScript(script);
    bool reopened = false;
    for (int i = 0; i < statements.size(); ++i) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(statements.at(i))) {
            const QSqlError e = q.lastError();
            setError(dbCode(SqliteConnection::resultCode(e)),
                     QStringLiteral("Statement %1 of the script failed: %2").arg(i + 1).arg(SqliteConnection::message(e)),
                     statements.at(i));
            q = QSqlQuery(); // let go of the connection before it may be opened afresh
            // Refused as read-only by a connection that could not know the file is writable
            // again: once more from this statement on a connection opened afresh.
            if (!reopened && m_depth == 0 && m_lastError.code == ErrorNumber::ReadOnly) {
                reopened = true;
                reopenIfNowWritable();
                if (!m_lastError) {
                    --i;
                    continue;
                }
            }
            return DbFailure(m_lastError);
        }
        q.finish();
    }
    return Outcome::done();
}

// ---------------------------------------------------------------------------------------
// Values

QVariant Database::toSql(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return t.isValid() ? QVariant(sqlDateTime(t.date(), t.time())) : QVariant();
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(sqlDateTime(d, QTime(0, 0))) : QVariant();
    }
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

bool Database::toSqlUtf8(const QDate &date, const QTime &time, char out[19])
{
    return writeSqlDateTime(date, time, out);
}

QDateTime Database::fromSql(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime t = value.toDateTime();
        return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
    }
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);

    return parseDateTime(QStringView(value.toString().trimmed()));
}

QDateTime Database::fromSqlText(QByteArrayView utf8)
{
    // Text that begins and ends with a digit has nothing to trim and, where the format
    // allows only ASCII, reads the same byte by byte as character by character.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!utf8.isEmpty() && isDigit(utf8.front()) && isDigit(utf8.back()))
        return parseDateTime(QLatin1StringView(utf8.data(), utf8.size()));
    return fromSql(QVariant(QString::fromUtf8(utf8)));
}

// ---------------------------------------------------------------------------------------
// Saved queries

Result<Database::StoredQuery> Database::lookupSavedQuery(const QString &name)
{
    // A program asks by the same spelling every time: found by it, no folding is needed.
    if (const auto asked = m_savedAsAsked.constFind(name); asked != m_savedAsAsked.constEnd())
        return *asked;
    const QString key = name.toCaseFolded();
    auto it = m_savedSql.constFind(key);
    if (it != m_savedSql.constEnd()) {
        const StoredQuery stored{m_savedNames.value(key, name), *it};
        m_savedAsAsked.insert(name, stored);
        return stored;
    }
    DbRows rows;
    // The Name column compares without regard to case (COLLATE NOCASE).
    if (!select(QStringLiteral("SELECT Name, SQL FROM SavedQueries WHERE Name = :Name"),
                {{QStringLiteral("Name"), name}}, &rows)) {
        m_lastError = {DbError::NoSuchQuery,
                       QStringLiteral("Item not found in this collection: the saved query '%1' could not be read (%2)")
                           .arg(name, m_lastError.text),
                       m_lastError.statement};
        return DbFailure(m_lastError);
    }
    if (rows.isEmpty()) {
        setError(DbError::NoSuchQuery,
                 QStringLiteral("Item not found in this collection: there is no saved query '%1' in '%2'.")
                     .arg(name, QFileInfo(m_path).fileName()));
        return DbFailure(m_lastError);
    }
    StoredQuery stored{rows.first().text(QStringLiteral("Name")), rows.first().text(QStringLiteral("SQL"))};
    m_savedSql.insert(key, stored.sql);
    m_savedNames.insert(key, stored.name);
    m_savedAsAsked.insert(name, stored);
    return stored;
}

Result<std::unique_ptr<SavedQuery>> Database::savedQuery(const QString &name)
{
    m_lastError = {};
    const Result<StoredQuery> stored = lookupSavedQuery(name);
    if (!stored)
        return stored.outcome();
    return std::make_unique<SavedQuery>(*this, stored->name, stored->sql);
}

bool Database::hasSavedQuery(const QString &name)
{
    const DbError kept = m_lastError;
    const bool found = lookupSavedQuery(name).hasValue();
    m_lastError = kept;
    return found;
}

SavedQuery::SavedQuery(Database &db, QString name, QString sql)
    : m_db(db), m_name(std::move(name)), m_sql(std::move(sql)), m_parameterNames(m_db.parameterNames(m_sql))
{
}

Outcome SavedQuery::setParameter(const QString &name, const QVariant &value)
{
    const QStringView bare = name.startsWith(u':') ? QStringView(name).mid(1) : QStringView(name);
    if (!m_parameterNames.contains(bare, Qt::CaseInsensitive)) {
        return Outcome::failed(
            QStringLiteral("Item not found in this collection: the query '%1' has no parameter '%2'.").arg(m_name, name),
            DbError::NoSuchQuery);
    }
    // One value per parameter, whatever case each call spells it in.
    for (auto it = m_params.begin(); it != m_params.end();) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = m_params.erase(it);
        else
            ++it;
    }
    m_params.insert(name, value);
    return Outcome::done();
}

Result<DbRows> SavedQuery::open()
{
    DbRows rows;
    if (!m_db.run(m_sql, m_params, &rows, nullptr, nullptr))
        return failure();
    return rows;
}

Result<int> SavedQuery::execute()
{
    int affected = 0;
    m_db.reopenIfNowWritable();
    bool done = m_db.run(m_sql, m_params, nullptr, &affected, nullptr);
    // As Database::execute: refused by a connection that could not know the file is writable.
    if (!done && m_db.m_depth == 0 && m_db.m_lastError.code == ErrorNumber::ReadOnly) {
        m_db.reopenIfNowWritable();
        done = !m_db.m_lastError && m_db.run(m_sql, m_params, nullptr, &affected, nullptr);
    }
    if (!done)
        return failure();
    return affected;
}

Outcome SavedQuery::failure() const
{
    const DbError error = m_db.lastError();
    return Outcome::failed(QStringLiteral("Query '%1': %2").arg(m_name, error.text), error.code, error.statement);
}

// ---------------------------------------------------------------------------------------
// Transactions

// The statements of a transaction run on the connection's kept statements, straight through
// SQLite like every other statement an operation makes: each is prepared once, and an add
// or a move spends no more on its BEGIN and COMMIT than SQLite does. Qt's driver keeps no
// transaction state of its own for statements it did not run (its transaction() is never
// used), so it is not misled.
bool Database::runPlain(const QString &sql)
{
    PreparedStatement statement = prepared(sql);
    // A failure is also the connection's last error (PreparedStatement reports it there).
    return statement.exec().isDone();
}

Outcome Database::begin()
{
    // IMMEDIATE takes the write lock at once (waiting up to the busy time-out), so two
    // writers queue up instead of failing halfway when a read lock cannot be upgraded.
    static const QString beginImmediate = QStringLiteral("BEGIN IMMEDIATE");
    reopenIfNowWritable();
    bool begun = runPlain(m_depth == 0 ? beginImmediate : QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    // Refused as read-only by a connection that could not know the file is writable again.
    if (!begun && m_depth == 0 && m_lastError.code == ErrorNumber::ReadOnly) {
        reopenIfNowWritable();
        begun = !m_lastError && runPlain(beginImmediate);
    }
    if (!begun)
        return DbFailure(m_lastError);
    ++m_depth;
    return Outcome::done();
}

Outcome Database::commit()
{
    if (m_depth == 0) {
        setError(DbError::Generic, QStringLiteral("Commit without a transaction."));
        return DbFailure(m_lastError);
    }
    static const QString commitSql = QStringLiteral("COMMIT");
    // On failure the transaction stays open: the caller rolls it back.
    if (!runPlain(m_depth == 1 ? commitSql : QStringLiteral("RELEASE sp%1").arg(m_depth - 1)))
        return DbFailure(m_lastError);
    --m_depth;
    return Outcome::done();
}

Outcome Database::rollback()
{
    if (m_depth == 0) {
        setError(DbError::Generic, QStringLiteral("Rollback without a transaction."));
        return DbFailure(m_lastError);
    }
    if (m_depth == 1) {
        // If SQLite already rolled back on its own (a full disk, an I/O error), this fails,
        // and there is no transaction either way.
        static const QString rollbackSql = QStringLiteral("ROLLBACK");
        const bool ok = runPlain(rollbackSql);
        m_depth = 0;
        return ok ? Outcome::done() : DbFailure(m_lastError);
    }
    const QString name = QStringLiteral("sp%1").arg(m_depth - 1);
    const bool ok = runPlain(QStringLiteral("ROLLBACK TO ") + name) && runPlain(QStringLiteral("RELEASE ") + name);
    --m_depth;
    return ok ? Outcome::done() : DbFailure(m_lastError);
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_begun = m_db.begin();
    m_active = m_begun.isDone();
}

Transaction::~Transaction()
{
    rollback();
}

Outcome Transaction::commit()
{
    if (!m_active)
        return m_begun.isDone() ? Outcome::failed(QStringLiteral("Commit without a transaction."), DbError::Generic)
                                : m_begun;
    Outcome committed = m_db.commit();
    if (committed) // on a failure it stays active: destruction rolls it back
        m_active = false;
    return committed;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.rollback();
}

// ---------------------------------------------------------------------------------------
// The file

bool Database::isOpenElsewhere(const QString &path)
{
    {
        // Only this thread's: a Database belongs to the thread that opened it.
        QMutexLocker locker(&liveMutex());
        for (Database *db : std::as_const(live())) {
            if (db->m_thread == QThread::currentThread() && db->m_lock && !db->m_db.isOpen())
                db->close();
        }
    }
    return FileLock::isHeld(absolutePath(path));
}

bool Database::isDamaged(const QString &path)
{
    const QString file = absolutePath(path);
    if (!QFileInfo(file).isFile())
        return false;
    SqliteConnection connection(file, QStringLiteral("rw"), BusyTimeoutMs);
    if (!connection.isOpen())
        return dbCode(SqliteConnection::resultCode(connection.openError())) == DbError::Damaged;
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    bool damaged = false;
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        damaged = dbCode(SqliteConnection::resultCode(q.lastError())) == DbError::Damaged;
    } else if (q.next()) {
        damaged = q.value(0).toString() != QLatin1StringView("ok");
    } else {
        damaged = dbCode(SqliteConnection::resultCode(q.lastError())) == DbError::Damaged;
    }
    q.finish();
    return damaged;
}

Result<QString> Database::repair(const QString &path)
{
    DatabaseRepair repair(absolutePath(path));
    if (!repair.run())
        return Outcome::failed(repair.report());
    return repair.report();
}

Result<QString> Database::repair(std::shared_ptr<const HeldFolder> folder, const QString &name)
{
    DatabaseRepair repair(std::move(folder), name);
    if (!repair.run())
        return Outcome::failed(repair.report());
    return repair.report();
}

bool Database::isNetworkFileSystem(quint32 fsType)
{
    switch (fsType) {
    case 0x6969u:     // NFS
    case 0x517Bu:     // SMB
    case 0xFE534D42u: // SMB2
    case 0xFF534D42u: // CIFS
    case 0x5346414Fu: // AFS (OpenAFS)
    case 0x6B414653u: // AFS (kernel)
    case 0x73757245u: // Coda
    case 0x564Cu:     // NCP (NetWare)
    case 0x01021997u: // 9P
    case 0x65735546u: // FUSE (sshfs and the like; its shared memory is not to be trusted)
    case 0x00C36400u: // Ceph
    case 0x0BD00BD0u: // Lustre
    case 0x47504653u: // GPFS
    case 0x01161970u: // GFS2
    case 0x7461636Fu: // OCFS2
        return true;
    default:
        return false;
    }
}

bool Database::isOnNetworkFileSystem(const QString &path)
{
    struct statfs fs;
    QString probe = absolutePath(path);
    // A file about to be created is judged by its folder.
    while (::statfs(QFile::encodeName(probe).constData(), &fs) != 0) {
        const QString parent = QFileInfo(probe).path();
        if (parent == probe)
            return false;
        probe = parent;
    }
    return isNetworkFileSystem(quint32(fs.f_type));
}

Outcome DbFailure(const DbError &error)
{
    if (!error)
        return Outcome::failed(QStringLiteral("A statement failed"), DbError::Generic);
    return Outcome::failed(error.text, error.code, error.statement);
}

QString QuotedIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}
