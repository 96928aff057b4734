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
class FileLock
{
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // True when this process holds a FileLock on the file, when another process holds
    // one, or when any connection holds one of SQLite's locks on it (the database file's
    // lock bytes, or the shared-memory file's locks of a WAL connection).
    static bool isHeld(const QString &path);

private:
    quint64 m_device = 0;
    quint64 m_inode = 0;
    bool m_registered = false;
};
