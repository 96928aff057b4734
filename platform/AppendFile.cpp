#include "AppendFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Outcome AppendFile::open(QFile &file, const QString &path)
{
    file.close();
    file.setFileName(path);
    // O_NONBLOCK: a named pipe with no reader fails at once instead of waiting for one.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ELOOP)
            return Outcome::refused(QStringLiteral("it is a link, which is not followed"));
        return Outcome::failed(QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Outcome::refused(QStringLiteral("it is not a plain file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Outcome::failed(file.errorString());
    }
    return Outcome::done();
}
