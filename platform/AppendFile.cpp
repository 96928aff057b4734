#include "AppendFile.h"

#include "NativePath.h"
#include "OncePerRun.h"
#include "ProcessLived.h"
#include "SiteFile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens `path` to be appended to; *made tells whether this open made the file, with `others`
// given what SiteFile::creationMode leaves them from its first moment.
int openForAppending(const QByteArray &path, SiteFile::Others others, bool *made)
{
    // O_NONBLOCK: a named pipe with no reader fails at once instead of waiting for one.
    constexpr int Flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // Made exclusively, so that only the program that made the log gives it its access: a
    // log another user made is never changed. A log removed between the two opens is made
    // again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(path.constData(), Flags | O_CREAT | O_EXCL, SiteFile::creationMode(others));
        if (fd >= 0 || errno != EEXIST) {
            *made = fd >= 0;
            return fd;
        }
        fd = ::open(path.constData(), Flags);
        if (fd >= 0 || errno != ENOENT) {
            *made = false;
            return fd;
        }
    }
    return -1;
}

} // namespace

Outcome AppendFile::open(QFile &file, const QString &path, const QString &replaces, SiteFile::Others others)
{
    file.close();
    file.setFileName(path);
    const QByteArray native = QFile::encodeName(path);
    bool made = false;
    const int fd = openForAppending(native, others, &made);
    if (fd < 0) {
        if (errno == ELOOP)
            return Outcome::refused(QStringLiteral("it is a link, which is not followed"));
        return Outcome::failed(SystemErrorText(errno));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Outcome::refused(QStringLiteral("it is not a plain file"));
    }
    if (made) {
        struct stat previous;
        if (!replaces.isEmpty() && ::lstat(QFile::encodeName(replaces).constData(), &previous) == 0
            && S_ISREG(previous.st_mode))
            SiteFile::takesPlaceOf(fd, previous, others);
        else
            SiteFile::madeNew(fd, native, others);
    } else {
        SiteFile::keepsStanding(fd, info, others);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Outcome::failed(file.errorString());
    }
    return Outcome::done();
}

Outcome AppendFile::appendToLog(const QString &path, const QByteArray &bytes, const QString &replaces,
                                SiteFile::Others others, const QString &named)
{
    QFile file;
    Outcome written = open(file, path, replaces, others);
    if (written && (file.write(bytes) != bytes.size() || !file.flush()))
        written = Outcome::failed(file.errorString());
    if (!written)
        tellUnwritableLog(named.isEmpty() ? path : named, written.reason());
    return written;
}

Outcome AppendFile::rotate(const QString &path, const QString &aside, qint64 above)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= above)
        return Outcome::done();
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return Outcome::failed(SystemErrorText(errno));
    return Outcome::done();
}

void AppendFile::tellUnwritableLog(const QString &path, const QString &reason)
{
    static const ProcessLived<OncePerRun> told;
    if (!told->first(path))
        return;
    const QString program = QCoreApplication::applicationName();
    const QString line = (program.isEmpty() ? QString() : program + QStringLiteral(": "))
                         + QStringLiteral("The log %1 cannot be written (%2); what it would hold is lost.\n").arg(path, reason);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}
