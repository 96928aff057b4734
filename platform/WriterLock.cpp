#include "WriterLock.h"

#include "SiteFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// How often a waiting program looks at the lock again: short beside a write of a few
// milliseconds, long enough not to keep a processor busy.
constexpr int LookEveryMs = 2;
// The most a lock file's holder line takes; anything beyond is no holder's.
constexpr int MaxHolderBytes = 512;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Why the lock file `path` could not be made or opened (the system said `code`), as far as
// the folder tells.
QString whyNotMade(const QString &path, int code)
{
    const QByteArray folder = folderOf(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    struct statvfs space;
    if (::statvfs(folder.constData(), &space) == 0) {
        const auto left = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
        if (left == 0 || (space.f_files > 0 && space.f_ffree == 0))
            return systemError(ENOSPC);
    }
    if (code == ELOOP || code == EINVAL)
        return QStringLiteral("its lock file %1 is no plain file").arg(path);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return systemError(errno);
    return QStringLiteral("its lock file %1 cannot be made: %2").arg(path, systemError(code));
}

// The access a lock file takes from what it guards: read and write as that file (or folder)
// gives them, to its group, and always to the lock file's maker.
struct Access
{
    mode_t mode = 0; // 0: as the umask leaves it
    gid_t group = gid_t(-1);
};

Access accessOf(const QByteArray &guarded)
{
    struct stat info;
    if (::stat(guarded.constData(), &info) != 0 && ::stat(folderOf(guarded).constData(), &info) != 0)
        return {};
    return {mode_t((info.st_mode & 0666) | 0600), info.st_gid};
}

void giveAccess(int fd, const Access &access)
{
    if (access.mode == 0)
        return;
    SiteFile::giveGroupAndMode(fd, access.group, access.mode);
}

qint64 ageMs(const struct stat &info)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (qint64(now.tv_sec) - info.st_mtim.tv_sec) * 1000 + (now.tv_nsec - info.st_mtim.tv_nsec) / 1'000'000;
}

// What a holder writes into the lock file: its process, its program and its computer, a line
// each.
QByteArray holderLines()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray::number(qint64(::getpid())) + '\n' + program_invocation_short_name + '\n' + host + '\n';
}

} // namespace

WriterLock::WriterLock(const QString &path, const QString &guarded, int staleMs)
    : m_path(path), m_native(QFile::encodeName(path)), m_guarded(guarded), m_staleMs(staleMs)
{
}

WriterLock::~WriterLock()
{
    unlock();
}

int WriterLock::open()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Without waiting, so that a pipe put at its name cannot hold the program; only a
        // plain file is a lock file.
        constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open(m_native.constData(), O_RDWR | Flags);
        m_writable = fd >= 0;
        // A lock is taken through a descriptor open for reading as well: only who holds it
        // cannot be written then.
        if (fd < 0 && errno == EACCES)
            fd = ::open(m_native.constData(), O_RDONLY | Flags);
        if (fd >= 0) {
            struct stat info;
            if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
                ::close(fd);
                errno = EINVAL;
                return -1;
            }
            // One this user made before it took the access of what it guards gets it now.
            if (info.st_uid == ::geteuid()) {
                const Access access = accessOf(QFile::encodeName(m_guarded));
                if (access.mode != 0 && ((info.st_mode & 07777) != access.mode || info.st_gid != access.group))
                    giveAccess(fd, access);
            }
            return fd;
        }
        if (errno != ENOENT)
            return -1;
        const Access access = accessOf(QFile::encodeName(m_guarded));
        fd = ::open(m_native.constData(), O_RDWR | O_CREAT | O_EXCL | Flags, access.mode ? access.mode : 0666);
        if (fd >= 0) {
            giveAccess(fd, access);
            m_writable = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EAGAIN;
    return -1;
}

WriterLock::Look WriterLock::lookOnce()
{
    if (m_fd < 0) {
        m_fd = open();
        if (m_fd < 0) {
            m_error = errno;
            struct stat named;
            if (m_error != EACCES || ::lstat(m_native.constData(), &named) != 0)
                return m_error == ENOENT ? Look::Again : Look::Failed;
            // A lock file this user may not open: one being made this instant, which gets its
            // access at once, or one an older program left with its maker's umask, whose lock
            // cannot be tested. Unchanged for long, it is taken for left and removed.
            if (ageMs(named) <= m_staleMs)
                return Look::Held;
            return ::unlink(m_native.constData()) == 0 ? Look::Again : Look::Failed;
        }
    }
    int locked;
    while ((locked = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0 && errno == EWOULDBLOCK)
        return Look::Held;
    // (A file system without such locks leaves the lock to whoever takes it.)
    // The lock file removed or replaced while it was opened: the lock is taken on the file that
    // has the name now.
    struct stat opened;
    struct stat named;
    if (::fstat(m_fd, &opened) != 0 || ::lstat(m_native.constData(), &named) != 0 || opened.st_dev != named.st_dev
        || opened.st_ino != named.st_ino) {
        ::close(m_fd);
        m_fd = -1;
        return Look::Again;
    }
    // A holder empties the lock file as it lets the lock go: one that still names a holder
    // was left by one that ended without.
    char previous[1];
    m_previousHolderEnded = ::pread(m_fd, previous, sizeof previous, 0) > 0;
    if (m_writable) {
        const QByteArray lines = holderLines();
        if (::pwrite(m_fd, lines.constData(), size_t(lines.size()), 0) != lines.size()
            || ::ftruncate(m_fd, off_t(lines.size())) != 0) {
            m_error = errno;
            ::close(m_fd);
            m_fd = -1;
            return Look::Failed;
        }
    }
    m_held = true;
    return Look::Taken;
}

Outcome WriterLock::take(int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    // A lock file that went or came while it was looked at is looked at again at once, a few
    // times, before the wait goes on.
    constexpr int MostLooksAgain = 10;
    int looksAgain = 0;
    for (;;) {
        switch (lookOnce()) {
        case Look::Taken:
            return Outcome::done();
        case Look::Failed:
            return Outcome::failed(whyNotMade(m_path, m_error));
        case Look::Again:
            if (++looksAgain < MostLooksAgain)
                continue;
            break;
        case Look::Held:
            break;
        }
        looksAgain = 0;
        if (waited.elapsed() >= waitMs)
            break;
        QThread::msleep(LookEveryMs);
    }
    const QString who = holder();
    if (who.isEmpty())
        return Outcome::refused(QStringLiteral("another program keeps it locked"));
    return Outcome::refused(QStringLiteral("another program keeps it locked: %1").arg(who));
}

void WriterLock::unlock()
{
    if (m_fd < 0)
        return;
    if (m_held && m_writable)
        (void)::ftruncate(m_fd, 0);
    // Closing the last descriptor of the lock file lets the lock go.
    ::close(m_fd);
    m_fd = -1;
    m_held = false;
}

QString WriterLock::holder() const
{
    if (m_fd < 0)
        return QString();
    char bytes[MaxHolderBytes];
    const ssize_t n = ::pread(m_fd, bytes, sizeof bytes, 0);
    if (n <= 0)
        return QString();
    const QList<QByteArray> lines = QByteArray(bytes, n).split('\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return QString();
    const QString program = QString::fromLocal8Bit(lines.value(1));
    const QString host = QString::fromLocal8Bit(lines.value(2));
    char ownHost[256] = {};
    ::gethostname(ownHost, sizeof ownHost - 1);
    // A process of this computer that is gone named a holder that let the lock go, or never
    // wrote over an older one's name: whoever holds it now did not tell.
    if (host == QString::fromLocal8Bit(ownHost) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return QString();
    QString who = QStringLiteral("process %1").arg(pid);
    if (!program.isEmpty())
        who += QStringLiteral(" (%1)").arg(program);
    if (!host.isEmpty())
        who += QStringLiteral(" on %1").arg(host);
    return who;
}
