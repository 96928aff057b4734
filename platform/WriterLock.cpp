#include "WriterLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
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

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Why the lock file `path` could not be made, as far as the folder tells.
QString whyNotMade(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct statvfs space;
    if (::statvfs(folder.constData(), &space) == 0) {
        const auto left = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
        if (left == 0 || (space.f_files > 0 && space.f_ffree == 0))
            return systemError(ENOSPC);
    }
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return systemError(errno);
    return QStringLiteral("its lock file %1 cannot be made").arg(path);
}

// QLockFile takes a stale lock away under a second lock file ("<lock>.rmlock"). A program
// killed in that instant may leave it empty, telling no holder, and QLockFile then takes it
// for a living program's for 30 s, during which the lock itself, stale as it is, stays.
// QLockFile holds each of its lock files locked (flock) for as long as it holds it: one that
// nobody holds and that has stood for a moment is such a leftover, and goes.
void removeLeftRemovalLock(const QString &path)
{
    const QByteArray leftover = QFile::encodeName(path + QStringLiteral(".rmlock"));
    struct stat named;
    if (::lstat(leftover.constData(), &named) != 0)
        return;
    const int fd = ::open(leftover.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(leftover.constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino && now.tv_sec - opened.st_mtim.tv_sec > 1)
        ::unlink(leftover.constData());
    ::close(fd);
}

} // namespace

WriterLock::WriterLock(const QString &path, int staleMs)
    : m_path(path), m_lock(path)
{
    m_lock.setStaleLockTime(staleMs);
}

Outcome WriterLock::take(int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_lock.tryLock(0))
            return Outcome::done();
        if (m_lock.error() != QLockFile::LockFailedError)
            return Outcome::failed(whyNotMade(m_path));
        if (waited.elapsed() >= waitMs)
            break;
        removeLeftRemovalLock(m_path);
        QThread::msleep(LookEveryMs);
    }
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock.getLockInfo(&pid, &host, &program))
        return Outcome::refused(QStringLiteral("another program keeps it locked"));
    QString holder = QStringLiteral("process %1").arg(pid);
    if (!program.isEmpty())
        holder += QStringLiteral(" (%1)").arg(program);
    if (!host.isEmpty())
        holder += QStringLiteral(" on %1").arg(host);
    return Outcome::refused(QStringLiteral("another program keeps it locked: %1").arg(holder));
}
