/*
 * Runs prepared SQLite statements with as little as possible between the caller and the library.
 * prepare() hands out indexes into a list of statements, and values() lays out what is to be bound
 * to one. From there run() binds, steps, reads and resets in one call, while start() and next()
 * walk a result row by row through a single cursor. exec() takes plain SQL and keeps its statement
 * for the next call with the same text. Call open() first; failures leave their message in
 * m_error.
 */
#include "BareSql.h"

#include "Database.h"

#include <QFile>

#include <sqlite3.h>

// The statements go first: sqlite3_close refuses with SQLITE_BUSY, and leaves the connection open,
// while any of them is not finalized.
BareSql::~BareSql()
{
    for (sqlite3_stmt *statement : m_statements)
        sqlite3_finalize(statement);
    for (const auto &plain : m_plain)
        sqlite3_finalize(plain.second);
    sqlite3_close(m_db);
}

// Returns false in every case, so that callers can record the message and fail in one expression.
bool BareSql::failed()
{
    m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("the database is not open");
    return false;
}

bool BareSql::open(const QString &path, QString *error)
{
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        failed();
        *error = m_error;
        return false;
    }
    sqlite3_busy_timeout(m_db, 10000);
    // SQLite opens files lazily; reading the schema version forces a real read, so a file that is
    // not a database is found here.
    const int version = prepare(QStringLiteral("PRAGMA schema_version"));
    const int mode = prepare(QStringLiteral("PRAGMA journal_mode = WAL"));
    sqlite3_stmt *statement = mode < 0 ? nullptr : m_statements[size_t(mode)];
    const bool read = version >= 0 && run(version, {}) == 1;
    const bool wal = read && statement && sqlite3_step(statement) == SQLITE_ROW
                     && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) == "wal";
    if (statement)
        sqlite3_reset(statement);
    // A journal mode other than WAL is accepted and just keeps its synchronous setting. A negative
    // cache size is in KiB: 65536 KiB are 64 MiB.
    if (!read || mode < 0 || (wal && !exec("PRAGMA synchronous = NORMAL")) || !exec("PRAGMA cache_size = -65536")) {
        *error = m_error;
        return false;
    }
    return true;
}

// Statements are only ever appended, so an index stays valid for the life of the object. The
// result is -1 on failure, which the other methods accept as "no such statement".
int BareSql::prepare(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK) {
        failed();
        return -1;
    }
    m_statements.push_back(statement);
    return int(m_statements.size()) - 1;
}

sqlite3_stmt *BareSql::statementAt(int index)
{
    if (index < 0 || size_t(index) >= m_statements.size()) {
        m_error = QStringLiteral("no such statement");
        return nullptr;
    }
    return m_statements[size_t(index)];
}

BareSql::Value BareSql::value(const QVariant &given)
{
    const QVariant v = Database::toSql(given);
    Value made;
    if (v.isNull())
        return made;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        made.kind = Value::Integer;
        made.integer = v.toLongLong();
        break;
    case QMetaType::Double:
        made.kind = Value::Real;
        made.real = v.toDouble();
        break;
    // Any type not listed above, an unsigned 64-bit number for instance, is bound as its text.
    default:
        made.kind = Value::Text;
        made.text = v.toString().toUtf8();
        break;
    }
    return made;
}

// Makes one slot per parameter, in SQLite's numbering less one: for an insert whose second
// parameter is :Start, that value lands in made[1]. A parameter not named in the map keeps a
// default Value, and a name unknown to the statement is ignored.
BareSql::Values BareSql::values(int index, const QVariantMap &named) const
{
    Values made;
    if (index < 0 || size_t(index) >= m_statements.size())
        return made;
    sqlite3_stmt *statement = m_statements[size_t(index)];
    made.resize(size_t(sqlite3_bind_parameter_count(statement)));
    for (auto it = named.begin(); it != named.end(); ++it) {
        const int at = parameter(index, (QLatin1Char(':') + it.key()).toUtf8().constData());
        if (at >= 0)
            made[size_t(at)] = value(it.value());
    }
    return made;
}

int BareSql::parameter(int index, const char *name) const
{
    if (index < 0 || size_t(index) >= m_statements.size())
        return -1;
    // SQLite counts from 1 and returns 0 for an unknown name, so the subtraction gives a vector
    // index or -1.
    return sqlite3_bind_parameter_index(m_statements[size_t(index)], name) - 1;
}

// Sets just the slots given. SQLite keeps bindings across a reset, so a list shorter than the
// statement's parameters leaves the values of the previous run in the rest.
bool BareSql::bind(sqlite3_stmt *statement, const Values &values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const Value &v = values[i];
        const int at = int(i) + 1;
        int rc = SQLITE_OK;
        switch (v.kind) {
        case Value::Null: rc = sqlite3_bind_null(statement, at); break;
        case Value::Integer: rc = sqlite3_bind_int64(statement, at, v.integer); break;
        case Value::Real: rc = sqlite3_bind_double(statement, at, v.real); break;
        case Value::Text: rc = sqlite3_bind_text(statement, at, v.text.constData(), int(v.text.size()), SQLITE_STATIC); break;
        }
        if (rc != SQLITE_OK)
            return failed();
    }
    return true;
}

int BareSql::step(sqlite3_stmt *statement, const int *columns, int count, int maxRows)
{
    int rows = 0;
    int rc = SQLITE_DONE;
    qint64 sum = 0;
    // The limit is tested before stepping: with maxRows 1 the second row is never looked for, and
    // rc stays at SQLITE_ROW, which counts as success below.
    while ((maxRows < 0 || rows < maxRows) && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        const int cells = count == EveryCell ? sqlite3_column_count(statement) : count;
        for (int i = 0; i < cells; ++i) {
            const int c = count == EveryCell ? i : columns[i];
            // By its storage class, as the database layer reads a cell: one call into the
            // statement for the cell's value, whose class and content are then read in place.
            sqlite3_value *cell = sqlite3_column_value(statement, c);
            switch (sqlite3_value_type(cell)) {
            case SQLITE_INTEGER: sum += sqlite3_value_int64(cell); break;
            case SQLITE_FLOAT: sum += qint64(sqlite3_value_double(cell)); break;
            case SQLITE_NULL: break;
            case SQLITE_BLOB:
                // Address and length stand in for the content, which is fetched but not copied.
                sum += reinterpret_cast<quintptr>(sqlite3_value_blob(cell)) + sqlite3_value_bytes(cell);
                break;
            default:
                sum += reinterpret_cast<quintptr>(sqlite3_value_text(cell)) + sqlite3_value_bytes(cell);
                break;
            }
        }
    }
    m_sink += sum;
    // Ends the read even when the limit cut it short, and makes the statement ready to be bound
    // again.
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return failed(), -1;
    return rows;
}

int BareSql::run(int index, const Values &values, int cells, int maxRows)
{
    sqlite3_stmt *statement = statementAt(index);
    if (!statement || !bind(statement, values))
        return -1;
    return step(statement, nullptr, cells == NoCell ? 0 : EveryCell, maxRows);
}

int BareSql::run(int index, const Values &values, std::initializer_list<int> columns, int maxRows)
{
    sqlite3_stmt *statement = statementAt(index);
    if (!statement || !bind(statement, values))
        return -1;
    return step(statement, columns.begin(), int(columns.size()), maxRows);
}

// There is one cursor per object. Read it with next() until that returns false before starting
// another, as the reset happens there.
bool BareSql::start(int index, const Values &values)
{
    m_running = statementAt(index);
    m_failed = !m_running || !bind(m_running, values);
    return !m_failed;
}

bool BareSql::next()
{
    if (!m_running)
        return false;
    const int rc = sqlite3_step(m_running);
    if (rc == SQLITE_ROW)
        return true;
    // On an error failed() stores the message and returns false, so m_failed becomes true; on
    // SQLITE_DONE it is not called and m_failed is false.
    m_failed = rc != SQLITE_DONE && !failed();
    sqlite3_reset(m_running);
    m_running = nullptr;
    return false;
}

qint64 BareSql::integer(int column) const
{
    return sqlite3_column_int64(m_running, column);
}

// The view points into SQLite's memory and holds only until the next step; a NULL cell gives a
// null view. The text is fetched before its length so that the length is that of the UTF-8 form.
QByteArrayView BareSql::text(int column) const
{
    const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(m_running, column));
    return chars ? QByteArrayView(chars, sqlite3_column_bytes(m_running, column)) : QByteArrayView();
}

// Binds cells of this object's current row to a statement of another connection, keeping their
// types, and runs it. With columns {2, 0}, cell 2 goes to parameter 1 and cell 0 to parameter 2.
// Errors of SQLite are recorded in `into`, not here.
int BareSql::copyRow(BareSql &into, int index, const std::vector<int> &columns)
{
    sqlite3_stmt *statement = into.statementAt(index);
    if (!statement || !m_running)
        return -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (sqlite3_bind_value(statement, int(i) + 1, sqlite3_column_value(m_running, columns[i])) != SQLITE_OK)
            return into.failed(), -1;
    }
    return into.step(statement, nullptr, 0, -1);
}

int BareSql::column(int index, const char *name) const
{
    if (index < 0 || size_t(index) >= m_statements.size())
        return -1;
    sqlite3_stmt *statement = m_statements[size_t(index)];
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        if (qstricmp(sqlite3_column_name(statement, c), name) == 0)
            return c;
    }
    return -1;
}

qint64 BareSql::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool BareSql::exec(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    for (const auto &plain : m_plain) {
        // Compares the text, not the pointer, so a repeated "COMMIT" finds its statement wherever
        // the string is stored.
        if (plain.first == sql) {
            statement = plain.second;
            break;
        }
    }
    if (!statement) {
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, &tail) != SQLITE_OK)
            return failed();
        if (!statement || !QByteArray(tail).trimmed().isEmpty()) {
            // No statement, or more than one: run as a script, not kept.
            sqlite3_finalize(statement);
            return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failed();
        }
        m_plain.emplace_back(QByteArray(sql), statement);
    }
    return step(statement, nullptr, 0, -1) >= 0;
}
