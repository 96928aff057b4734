#pragma once

#include <QString>
#include <QVariantMap>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The least a benchmark's operation needs, run through the SQLite C API (the library Qt's
// driver loads) on the same database file, so that a benchmark measures its floor in the
// same run as the operation. Statements are prepared once and kept; values are bound by
// name the way the database layer stores them (a date and time as "yyyy-MM-dd HH:mm:ss").
class BareSql
{
public:
    BareSql() = default;
    BareSql(const BareSql &) = delete;
    BareSql &operator=(const BareSql &) = delete;
    ~BareSql();

    // Opens `path` with the journal settings and page cache the database layer uses
    // (synchronous NORMAL under WAL, 64 MB). False with the message in *error.
    bool open(const QString &path, QString *error);

    // Prepares `sql` once; the number to run it by, or -1 (see error()).
    int prepare(const QString &sql);
    // Binds the values by name (":name" in the statement; names it lacks are skipped),
    // steps the statement to its end and resets it. The rows it gave, or -1 on failure.
    int run(int statement, const QVariantMap &values);
    // The row number the last INSERT gave.
    qint64 lastInsertId() const;
    // Runs a statement without values, such as BEGIN IMMEDIATE or COMMIT.
    bool exec(const char *sql);

    QString error() const { return m_error; }

private:
    bool failed();

    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
    QString m_error;
};
