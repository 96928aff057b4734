#include "PreparedStatement.h"

#include "ProcessLived.h"
#include "SqlText.h"
#include "SqliteConnection.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <string>
#include <vector>

// A statement as the database keeps it: prepared once, its parameters resolved.
struct KeptStatement
{
    ~KeptStatement()
    {
        // One prepared beside the kept ones (its text was in use) goes with its last use.
        if (statement)
            sqlite3_finalize(statement);
    }

    QString sql;
    QString name; // of a saved query
    sqlite3_stmt *statement = nullptr;
    DbError error;                 // why there is no statement: it could not be prepared, or its connection closed
    QStringList names;             // each distinct parameter as first written
    QHash<QString, int> positions; // each name as written and case-folded -> its position
    // SQLite's parameter numbers of each position: one, unless the text spells the same
    // name in two cases, which SQLite counts as two parameters.
    std::vector<std::vector<int>> numbers;
    // The short texts bound at each position (dates and times among them), handed to SQLite
    // without a copy of its own: each stays until its position is bound again, the bindings
    // are cleared or the statement is finalized, all of which SQLite's use of it precedes.
    // A statement run over and over binds its values into the room its earlier ones left.
    std::vector<std::string> texts;
    bool inUse = false;
    // The names of the result's columns as readAll() hands them over, made once and kept
    // while SQLite has not prepared the statement again (a "*" follows the schema).
    QSqlRecord record;
    std::shared_ptr<const DbRow::Columns> columns;
    int columnsPreparedAt = -1; // SQLite's count of its re-preparations when they were made
};

namespace {

QString sqliteMessage(sqlite3_stmt *statement)
{
    sqlite3 *connection = statement ? sqlite3_db_handle(statement) : nullptr;
    return connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QString();
}

// As Qt's driver decides what binds as Null.
bool isNullValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    default: return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Preparing

std::shared_ptr<KeptStatement> PreparedStatement::prepare(sqlite3 *connection, const QString &sql)
{
    auto kept = std::make_shared<KeptStatement>();
    kept->sql = sql;
    const SqlText::Parameters parsed = SqlText::parseParameters(sql);
    if (!parsed.error.isEmpty()) {
        kept->error = {DbError::Generic, parsed.error, SqlText::excerpt(sql)};
        return kept;
    }
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    // The length counts the closing zero, which spares SQLite a copy of the text.
    const int rc = sqlite3_prepare_v3(connection, text.constData(), int(text.size()) + 1,
                                      SQLITE_PREPARE_PERSISTENT, &kept->statement, &tail);
    if (rc != SQLITE_OK) {
        kept->error = {Database::errorCode(rc & 0xff),
                       QStringLiteral("The statement could not be prepared: %1").arg(QString::fromUtf8(sqlite3_errmsg(connection))),
                       SqlText::excerpt(sql)};
        kept->statement = nullptr;
        return kept;
    }
    const bool rest = tail && !QByteArray(tail).trimmed().isEmpty();
    if (!kept->statement || rest) {
        kept->error = {DbError::Generic,
                       rest ? QStringLiteral("The text holds more than one statement") : QStringLiteral("The text holds no statement"),
                       SqlText::excerpt(sql)};
        if (kept->statement)
            sqlite3_finalize(kept->statement);
        kept->statement = nullptr;
        return kept;
    }

    kept->names = parsed.names;
    kept->numbers.resize(size_t(parsed.names.size()));
    for (int i = 0; i < parsed.names.size(); ++i) {
        kept->positions.insert(parsed.names.at(i), i);
        kept->positions.insert(parsed.names.at(i).toCaseFolded(), i);
    }
    const int count = sqlite3_bind_parameter_count(kept->statement);
    for (int number = 1; number <= count; ++number) {
        const char *name = sqlite3_bind_parameter_name(kept->statement, number);
        const int position = name && name[0] == ':' ? parsed.indexOf(QString::fromUtf8(name + 1)) : -1;
        if (position < 0) {
            // A "?", "@x" or "$x": the database's statements name every value ":Name".
            kept->error = {DbError::Generic,
                           QStringLiteral("Parameter %1 is not written :Name").arg(name ? QString::fromUtf8(name) : QStringLiteral("?")),
                           SqlText::excerpt(sql)};
            sqlite3_finalize(kept->statement);
            kept->statement = nullptr;
            return kept;
        }
        kept->numbers[size_t(position)].push_back(number);
    }
    return kept;
}

std::shared_ptr<KeptStatement> PreparedStatement::unprepared(const QString &sql, DbError error)
{
    auto kept = std::make_shared<KeptStatement>();
    kept->sql = sql;
    kept->error = std::move(error);
    return kept;
}

bool PreparedStatement::isInUse(const KeptStatement &kept)
{
    return kept.inUse;
}

bool PreparedStatement::isPrepared(const KeptStatement &kept)
{
    return kept.statement != nullptr;
}

void PreparedStatement::finalize(KeptStatement &kept)
{
    if (!kept.statement)
        return;
    sqlite3_finalize(kept.statement);
    kept.statement = nullptr;
    kept.error = {DbError::Generic, QStringLiteral("The database is closed"), SqlText::excerpt(kept.sql)};
}

// ---------------------------------------------------------------------------------------
// One use

PreparedStatement::PreparedStatement(Database *db, std::shared_ptr<KeptStatement> kept)
    : m_db(db), m_kept(std::move(kept))
{
    m_kept->inUse = true;
}

PreparedStatement::PreparedStatement(PreparedStatement &&other) noexcept
    : m_db(other.m_db),
      m_kept(std::move(other.m_kept)),
      m_error(std::move(other.m_error)),
      m_affected(other.m_affected),
      m_lastId(other.m_lastId),
      m_running(other.m_running),
      m_pending(other.m_pending)
{
    other.m_running = false;
}

PreparedStatement &PreparedStatement::operator=(PreparedStatement &&other) noexcept
{
    if (this != &other) {
        release();
        m_db = other.m_db;
        m_kept = std::move(other.m_kept);
        m_error = std::move(other.m_error);
        m_affected = other.m_affected;
        m_lastId = other.m_lastId;
        m_running = other.m_running;
        m_pending = other.m_pending;
        other.m_running = false;
    }
    return *this;
}

PreparedStatement::~PreparedStatement()
{
    release();
}

void PreparedStatement::release()
{
    if (!m_kept)
        return;
    reset();
    m_kept->inUse = false;
    m_kept.reset();
}

void PreparedStatement::reset()
{
    m_running = false;
    m_pending = false;
    if (sqlite3_stmt *statement = handle()) {
        sqlite3_reset(statement);
        // Drops the copies of bound texts; the next use binds its own.
        sqlite3_clear_bindings(statement);
    }
}

void PreparedStatement::setName(const QString &name)
{
    if (m_kept)
        m_kept->name = name;
}

// The failure of this run, also as the database's last error.
void PreparedStatement::report(DbError error)
{
    error.text = SqliteConnection::explainRefusal(error.code, error.text);
    if (m_kept && !m_kept->name.isEmpty())
        error.text = QStringLiteral("Query '%1': %2").arg(m_kept->name, error.text);
    m_error = std::move(error);
    if (m_db)
        m_db->m_lastError = m_error;
}

sqlite3_stmt *PreparedStatement::handle() const
{
    return m_kept ? m_kept->statement : nullptr;
}

const QStringList &PreparedStatement::parameterNames() const
{
    static const ProcessLived<const QStringList> none;
    return m_kept ? m_kept->names : *none;
}

int PreparedStatement::parameter(const QString &name) const
{
    if (!m_kept)
        return -1;
    const QStringView bare = name.startsWith(u':') ? QStringView(name).mid(1) : QStringView(name);
    if (bare.size() == name.size()) {
        const auto found = m_kept->positions.constFind(name);
        if (found != m_kept->positions.cend())
            return *found;
    }
    return m_kept->positions.value(bare.toString().toCaseFolded(), -1);
}

// ---------------------------------------------------------------------------------------
// Binding

bool PreparedStatement::check(int position)
{
    if (m_pending)
        return false; // the run fails anyway: the first mistake is the one reported
    if (!handle())
        return false; // the run reports why there is no statement
    if (m_running) {
        // A value bound while rows are read applies to the next run.
        sqlite3_reset(handle());
        m_running = false;
    }
    if (position < 0 || size_t(position) >= m_kept->numbers.size()) {
        m_pending = true;
        m_error = {DbError::NoSuchQuery,
                   QStringLiteral("Item not found in this collection: the statement has no parameter %1").arg(position + 1),
                   SqlText::excerpt(m_kept->sql)};
        return false;
    }
    return true;
}

PreparedStatement &PreparedStatement::unknownParameter(const QString &name)
{
    if (!m_pending && m_kept) {
        m_pending = true;
        m_error = {DbError::NoSuchQuery,
                   QStringLiteral("Item not found in this collection: the statement has no parameter '%1'").arg(name),
                   SqlText::excerpt(m_kept->sql)};
    }
    return *this;
}

PreparedStatement &PreparedStatement::bind(int position, qint64 value)
{
    if (check(position)) {
        for (const int number : m_kept->numbers[size_t(position)])
            sqlite3_bind_int64(handle(), number, value);
    }
    return *this;
}

PreparedStatement &PreparedStatement::bind(int position, double value)
{
    if (check(position)) {
        for (const int number : m_kept->numbers[size_t(position)])
            sqlite3_bind_double(handle(), number, value);
    }
    return *this;
}

PreparedStatement &PreparedStatement::bind(int position, const QString &value)
{
    if (value.isNull())
        return bindNull(position);
    if (!check(position))
        return *this;
    // SQLite turns UTF-16 into the database's UTF-8 one character at a time; text without
    // surrogates (nearly all) is turned here, as SQLite would turn it, ASCII straight into a
    // buffer that SQLite takes as it is (bindKeptText). Text with surrogates keeps SQLite's own
    // conversion, so that even a lone one is stored as SQLite stores it; so does text whose
    // first character is U+FEFF or U+FFFE, which SQLite takes for a byte order mark: it drops
    // it, and after U+FFFE reads the rest with each character's bytes swapped.
    const char16_t first = value.isEmpty() ? u'\0' : value.front().unicode();
    bool utf16 = first == QChar::ByteOrderMark || first == QChar::ByteOrderSwapped;
    char ascii[256];
    qsizetype asciiSize = !utf16 && value.size() <= qsizetype(sizeof ascii) ? 0 : -1;
    for (const QChar *c = value.constBegin(); c != value.constEnd() && !utf16; ++c) {
        const char16_t u = c->unicode();
        if (u >= 0x80) {
            asciiSize = -1;
            utf16 = QChar::isSurrogate(u);
        } else if (asciiSize >= 0) {
            ascii[asciiSize++] = char(u);
        }
    }
    if (asciiSize >= 0)
        return bindKeptText(position, ascii, asciiSize);
    QByteArray utf8;
    if (!utf16)
        utf8 = value.toUtf8();
    for (const int number : m_kept->numbers[size_t(position)]) {
        if (!utf16)
            sqlite3_bind_text(handle(), number, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text16(handle(), number, value.utf16(), int(value.size() * 2), SQLITE_TRANSIENT);
    }
    return *this;
}

PreparedStatement &PreparedStatement::bindDateTime(int position, const QDate &date, const QTime &time)
{
    // The text straight in SQLite's own encoding, without a QString on the way.
    char text[19];
    if (!Database::toSqlUtf8(date, time, text))
        return bind(position, Database::toSql(QVariant(QDateTime(date, time, Qt::UTC))).toString());
    if (check(position))
        bindKeptText(position, text, qsizetype(sizeof text));
    return *this;
}

// After check(position).
PreparedStatement &PreparedStatement::bindKeptText(int position, const char *text, qsizetype size)
{
    if (m_kept->texts.size() < m_kept->numbers.size())
        m_kept->texts.resize(m_kept->numbers.size());
    std::string &kept = m_kept->texts[size_t(position)];
    kept.assign(text, size_t(size));
    for (const int number : m_kept->numbers[size_t(position)])
        sqlite3_bind_text(handle(), number, kept.data(), int(size), SQLITE_STATIC);
    return *this;
}

PreparedStatement &PreparedStatement::bind(int position, const QDateTime &value)
{
    if (!value.isValid())
        return bindNull(position);
    return bindDateTime(position, value.date(), value.time());
}

PreparedStatement &PreparedStatement::bind(int position, const QDate &value)
{
    if (!value.isValid())
        return bindNull(position);
    return bindDateTime(position, value, QTime(0, 0));
}

PreparedStatement &PreparedStatement::bind(int position, const QVariant &value)
{
    // The types a row's values mostly are, bound as the conversion below would bind them,
    // without a converted copy on the way.
    switch (value.typeId()) {
    case QMetaType::QDateTime: return bind(position, *static_cast<const QDateTime *>(value.constData()));
    case QMetaType::QDate: return bind(position, *static_cast<const QDate *>(value.constData()));
    case QMetaType::QString: return bind(position, *static_cast<const QString *>(value.constData()));
    case QMetaType::Int: return bind(position, qint64(*static_cast<const int *>(value.constData())));
    case QMetaType::LongLong: return bind(position, *static_cast<const qint64 *>(value.constData()));
    case QMetaType::Bool: return bind(position, *static_cast<const bool *>(value.constData()));
    default: break;
    }
    const QVariant v = Database::toSql(value);
    if (isNullValue(v))
        return bindNull(position);
    switch (v.typeId()) {
    case QMetaType::QByteArray: return bindBlob(position, *static_cast<const QByteArray *>(v.constData()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return bind(position, v.toLongLong());
    case QMetaType::Double: return bind(position, v.toDouble());
    case QMetaType::QString: return bind(position, *static_cast<const QString *>(v.constData()));
    default: return bind(position, v.toString()); // as text, as Qt's driver binds any other type
    }
}

PreparedStatement &PreparedStatement::bindAll(const QVariantMap &values)
{
    if (!m_kept || !handle())
        return *this;
    QVarLengthArray<bool, 32> given(m_kept->names.size(), false);
    for (auto it = values.cbegin(); it != values.cend() && !m_pending; ++it) {
        const int position = parameter(it.key());
        if (position < 0)
            return unknownParameter(it.key());
        bind(position, it.value());
        given[position] = true;
    }
    for (int i = 0; i < m_kept->names.size() && !m_pending; ++i) {
        if (!given[i]) {
            m_pending = true;
            m_error = {DbError::MissingParameter, QStringLiteral("Too few parameters: no value for :%1").arg(m_kept->names.at(i)),
                       SqlText::excerpt(m_kept->sql)};
        }
    }
    return *this;
}

PreparedStatement &PreparedStatement::bindBlob(int position, const QByteArray &value)
{
    if (value.isNull())
        return bindNull(position);
    if (check(position)) {
        for (const int number : m_kept->numbers[size_t(position)])
            sqlite3_bind_blob(handle(), number, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

PreparedStatement &PreparedStatement::bind(int position, const Cell &cell)
{
    if (!check(position))
        return *this;
    for (const int number : m_kept->numbers[size_t(position)]) {
        switch (cell.type) {
        case Storage::Integer: sqlite3_bind_int64(handle(), number, cell.integer); break;
        case Storage::Real: sqlite3_bind_double(handle(), number, cell.real); break;
        // An empty text or blob stays one, never Null.
        case Storage::Text: sqlite3_bind_text(handle(), number, cell.data ? cell.data : "", int(cell.size), SQLITE_TRANSIENT); break;
        case Storage::Blob: sqlite3_bind_blob(handle(), number, cell.data ? cell.data : "", int(cell.size), SQLITE_TRANSIENT); break;
        case Storage::Null: sqlite3_bind_null(handle(), number); break;
        }
    }
    return *this;
}

PreparedStatement &PreparedStatement::bindNull(int position)
{
    if (check(position)) {
        for (const int number : m_kept->numbers[size_t(position)])
            sqlite3_bind_null(handle(), number);
    }
    return *this;
}

// ---------------------------------------------------------------------------------------
// Running

bool PreparedStatement::ready()
{
    if (!m_kept)
        return false;
    if (m_pending) {
        m_pending = false;
        report(m_error);
        return false;
    }
    m_error = {};
    if (!handle()) {
        report(m_kept->error);
        return false;
    }
    if (DbError refusal; m_db && !m_db->followRefusal(&refusal)) {
        refusal.statement = SqlText::excerpt(m_kept->sql);
        report(refusal);
        return false;
    }
    return true;
}

bool PreparedStatement::fail(int sqliteCode, const char *what)
{
    m_running = false;
    // The words go with the next call on the connection: take them before the reset.
    const QString message = sqliteMessage(handle());
    sqlite3_reset(handle());
    report({Database::errorCode(sqliteCode & 0xff), QStringLiteral("%1: %2").arg(QLatin1StringView(what), message),
            SqlText::excerpt(m_kept->sql)});
    return false;
}

bool PreparedStatement::next()
{
    if (!m_running || !handle()) {
        m_running = false;
        if (!ready())
            return false;
        m_running = true;
    }
    const int rc = sqlite3_step(handle());
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        return fail(rc, "The statement failed");
    m_running = false;
    sqlite3_reset(handle());
    return false;
}

Outcome PreparedStatement::exec()
{
    m_affected = 0;
    m_lastId = 0;
    if (m_running) {
        sqlite3_reset(handle());
        m_running = false;
    }
    if (!ready())
        return outcome();
    int rc;
    while ((rc = sqlite3_step(handle())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        fail(rc, "The statement failed");
        return outcome();
    }
    sqlite3 *connection = sqlite3_db_handle(handle());
    m_affected = sqlite3_changes(connection);
    m_lastId = sqlite3_last_insert_rowid(connection);
    sqlite3_reset(handle());
    return Outcome::done();
}

Result<DbRows> PreparedStatement::readAll()
{
    DbRows rows;
    if (m_running) {
        sqlite3_reset(handle());
        m_running = false;
    }
    if (!next())
        return m_error ? outcome() : Result<DbRows>(rows);
    // The names are read from SQLite once per preparation of the statement: a "*" follows
    // the schema, and SQLite prepares a statement again when the schema changed.
    const int columns = columnCount();
    const int preparedAt = sqlite3_stmt_status(handle(), SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!m_kept->columns || m_kept->columnsPreparedAt != preparedAt || m_kept->record.count() != columns) {
        QSqlRecord names;
        for (int c = 0; c < columns; ++c)
            names.append(QSqlField(columnName(c)));
        m_kept->columns = std::make_shared<const DbRow::Columns>(names);
        m_kept->record = names;
        m_kept->columnsPreparedAt = preparedAt;
    }
    QSqlRecord record = m_kept->record;
    const std::shared_ptr<const DbRow::Columns> &names = m_kept->columns;
    do {
        for (int c = 0; c < columns; ++c)
            record.setValue(c, value(c));
        rows.append(DbRow(record, names));
    } while (next());
    if (m_error) // a part of a result must not pass for all of it
        return outcome();
    return rows;
}

Outcome PreparedStatement::outcome() const
{
    return m_error ? DbFailure(m_error) : Outcome::done();
}

// ---------------------------------------------------------------------------------------
// Reading

int PreparedStatement::columnCount() const
{
    return handle() ? sqlite3_column_count(handle()) : 0;
}

QString PreparedStatement::columnName(int column) const
{
    const char *name = handle() ? sqlite3_column_name(handle(), column) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

namespace {

// Whether SQLite's name of a column is `name` without regard to case, compared in place: one
// of ASCII on both sides needs no QString made (the usual case), any other is compared as text.
bool sameColumnName(const char *utf8, const QString &name)
{
    const QChar *wanted = name.constData();
    qsizetype i = 0;
    for (; utf8[i] && i < name.size(); ++i) {
        const uchar have = uchar(utf8[i]);
        const char16_t want = wanted[i].unicode();
        if (have >= 0x80 || want >= 0x80)
            return QString::fromUtf8(utf8).compare(name, Qt::CaseInsensitive) == 0;
        if (have != want && QChar::toLower(char16_t(have)) != QChar::toLower(want))
            return false;
    }
    if (!utf8[i] && i == name.size())
        return true;
    // One is longer: unequal, unless what follows is not ASCII and folds away.
    for (const char *rest = utf8 + i; *rest; ++rest) {
        if (uchar(*rest) >= 0x80)
            return QString::fromUtf8(utf8).compare(name, Qt::CaseInsensitive) == 0;
    }
    for (qsizetype j = i; j < name.size(); ++j) {
        if (wanted[j].unicode() >= 0x80)
            return QString::fromUtf8(utf8).compare(name, Qt::CaseInsensitive) == 0;
    }
    return false;
}

} // namespace

int PreparedStatement::column(const QString &name) const
{
    const int count = columnCount();
    for (int c = 0; c < count; ++c) {
        const char *have = sqlite3_column_name(handle(), c);
        if (have && sameColumnName(have, name))
            return c;
    }
    return -1;
}

bool PreparedStatement::isNull(int column) const
{
    return !atRow() || sqlite3_column_type(handle(), column) == SQLITE_NULL;
}

qint64 PreparedStatement::integer(int column) const
{
    return atRow() ? sqlite3_column_int64(handle(), column) : 0;
}

double PreparedStatement::real(int column) const
{
    return atRow() ? sqlite3_column_double(handle(), column) : 0.0;
}

QString PreparedStatement::text(int column) const
{
    return CellText(utf8(column));
}

QByteArrayView PreparedStatement::utf8(int column) const
{
    if (!atRow())
        return {};
    const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(handle(), column));
    if (!chars)
        return {};
    return QByteArrayView(chars, sqlite3_column_bytes(handle(), column));
}

QByteArray PreparedStatement::blob(int column) const
{
    return blobBytes(column).toByteArray();
}

QByteArrayView PreparedStatement::blobBytes(int column) const
{
    if (!atRow())
        return {};
    const void *bytes = sqlite3_column_blob(handle(), column);
    if (!bytes)
        return {};
    return QByteArrayView(static_cast<const char *>(bytes), sqlite3_column_bytes(handle(), column));
}

namespace {

// SQLite's fundamental datatype as the layer names it.
PreparedStatement::Storage StorageOf(int sqliteType)
{
    using Storage = PreparedStatement::Storage;
    switch (sqliteType) {
    case SQLITE_INTEGER: return Storage::Integer;
    case SQLITE_FLOAT: return Storage::Real;
    case SQLITE_BLOB: return Storage::Blob;
    case SQLITE_NULL: return Storage::Null;
    default: return Storage::Text;
    }
}

} // namespace

PreparedStatement::Storage PreparedStatement::storage(int column) const
{
    return atRow() ? StorageOf(sqlite3_column_type(handle(), column)) : Storage::Null;
}

QDateTime PreparedStatement::dateTime(int column) const
{
    return CellDateTime(utf8(column));
}

QDateTime CellDateTime(QByteArrayView utf8)
{
    return utf8.isNull() ? QDateTime() : Database::fromSqlText(utf8);
}

QVariant PreparedStatement::value(int column) const
{
    return atRow() ? CellValue(cell(column)) : QVariant();
}

QVariant CellValue(const PreparedStatement::Cell &cell)
{
    using Storage = PreparedStatement::Storage;
    switch (cell.type) {
    case Storage::Integer: return QVariant(qlonglong(cell.integer));
    case Storage::Real: return QVariant(cell.real);
    case Storage::Blob: return QVariant(cell.bytes().toByteArray());
    case Storage::Null: return NullCell();
    case Storage::Text: break;
    }
    return QVariant(CellText(cell.bytes()));
}

namespace {

// What a column's value holds, read in place: on the connection's thread and before the next
// step (the layer's rule for every statement), so SQLite's per-call lock is taken once for
// the cell instead of once for its class and again for its value.
inline PreparedStatement::Cell CellOf(sqlite3_value *value)
{
    using Storage = PreparedStatement::Storage;
    PreparedStatement::Cell read{};
    read.type = StorageOf(sqlite3_value_type(value));
    switch (read.type) {
    case Storage::Integer: read.integer = sqlite3_value_int64(value); break;
    case Storage::Real: read.real = sqlite3_value_double(value); break;
    case Storage::Null: break;
    case Storage::Blob:
        if ((read.data = static_cast<const char *>(sqlite3_value_blob(value))))
            read.size = quint32(sqlite3_value_bytes(value));
        break;
    case Storage::Text:
        if ((read.data = reinterpret_cast<const char *>(sqlite3_value_text(value))))
            read.size = quint32(sqlite3_value_bytes(value));
        break;
    }
    return read;
}

} // namespace

PreparedStatement::Cell PreparedStatement::cell(int column) const
{
    return atRow() ? CellOf(sqlite3_column_value(handle(), column)) : Cell{};
}

void PreparedStatement::row(Cell *cells, int count) const
{
    sqlite3_stmt *statement = atRow() ? handle() : nullptr;
    for (int c = 0; c < count; ++c)
        cells[c] = statement ? CellOf(sqlite3_column_value(statement, c)) : Cell{};
}
