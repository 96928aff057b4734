#include "BareSql.h"

#include "Database.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

BareSql::~BareSql()
{
    for (sqlite3_stmt *statement : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

bool BareSql::failed()
{
    m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("the database is not open");
    return false;
}

bool BareSql::open(const QString &path, QString *error)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        failed();
        *error = m_error;
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    const int mode = prepare(QStringLiteral("PRAGMA journal_mode"));
    sqlite3_stmt *statement = mode < 0 ? nullptr : m_statements[size_t(mode)];
    const bool wal = statement && sqlite3_step(statement) == SQLITE_ROW
                     && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) == "wal";
    if (statement)
        sqlite3_reset(statement);
    if (mode < 0 || (wal && !exec("PRAGMA synchronous = NORMAL")) || !exec("PRAGMA cache_size = -65536")) {
        *error = m_error;
        return false;
    }
    return true;
}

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

int BareSql::run(int index, const QVariantMap &values)
{
    if (index < 0 || size_t(index) >= m_statements.size())
        return m_error = QStringLiteral("no such statement"), -1;
    sqlite3_stmt *statement = m_statements[size_t(index)];
    sqlite3_clear_bindings(statement);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int at = sqlite3_bind_parameter_index(statement, (QLatin1Char(':') + it.key()).toUtf8().constData());
        if (at == 0)
            continue;
        const QVariant &value = it.value();
        int rc;
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, at);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                   || value.typeId() == QMetaType::Bool) {
            rc = sqlite3_bind_int64(statement, at, value.toLongLong());
        } else {
            // Dates as the database layer writes them, by the same (lean) formatter.
            const QByteArray text = Database::toSql(value).toString().toUtf8();
            rc = sqlite3_bind_text(statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return failed(), -1;
    }
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        ++rows;
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        return failed(), -1;
    return rows;
}

qint64 BareSql::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool BareSql::exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failed();
}
