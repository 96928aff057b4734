#pragma once

#include <QString>

// Marks a database file as open by this process and finds out whether anybody holds a
// database file open.
//
// SQLite's own locks do not tell: with the rollback journal an idle connection holds no
// lock at all. So while a FileLock lives, the process holds a shared open-file-description
// lock on one byte of the page that SQLite never writes (the one holding its pending byte),
// which other processes can see, and it counts its own users of the file.
//
// POSIX record locks belong to the process and go away when the process closes ANY
// descriptor of the file, which would silently drop the locks of SQLite connections that
// are still open. So one descriptor per file is kept, and closed only when the last user
// in this process is gone.
//
// The file is opened without waiting and judged by what was opened (found()): a FIFO planted
// at a database's name would otherwise block the program for good.
class FileLock
{
public:
    // What the open found at the path.
    enum class Found {
        Plain,
        Missing,
        Folder,
        NotPlain,   // a FIFO, a socket, a device: never a database
        Unreadable, // it could not be opened (error() says why); SQLite will tell the same
    };

    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // True when this process holds a FileLock on the file, when another process holds
    // one, or when any connection holds one of SQLite's locks on it (the database file's
    // lock bytes, or the shared-memory file's locks of a WAL connection).
    static bool isHeld(const QString &path);

    Found found() const { return m_found; }
    // The system's error number of an open that failed (Missing, Unreadable); 0 otherwise.
    int error() const { return m_error; }
    // True when no other FileLock of this process is on the file: then no connection of this
    // process uses it, and a descriptor of the file may be opened and closed without dropping
    // any of their locks.
    bool isOnlyUserHere() const;

private:
    quint64 m_device = 0;
    quint64 m_inode = 0;
    bool m_registered = false;
    Found m_found = Found::Missing;
    int m_error = 0;
};
