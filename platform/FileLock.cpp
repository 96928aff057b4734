#include "FileLock.h"

#include "ProcessLived.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>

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
    // Descriptors of the file opened while it was already in use here (a name that changed
    // its file between the look-up and the open): closing one would drop the locks of the
    // connections still using the file, so they go with the last user.
    QList<int> spare;
};

using Key = QPair<quint64, quint64>;

QMutex &registryMutex()
{
    static const ProcessLived<QMutex> mutex;
    return *mutex;
}

QHash<Key, Entry> &registry()
{
    static const ProcessLived<QHash<Key, Entry>> entries;
    return *entries;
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

// Opens without waiting: a FIFO at the name must not block whoever asks.
int openWithoutWaiting(const QString &path, struct stat *st)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, st) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool fileRangeLocked(const QString &path, off_t start, off_t length)
{
    struct stat st;
    const int fd = openWithoutWaiting(path, &st);
    if (fd < 0)
        return false;
    // Only a plain file holds locks of a database connection.
    const bool locked = S_ISREG(st.st_mode) && rangeLocked(fd, start, length);
    // Safe to close: the caller made sure that no connection of this process uses the file.
    ::close(fd);
    return locked;
}

} // namespace

FileLock::FileLock(const QString &path)
{
    Key key;
    if (keyOf(path, &key)) {
        QMutexLocker locker(&registryMutex());
        auto it = registry().find(key);
        // In use here already, so a plain file: it is counted, and no descriptor is opened,
        // whose closing would drop the locks of the connections using it.
        if (it != registry().end() && it->users > 0) {
            ++it->users;
            m_device = key.first;
            m_inode = key.second;
            m_registered = true;
            m_found = Found::Plain;
            return;
        }
    }
    struct stat st;
    const int fd = openWithoutWaiting(path, &st);
    if (fd < 0) {
        m_error = errno;
        m_found = m_error == ENOENT || m_error == ENOTDIR ? Found::Missing : Found::Unreadable;
        // Still counted for this process, so that it knows the file is in use; other
        // processes cannot see us.
        if (m_found == Found::Unreadable && keyOf(path, &key)) {
            QMutexLocker locker(&registryMutex());
            ++registry()[key].users;
            m_device = key.first;
            m_inode = key.second;
            m_registered = true;
        }
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        m_found = S_ISDIR(st.st_mode) ? Found::Folder : Found::NotPlain;
        ::close(fd); // no connection locks what is not a plain file
        return;
    }
    m_found = Found::Plain;
    key = Key(quint64(st.st_dev), quint64(st.st_ino));
    m_device = key.first;
    m_inode = key.second;
    m_registered = true;

    QMutexLocker locker(&registryMutex());
    Entry &entry = registry()[key];
    if (entry.users++ > 0) {
        entry.spare.append(fd);
        return;
    }
    entry.fd = fd;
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
    for (const int fd : std::as_const(it->spare))
        ::close(fd);
    registry().erase(it);
}

bool FileLock::isOnlyUserHere() const
{
    if (!m_registered)
        return false;
    QMutexLocker locker(&registryMutex());
    const auto it = registry().constFind(Key(m_device, m_inode));
    return it != registry().constEnd() && it->users == 1;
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
