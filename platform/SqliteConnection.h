#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <utility>

// One Qt connection of its own to a SQLite file, under a name no other connection uses.
//
// The file is opened through a "file:" URI so that SQLite's own open mode applies:
// "rw" never creates a missing file, "rwc" may. Destruction closes the connection and
// removes its name; copies of database() must be released before that.
//
// SQLite's open(2) is replaced (its other system calls are its own but lstat, below), for
// every connection of this process: every file SQLite opens (a database, its journal, write-ahead log and shared
// memory) is opened without waiting and judged by what was opened. A FIFO, socket or block
// device is refused (a FIFO that a member of the site planted at such a name would otherwise
// block the program for good); plain files, folders (SQLite syncs a new journal's folder) and
// character devices (its random source) pass. A side file (DatabaseSideFiles) that this open
// makes gets the database file's group and mode, never more; one that has another name (a
// hard link), and a log or journal whose owner may not write the database file
// (DatabaseSideFiles::trusted), are refused, such a journal set aside first where this user
// may move it. A link at a side file's name is refused by SQLite itself. The statement that
// needed the file fails with SQLITE_CANTOPEN; explainRefusal() names the file and why.
//
// A database named through a folder's descriptor (/proc/self/fd/N/DKR.MDB, for a program that
// works in the folder it judged) stays so named: SQLite's lstat, with which it follows the
// links in a name, takes such a descriptor's entry for the folder it stands for, so SQLite
// finds the file and its side files through the descriptor, never by the folder's path.
//
// All of this rests on Qt's SQLite driver calling the same SQLite library as this one (the
// system's libsqlite3, which the driver links here): a driver built with a SQLite of its own
// would open every file past these checks. So a connection whose database file our open did
// not see is closed again and fails to open (SQLITE_CANTOPEN, unjudgedText), never used.
class SqliteConnection
{
public:
    SqliteConnection(const QString &path, const QString &mode, int busyTimeoutMs = 10000);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    QSqlError openError() const { return m_openError; }
    QSqlDatabase database() const { return m_db; }
    QString name() const { return m_name; }

    // SQLite's primary result code of an error (extended codes folded), 0 when none.
    static int resultCode(const QSqlError &error);
    // SQLite's own words for an error, else the driver's.
    static QString message(const QSqlError &error);
    // The percent-encoded "file:" URI of a path with the given SQLite open mode.
    static QString uri(const QString &path, const QString &mode);
    // Puts our open in the place of SQLite's (see above); done by the first connection, and by
    // whoever uses SQLite before one is made.
    static void refuseFilesThatAreNotPlain();
    // For a failure with SQLite's result code `code`: when this thread's last refusal of a file
    // (see above) caused it, the text that names that file and why (and the refusal is
    // forgotten); else `text` unchanged.
    static QString explainRefusal(int code, const QString &text);
    // What a file that is not plain is told by.
    static QString notPlainText(const QString &path);
    // What a connection opened past our open (see above) fails with.
    static QString unjudgedText(const QString &path);

private:
    QString m_name;
    QSqlDatabase m_db;
    QSqlError m_openError;
    // The database file (device, inode) while this connection has it open.
    std::pair<quint64, quint64> m_file{};
    bool m_counted = false;
};
