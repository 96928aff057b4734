#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The least a benchmark's operation needs, run through the SQLite C API (the library Qt's
// driver loads) on the same database file, so that a benchmark measures its floor in the
// same run as the operation. Only SQLite's own work is timed: statements are prepared once
// and kept, their values made ready in SQLite's types before the clock starts (values()) and
// bound by position, and a run reads the cells the program reads, each by its storage class.
class BareSql
{
public:
    // One value in the form SQLite takes it: a number, UTF-8 text, or Null.
    struct Value
    {
        enum Kind : quint8 {
            Null,
            Integer,
            Real,
            Text
        };
        Kind kind = Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray text;
    };
    // The values of one statement by SQLite's parameter number, the first at index 0.
    using Values = std::vector<Value>;
    // Which cells a run reads of each row: every cell, none, or the listed columns.
    static constexpr int EveryCell = -1;
    static constexpr int NoCell = -2;

    BareSql() = default;
    BareSql(const BareSql &) = delete;
    BareSql &operator=(const BareSql &) = delete;
    ~BareSql();

    // Opens `path` as the database layer opens its connection (read-write, never created,
    // a busy time-out of 10 s; WAL with synchronous NORMAL, 64 MB of page cache). False
    // with the message in *error.
    bool open(const QString &path, QString *error);

    // Prepares `sql` once; the number to run it by, or -1 (see error()).
    int prepare(const QString &sql);
    // A value as the database layer binds it (a date and time as "yyyy-MM-dd HH:mm:ss" text,
    // a bool as 1 or 0), made ready for SQLite. Outside the timed part.
    static Value value(const QVariant &value);
    // The statement's values from `named` (":name" in the statement; names it lacks are
    // skipped, parameters without a value bind Null), by parameter number. Outside the
    // timed part.
    Values values(int statement, const QVariantMap &named) const;
    // The number of a parameter in `values` (its index there), or -1.
    int parameter(int statement, const char *name) const;

    // Binds the values by position, steps the statement (to its end, or to `maxRows` rows)
    // reading `cells` of each row, and resets it. The rows it gave, or -1 on failure.
    int run(int statement, const Values &values, int cells = EveryCell, int maxRows = -1);
    int run(int statement, const Values &values, std::initializer_list<int> columns, int maxRows = -1);
    // The same a row at a time, for a floor that acts on what it reads: start() binds,
    // next() steps (false at the end or on a failure, and then the statement is reset),
    // integer() and text() read a cell of the row at hand as SQLite holds it.
    bool start(int statement, const Values &values);
    bool next();
    qint64 integer(int column) const;
    QByteArrayView text(int column) const;
    // Runs `statement` of `into` (a connection to another database, or this one) with its
    // parameters bound, in order, from the cells `columns` of the row at hand, each as SQLite
    // holds it: a row copied from one database into another. The rows it gave, or -1 (the
    // message in into.error()).
    int copyRow(BareSql &into, int statement, const std::vector<int> &columns);
    // False when the last start() or next() failed.
    bool ok() const { return !m_failed; }
    // The column of that name in the statement's result, or -1.
    int column(int statement, const char *name) const;
    // The row number the last INSERT gave.
    qint64 lastInsertId() const;
    // Runs a statement without values, such as BEGIN IMMEDIATE or COMMIT, each prepared once.
    bool exec(const char *sql);

    QString error() const { return m_error; }

private:
    bool failed();
    bool bind(sqlite3_stmt *statement, const Values &values);
    int step(sqlite3_stmt *statement, const int *columns, int count, int maxRows);
    sqlite3_stmt *statementAt(int index);

    sqlite3_stmt *m_running = nullptr; // of start() and next()
    bool m_failed = false;

    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
    std::vector<std::pair<QByteArray, sqlite3_stmt *>> m_plain;
    QString m_error;
    qint64 m_sink = 0; // what the cells read add up to, so that no read is left out
};
