#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// The numbers of the failures callers tell apart. The database layer fails with one of these
// or with SQLite's primary result code (19 a constraint, 8 read-only, 10 an I/O error, 13 a
// full disk ...); the error box and the logs show the number as it stands.
namespace ErrorNumber {
inline constexpr int Generic = 1;
inline constexpr int NotFound = 2;   // the file does not exist (never created by an open)
inline constexpr int Damaged = 3049; // the file is not a database or is corrupt
inline constexpr int Busy = 3260;    // locked by another program past the busy time-out
inline constexpr int MissingParameter = 3061;
inline constexpr int NoSuchQuery = 3265; // a saved query or parameter that does not exist
// SQLite's primary result codes of the failures a user can do something about.
inline constexpr int Permission = 3; // SQLITE_PERM: the system refused the access
inline constexpr int ReadOnly = 8;   // SQLITE_READONLY: the file may not be written
inline constexpr int IoError = 10;   // SQLITE_IOERR: the disk failed to read or write
inline constexpr int DiskFull = 13;  // SQLITE_FULL
inline constexpr int CantOpen = 14;  // SQLITE_CANTOPEN: the file, or its journal beside it
} // namespace ErrorNumber

// What an operation that can be refused or fail answers: it was done; it was refused for a
// reason the user can act on (a conflict, a closed location, a name already taken); or it
// failed (the database, the disk) with a number and a description for the error box. A failure of
// the database layer also names the statement it ran, kept apart from the description: the
// statement is for whoever mends the program (standard error, a diagnostic file), never for
// the user's eyes.
// Refused and Failed are kept apart because callers treat them apart: a refusal is shown as
// it stands and the user changes the request, a failure goes to the error box and may be retried.
class Outcome
{
public:
    enum Kind {
        Done,
        Refused,
        Failed
    };

    Outcome() = default; // Done
    static Outcome done() { return {}; }
    static Outcome refused(QString reason) { return Outcome(Refused, std::move(reason), 0); }
    static Outcome failed(QString description, int number = 0, QString statement = {})
    {
        return Outcome(Failed, std::move(description), number, std::move(statement));
    }

    Kind kind() const { return m_kind; }
    bool isDone() const { return m_kind == Done; }
    bool isRefused() const { return m_kind == Refused; }
    bool isFailed() const { return m_kind == Failed; }
    explicit operator bool() const { return isDone(); }

    // Why it was refused, or what failed; empty when done. Never holds a statement.
    const QString &reason() const { return m_reason; }
    // The statement a failure of the database layer ran (an excerpt), empty for any other
    // outcome: what tells a database failure from the others.
    const QString &statement() const { return m_statement; }
    // The reason with the statement behind it: the whole story, for standard error and logs.
    QString diagnostic() const
    {
        return m_statement.isEmpty() ? m_reason : m_reason + QStringLiteral(". Statement: ") + m_statement;
    }
    // The error number of a failure (ErrorNumber, SQLite's result code or the program's own),
    // 0 otherwise.
    int number() const { return m_number; }
    // This outcome as the failure the error box and the logs show: Failed with its reason, and
    // with the general number where it has none of its own.
    Outcome asFailure() const
    {
        return failed(m_reason, m_number ? m_number : ErrorNumber::Generic, m_statement);
    }

private:
    Outcome(Kind kind, QString reason, int number, QString statement = {})
        : m_kind(kind), m_reason(std::move(reason)), m_number(number), m_statement(std::move(statement))
    {
    }

    Kind m_kind = Done;
    QString m_reason;
    int m_number = 0;
    QString m_statement;
};

// A value, or the Outcome (Refused or Failed) that kept it from being made: the answer of
// operations that hand back something, such as the number of a new record.
template<typename T>
class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    // Only a refusal or a failure: a Done outcome without a value is a programming error.
    Result(Outcome outcome) : m_outcome(std::move(outcome))
    {
        if (m_outcome.isDone())
            m_outcome = Outcome::failed(QStringLiteral("No value was produced"));
    }

    bool hasValue() const { return m_value.has_value(); }
    explicit operator bool() const { return hasValue(); }
    // The value; asking a result without one is a programming error and stops the program
    // with the reason, rather than reading what is not there.
    const T &value() const &
    {
        if (!m_value)
            noValue();
        return *m_value;
    }
    T &value() &
    {
        if (!m_value)
            noValue();
        return *m_value;
    }
    // From a result about to go, the value itself: `for (row : *db.query(...))` keeps its rows.
    T value() && { return take(); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T operator*() && { return take(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    // Moves the value out (for a value that cannot be copied, such as an owning pointer).
    T take()
    {
        if (!m_value)
            noValue();
        return std::move(*m_value);
    }

    // Done when there is a value; otherwise why there is none.
    const Outcome &outcome() const { return m_outcome; }
    bool isRefused() const { return m_outcome.isRefused(); }
    bool isFailed() const { return m_outcome.isFailed(); }
    const QString &reason() const { return m_outcome.reason(); }

private:
    [[noreturn]] void noValue() const
    {
        qFatal("A result without a value was read: %s", qPrintable(m_outcome.reason()));
    }

    std::optional<T> m_value;
    Outcome m_outcome;
};
