#include "FileLock.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's lock bytes: the page holding the pending byte (at 1 GiB) is never written, and
// the pending, reserved and shared locks take its first 512 bytes.
constexpr off_t LockPageStart = 0x40000000;
constexpr off_t SqliteLockLength = 512;
// Our mark lies in the same unused page, past SQLite's bytes (pages are at least 2048
// bytes in our files; the default is 4096), so it never meets a mandatory lock on data.
constexpr off_t PresenceByte = LockPageStart + 0x400;
// A WAL connection's locks in the -shm file: eight WAL locks from byte 120, then the
// "dead man switch" byte that every open connection holds shared.
constexpr off_t ShmLockStart = 120;
constexpr off_t ShmLockLength = 9;

struct Entry
{
    int fd = -1;
    int users = 0;
};

using Key = QPair<quint64, quint64>;

QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<Key, Entry> &registry()
{
    static QHash<Key, Entry> entries;
    return entries;
}

bool keyOf(const QString &path, Key *key)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *key = Key(quint64(st.st_dev), quint64(st.st_ino));
    return true;
}

// True when a lock of anyone (this process's record locks included: an open-file-description
// lock conflicts with them) covers part of the range.
bool rangeLocked(int fd, off_t start, off_t length)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    fl.l_pid = 0;
#ifdef F_OFD_GETLK
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
#else
    if (::fcntl(fd, F_GETLK, &fl) != 0)
        return false;
#endif
    return fl.l_type != F_UNLCK;
}

bool fileRangeLocked(const QString &path, off_t start, off_t length)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = rangeLocked(fd, start, length);
    // Safe to close: the caller made sure that no connection of this process uses the file.
    ::close(fd);
    return locked;
}

} // namespace

FileLock::FileLock(const QString &path)
{
    Key key;
    if (!keyOf(path, &key))
        return;
    m_device = key.first;
    m_inode = key.second;
    m_registered = true;

    QMutexLocker locker(&registryMutex());
    Entry &entry = registry()[key];
    if (entry.users++ > 0)
        return;
    entry.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (entry.fd < 0)
        return; // still counted for this process; other processes cannot see us
#ifdef F_OFD_SETLK
    struct flock fl = {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = PresenceByte;
    fl.l_len = 1;
    fl.l_pid = 0;
    ::fcntl(entry.fd, F_OFD_SETLK, &fl); // a failure only hides us from other processes
#endif
}

FileLock::~FileLock()
{
    if (!m_registered)
        return;
    QMutexLocker locker(&registryMutex());
    const Key key(m_device, m_inode);
    auto it = registry().find(key);
    if (it == registry().end())
        return;
    if (--it->users > 0)
        return;
    if (it->fd >= 0)
        ::close(it->fd); // releases the mark; no connection of ours uses the file any more
    registry().erase(it);
}

bool FileLock::isHeld(const QString &path)
{
    Key key;
    if (!keyOf(path, &key))
        return false;
    {
        QMutexLocker locker(&registryMutex());
        auto it = registry().constFind(key);
        if (it != registry().constEnd() && it->users > 0)
            return true;
    }
    if (fileRangeLocked(path, LockPageStart, PresenceByte - LockPageStart + 1))
        return true;
    static_assert(PresenceByte >= LockPageStart + SqliteLockLength);
    const QString shm = path + QStringLiteral("-shm");
    return QFile::exists(shm) && fileRangeLocked(shm, ShmLockStart, ShmLockLength);
}
