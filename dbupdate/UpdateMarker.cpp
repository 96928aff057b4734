#include "UpdateMarker.h"

#include "GuiMisc.h"
#include "Settings.h"
#include "Shutdown.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncDescriptor(int fd, QString *why)
{
    if (::fsync(fd) == 0)
        return true;
    // Some file systems cannot flush a folder: they keep nothing to flush.
    if (errno == EINVAL || errno == ENOTSUP)
        return true;
    *why = systemError();
    return false;
}

bool syncPath(const QString &path, int flags, QString *why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        *why = systemError();
        return false;
    }
    const bool ok = syncDescriptor(fd, why);
    ::close(fd);
    return ok;
}

} // namespace

QString UpdateMarker::name()
{
    return QString::fromLatin1(UpdateMarkerName);
}

QString UpdateMarker::find(const QString &dir)
{
    return FindExistingFile(JoinPath(dir, name()));
}

bool UpdateMarker::write(const QString &dir, const QString &text, QString *why)
{
    const QString path = JoinPath(dir, name());
    // Exclusive: a marker that is there already belongs to an update that is not ours.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = systemError();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *why = systemError();
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return false;
        }
        written += n;
    }
    const bool synced = syncDescriptor(fd, why);
    ::close(fd);
    if (!synced || !syncFolder(dir, why)) {
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

bool UpdateMarker::remove(const QString &dir, QString *why)
{
    const QString path = find(dir);
    if (path.isEmpty())
        return true;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        *why = systemError();
        return false;
    }
    return syncFolder(dir, why);
}

bool UpdateMarker::syncFile(const QString &path, QString *why)
{
    return syncPath(path, O_RDONLY, why);
}

bool UpdateMarker::syncFolder(const QString &dir, QString *why)
{
    return syncPath(dir, O_RDONLY | O_DIRECTORY, why);
}
