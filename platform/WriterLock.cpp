#include "WriterLock.h"

#include "NativePath.h"
#include "SiteFile.h"
#include "UserDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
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
constexpr int LookAtLockEveryMs = 2;
// The most a lock file's holder line takes; anything beyond is no holder's.
constexpr int MaxHolderBytes = 512;

// The waits that ran their whole time out, for all locks of the process.
std::atomic<quint64> g_waitsRunOut = 0;

// Why the lock file `path` could not be made or opened (the system said `code`), as far as
// the folder tells.
QString whyNotMade(const QString &path, int code)
{
    const QByteArray folder = NativeFolderOf(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    struct statvfs space;
    if (::statvfs(folder.constData(), &space) == 0) {
        const auto left = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
        if (left == 0 || (space.f_files > 0 && space.f_ffree == 0))
            return SystemErrorText(ENOSPC);
    }
    if (code == ELOOP || code == EINVAL)
        return QStringLiteral("its lock file %1 is no plain file").arg(path);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return SystemErrorText(errno);
    return QStringLiteral("its lock file %1 cannot be made: %2").arg(path, SystemErrorText(code));
}

// The access a lock file takes from what it guards: read and write for each of its owner (a
// writer: its maker), its group and others where they may write what it guards, and nothing
// for those who may not. Whoever can open the lock file can hold it: a user who may only read
// what it guards must not be able to open it at all.
mode_t lockMode(const struct stat &guarded)
{
    return S_IRUSR | S_IWUSR | ((guarded.st_mode & S_IWGRP) ? S_IRGRP | S_IWGRP : 0)
           | ((guarded.st_mode & S_IWOTH) ? S_IROTH | S_IWOTH : 0);
}

void giveAccess(int fd, const struct stat &guarded)
{
    // Root's lock file goes to the owner of what it guards, who could neither open nor replace
    // it otherwise.
    if (::geteuid() == 0 && guarded.st_uid != 0 && SiteFile::mayWrite(guarded.st_uid, guarded))
        (void)::fchown(fd, guarded.st_uid, gid_t(-1));
    SiteFile::giveGroupAndMode(fd, guarded.st_gid, lockMode(guarded));
}

// Why the file `info` at a lock file's name is no lock that the writers of `guarded` take:
// nothing when it is one. Only a plain file of one name, of a user who may write what it
// guards (or root), that nobody else may open, is: a lock file written or truncated through
// another name would damage another file, and one that a user who may only read what it guards
// can open could be held against its writers. Its access is judged only where this user could
// open it (`opened`) and so test its lock: a writer's lock file this user may not open may be
// one made this instant, before its maker gave it its access (see lookOnce).
QString whyNoWritersLock(const struct stat &info, const struct stat &guarded, bool opened)
{
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("is no plain file");
    if (info.st_nlink > 1)
        return QStringLiteral("has another name as well");
    if (info.st_uid != 0 && !SiteFile::mayWrite(info.st_uid, guarded))
        return QStringLiteral("belongs to a user who may not write what it guards");
    if (opened
        && ((info.st_mode & 0777 & ~lockMode(guarded)) != 0 || ((info.st_mode & 0070) != 0 && info.st_gid != guarded.st_gid)))
        return QStringLiteral("lets users open it who may not write what it guards");
    return QString();
}

// Whether a refusal of access (errno) is one; anything else is left to the steps that
// follow to tell.
bool notRefused()
{
    return errno != EACCES && errno != EPERM;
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
    : m_path(path), m_native(QFile::encodeName(path)), m_guarded(QFile::encodeName(guarded)), m_staleMs(staleMs)
{
}

WriterLock::WriterLock(int folder, const QByteArray &name, const QByteArray &guarded, const QByteArray &path, int staleMs)
    : m_folder(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), m_nativePath(path), m_native(name), m_guarded(guarded), m_staleMs(staleMs)
{
}

QString WriterLock::shownPath() const
{
    return m_path.isEmpty() ? QFile::decodeName(m_nativePath) : m_path;
}

WriterLock::~WriterLock()
{
    unlock();
    if (m_folder >= 0)
        ::close(m_folder);
}

bool WriterLock::guardedNow(struct stat *info) const
{
    if (::fstatat(m_folder, m_guarded.constData(), info, 0) == 0)
        return true;
    return m_folder == AT_FDCWD ? ::stat(NativeFolderOf(m_guarded).constData(), info) == 0 : ::fstat(m_folder, info) == 0;
}

bool WriterLock::mayWriteGuarded() const
{
    if (::faccessat(m_folder, m_guarded.constData(), W_OK, AT_EACCESS) == 0)
        return true;
    if (errno != ENOENT)
        return notRefused();
    const int folder = m_folder == AT_FDCWD
                           ? ::faccessat(AT_FDCWD, NativeFolderOf(m_guarded).constData(), W_OK | X_OK, AT_EACCESS)
                           : ::faccessat(m_folder, ".", W_OK | X_OK, AT_EACCESS);
    return folder == 0 || notRefused();
}

int WriterLock::open()
{
    // Without waiting, so that a pipe put at its name cannot hold the program, and never through
    // a link.
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct stat guarded;
        const bool known = guardedNow(&guarded);
        int fd = ::openat(m_folder, m_native.constData(), O_RDWR | Flags);
        const bool writable = fd >= 0;
        if (fd < 0 && errno == ENOENT) {
            fd = ::openat(m_folder, m_native.constData(), O_RDWR | O_CREAT | O_EXCL | Flags,
                          known ? lockMode(guarded) : 0600);
            if (fd >= 0) {
                if (known)
                    giveAccess(fd, guarded);
                return fd;
            }
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // A lock file this user may only read is tested for its lock through a descriptor for
        // reading; whatever else is at the name is looked at without being opened at all.
        if (fd < 0 && errno == EACCES)
            fd = ::openat(m_folder, m_native.constData(), O_RDONLY | Flags);
        const bool opened = fd >= 0;
        if (fd < 0 && (errno == EACCES || errno == ELOOP || errno == EISDIR || errno == ENXIO))
            fd = ::openat(m_folder, m_native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;
            return -1;
        }
        struct stat info;
        if (::fstat(fd, &info) != 0) {
            const int code = errno;
            ::close(fd);
            errno = code;
            return -1;
        }
        const QString unfit = known ? whyNoWritersLock(info, guarded, opened) : QString();
        if (unfit.isEmpty() && writable) {
            // One this user made with less access than what it guards gives now gets it.
            if (known && info.st_uid == ::geteuid()
                && ((info.st_mode & 07777) != lockMode(guarded) || info.st_gid != guarded.st_gid))
                giveAccess(fd, guarded);
            return fd;
        }
        if (unfit.isEmpty()) {
            // A writer's lock file this user may not write (made by an older program with its
            // maker's umask, or this instant, before it got its access): its lock cannot be
            // tested (see lookOnce).
            ::close(fd);
            errno = EACCES;
            return -1;
        }
        const Replaced replaced = replace(fd, info, unfit);
        ::close(fd);
        if (replaced == Replaced::Held) {
            errno = EWOULDBLOCK;
            return -1;
        }
        if (replaced == Replaced::Refused) {
            errno = EPERM;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

WriterLock::Replaced WriterLock::replace(int fd, const struct stat &info, const QString &unfit)
{
    // Held: by a writer that gave the file its access the moment before it took it (it has
    // other access now, and is looked at again), by a writer that is replacing it this very
    // moment, or by whoever holds it against the writers. Seen held and unchanged at a later
    // look as well, it is replaced under its holder: it holds nothing any writer waits for.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        struct stat now;
        if (::fstat(fd, &now) != 0 || now.st_mode != info.st_mode || now.st_uid != info.st_uid || now.st_gid != info.st_gid)
            return Replaced::LookAgain;
        const bool seenBefore = m_seenHeld && m_seenHeldDevice == info.st_dev && m_seenHeldInode == info.st_ino;
        m_seenHeld = true;
        m_seenHeldDevice = info.st_dev;
        m_seenHeldInode = info.st_ino;
        if (!seenBefore)
            return Replaced::Held;
    }
    // Removed only while the name is still the file judged; a file of one name put in its place
    // meanwhile is looked at anew.
    struct stat named;
    if (::fstatat(m_folder, m_native.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, info))
        return Replaced::LookAgain;
    if (::unlinkat(m_folder, m_native.constData(), 0) == 0 || errno == ENOENT)
        return Replaced::LookAgain;
    refuse(info, unfit);
    return Replaced::Refused;
}

void WriterLock::refuse(const struct stat &info, const QString &why)
{
    m_refusal = QStringLiteral("its lock file %1 %2 (its owner: %3), and this user may not put another in its place "
                               "(%4)")
                    .arg(shownPath(), why, UserName(info.st_uid), SystemErrorText(errno));
}

WriterLock::Look WriterLock::lookOnce()
{
    if (m_fd < 0) {
        m_fd = open();
        if (m_fd < 0) {
            m_error = errno;
            if (m_error == EWOULDBLOCK)
                return Look::Recheck;
            if (!m_refusal.isEmpty())
                return Look::Refused;
            struct stat named;
            if (m_error != EACCES || ::fstatat(m_folder, m_native.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
                return m_error == ENOENT ? Look::Again : Look::Failed;
            // A lock file this user may not open: one being made this instant, which gets its
            // access at once, or one an older program left with its maker's umask, whose lock
            // cannot be tested. Unchanged for long, it is taken for left and removed.
            if (ageMs(named) <= m_staleMs)
                return Look::Held;
            if (::unlinkat(m_folder, m_native.constData(), 0) == 0 || errno == ENOENT)
                return Look::Again;
            refuse(named, QStringLiteral("may not be opened by this user"));
            return Look::Refused;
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
    if (::fstat(m_fd, &opened) != 0 || ::fstatat(m_folder, m_native.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(opened, named)) {
        ::close(m_fd);
        m_fd = -1;
        return Look::Again;
    }
    // A holder empties the lock file as it lets the lock go: one that still names a holder
    // was left by one that ended without.
    char previous[1];
    m_previousHolderEnded = ::pread(m_fd, previous, sizeof previous, 0) > 0;
    const QByteArray lines = holderLines();
    if (::pwrite(m_fd, lines.constData(), size_t(lines.size()), 0) != lines.size()
        || ::ftruncate(m_fd, off_t(lines.size())) != 0) {
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
        return Look::Failed;
    }
    m_held = true;
    return Look::Taken;
}

Outcome WriterLock::take(int waitMs)
{
    // Only a user who may write what the lock guards takes it: one who may only read it would
    // hold its writers off.
    if (!mayWriteGuarded())
        return Outcome::failed(SystemErrorText(EACCES));
    m_refusal.clear();
    m_seenHeld = false;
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
            return Outcome::failed(whyNotMade(shownPath(), m_error));
        case Look::Refused:
            return Outcome::refused(m_refusal);
        case Look::Again:
            if (++looksAgain < MostLooksAgain)
                continue;
            break;
        case Look::Recheck:
            if (++looksAgain < MostLooksAgain) {
                QThread::msleep(LookAtLockEveryMs);
                continue;
            }
            break;
        case Look::Held:
            break;
        }
        looksAgain = 0;
        if (waited.elapsed() >= waitMs)
            break;
        QThread::msleep(LookAtLockEveryMs);
    }
    if (waitMs > 0)
        ++g_waitsRunOut;
    const QString who = holder();
    if (who.isEmpty())
        return Outcome::refused(QStringLiteral("another program keeps it locked"));
    return Outcome::refused(QStringLiteral("another program keeps it locked: %1").arg(who));
}

quint64 WriterLock::waitsRunOut()
{
    return g_waitsRunOut;
}

void WriterLock::unlock()
{
    if (m_fd < 0)
        return;
    if (m_held)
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
