#pragma once

#include "Database.h"
#include "Outcome.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
// What the database keeps of a prepared statement (see Database::prepared()).
struct KeptStatement;

// One use of a statement the database keeps prepared on its connection, for the reads and
// writes a program makes over and over (a conflict check, a search). It does only what
// SQLite needs: the statement is prepared once per connection and kept, its `:Name`
// parameters are resolved to positions when it is prepared, values are bound by position
// and cells read by column index straight from SQLite's values.
//
//     PreparedStatement q = db.prepared(sql);
//     q.bind(q.parameter(QStringLiteral("Start")), start).bind(QStringLiteral("End"), end);
//     while (q.next())
//         ids.append(q.integer(0));
//     if (q.outcome().isFailed()) ...
//
// The statement is reset as soon as its last row was read, it failed, or this object goes,
// so no statement stays open across the event loop: use it within one function, never
// keep it. It must not outlive its Database. Parameter names match without regard to case,
// as the database's other statements do, and values bind as they do there (a date-time as
// "YYYY-MM-DD HH:MM:SS" text, a bool as 1 or 0, a Null text as Null).
class PreparedStatement
{
public:
    PreparedStatement(PreparedStatement &&other) noexcept;
    PreparedStatement &operator=(PreparedStatement &&other) noexcept;
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    ~PreparedStatement();

    // Each distinct parameter once, as first written and without ':'; a position below is
    // an index in this list.
    const QStringList &parameterNames() const;
    // The position of a parameter, matched without regard to case; -1 when there is none.
    int parameter(const QString &name) const;

    // Binding a position that does not exist makes the next run fail with NoSuchQuery.
    PreparedStatement &bind(int position, qint64 value);
    PreparedStatement &bind(int position, int value) { return bind(position, qint64(value)); }
    PreparedStatement &bind(int position, bool value) { return bind(position, qint64(value ? 1 : 0)); }
    PreparedStatement &bind(int position, double value);
    PreparedStatement &bind(int position, const QString &value);       // a Null text binds Null
    PreparedStatement &bind(int position, const QDateTime &value);     // invalid binds Null
    PreparedStatement &bind(int position, const QDate &value);         // at midnight
    PreparedStatement &bind(int position, const QVariant &value);      // by its type, as Database binds it
    PreparedStatement &bind(int position, const char *value) = delete; // would bind as a bool
    PreparedStatement &bindBlob(int position, const QByteArray &value);
    PreparedStatement &bindNull(int position);
    struct Cell;
    // A cell read from another statement (cell(), row()), as SQLite held it, for a row copied
    // from one table or database into another without a conversion on the way.
    PreparedStatement &bind(int position, const Cell &cell);
    // By name: resolves the name on each call; hot callers resolve it once with parameter().
    template<typename T>
    PreparedStatement &bind(const QString &name, const T &value)
    {
        const int position = parameter(name);
        if (position < 0)
            return unknownParameter(name);
        return bind(position, value);
    }

    // Binds every parameter from `values` by name, as Database::select() and exec() do: a
    // name the statement lacks fails the run with NoSuchQuery, a parameter left without a
    // value with MissingParameter.
    PreparedStatement &bindAll(const QVariantMap &values);

    // Steps to the next row; false at the end or on a failure (see outcome()), and then the
    // statement is already reset. A parameter left unbound reads as Null.
    bool next();
    // Runs the statement to its end (a write, or a read whose rows are not wanted).
    Outcome exec();
    // Reads every row, for a caller that takes DbRows; a part of a result is never handed over.
    Result<DbRows> readAll();
    // Failed (with the database's code and text) after a run that failed, else Done.
    Outcome outcome() const;
    const DbError &error() const { return m_error; }
    // The rows the last exec() changed and the row number its INSERT gave.
    int affected() const { return m_affected; }
    qint64 lastId() const { return m_lastId; }
    // Ends this use early: the statement is reset and its values cleared.
    void reset();

    // The current row, while next() answers true.
    int columnCount() const;
    QString columnName(int column) const;
    // The first column of that name without regard to case; -1 when none.
    int column(const QString &name) const;
    bool isNull(int column) const;
    // The cell's storage class.
    enum class Storage : quint8 {
        Null,
        Integer,
        Real,
        Text,
        Blob
    };
    Storage storage(int column) const;
    qint64 integer(int column) const;
    bool flag(int column) const { return integer(column) != 0; }
    double real(int column) const;
    QString text(int column) const; // Null reads as Null text
    // The cell's text as SQLite holds it, valid until the next step; a null view for Null.
    QByteArrayView utf8(int column) const;
    QByteArray blob(int column) const;
    // The bytes of a blob as SQLite holds them, valid until the next step; a null view for Null.
    QByteArrayView blobBytes(int column) const;
    // A "YYYY-MM-DD HH:MM:SS" cell as a zone-less date-time; invalid when Null or not a date.
    QDateTime dateTime(int column) const;
    // The cell by its storage class: qlonglong, double, QString, QByteArray, or Null.
    QVariant value(int column) const;
    // The cell as SQLite holds it: its storage class and, by that class, its number or its
    // bytes (a null view for Null), valid until the next step. One call into SQLite where
    // storage() and a typed read make two: for reading every cell of a long result.
    // A value-initialized cell (Cell{}) is Null; a default-initialized one is not
    // initialized at all, so that a block of cells about to be read costs no writes.
    struct Cell
    {
        union
        {
            qint64 integer;
            double real;
            const char *data; // of a text or blob
        };
        // Of the bytes: SQLite holds no text or blob beyond 2 GB. Sixteen bytes a cell, so
        // that a long result kept cell by cell (ResultCells) writes and reads back as little
        // memory as it can.
        quint32 size;
        Storage type;

        // A text's or blob's bytes; a null view for any other class.
        QByteArrayView bytes() const
        {
            return (type == Storage::Text || type == Storage::Blob) && data ? QByteArrayView(data, size)
                                                                            : QByteArrayView();
        }
    };
    Cell cell(int column) const;
    // The first `count` cells of the row into `cells`, each as cell() reads it, the
    // statement's own checks made once for the row.
    void row(Cell *cells, int count) const;

private:
    friend class Database;
    PreparedStatement(Database *db, std::shared_ptr<KeptStatement> kept);
    // The database's side: preparing, and finalizing before the connection closes.
    static std::shared_ptr<KeptStatement> prepare(sqlite3 *connection, const QString &sql);
    static std::shared_ptr<KeptStatement> unprepared(const QString &sql, DbError error);
    static bool isInUse(const KeptStatement &kept);
    static bool isPrepared(const KeptStatement &kept);
    static void finalize(KeptStatement &kept);

    sqlite3_stmt *handle() const;
    // A saved query's name, which its failures name first.
    void setName(const QString &name);
    void report(DbError error);
    bool atRow() const { return m_running && handle(); }
    bool check(int position);
    PreparedStatement &bindDateTime(int position, const QDate &date, const QTime &time);
    PreparedStatement &bindKeptText(int position, const char *text, qsizetype size);
    PreparedStatement &unknownParameter(const QString &name);
    bool ready();
    bool fail(int sqliteCode, const char *what);
    void release();

    Database *m_db = nullptr;
    std::shared_ptr<KeptStatement> m_kept;
    DbError m_error;
    int m_affected = 0;
    qint64 m_lastId = 0;
    bool m_running = false; // a row is at hand: the statement is stepping
    bool m_pending = false; // a binding went wrong: the next run reports m_error
};

// A Null cell as Qt's driver reads it: a null text.
inline QVariant NullCell()
{
    return QVariant(QMetaType::fromType<QString>());
}

// A cell's text from the bytes SQLite held (utf8() or a kept copy of them): a Null cell, a
// null view, reads as Null text, an empty one as empty text.
inline QString CellText(QByteArrayView utf8)
{
    return utf8.isNull() ? QString() : QString::fromUtf8(utf8);
}

// A cell by its storage class, as PreparedStatement::value() reads it.
QVariant CellValue(const PreparedStatement::Cell &cell);

// A "YYYY-MM-DD HH:MM:SS" cell from the bytes SQLite held as a zone-less date-time; invalid
// when Null or not a date.
QDateTime CellDateTime(QByteArrayView utf8);
