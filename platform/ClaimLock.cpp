#include "ClaimLock.h"

#include "NativePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<ClaimLock> ClaimLock::take(const QByteArray &nativePath, Status *status, QString *why)
{
    const auto result = [&](Status s) {
        if (status)
            *status = s;
    };
    // No link is followed, and a pipe put in the file's place cannot make the open wait.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Gone, or a link: nothing to claim. Anything else keeps a file that is there from
        // this program, which must not take it for nothing.
        const int code = errno;
        if (code == ENOENT || code == ELOOP || code == ENOTDIR) {
            result(Status::NotPlain);
        } else {
            result(Status::Unopened);
            if (why)
                *why = SystemErrorText(code);
        }
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result(Status::NotPlain);
        return nullptr;
    }
    // flock belongs to this open file description: a second descriptor, even of the same
    // program (another line), does not share it, and the kernel drops it with the program.
    int locked = 0;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        result(Status::Held);
        return nullptr;
    }
    result(Status::Taken);
    return std::unique_ptr<ClaimLock>(new ClaimLock(fd));
}

ClaimLock::~ClaimLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

bool ClaimLock::isAt(const QByteArray &nativePath) const
{
    struct stat named;
    struct stat held;
    return ::lstat(nativePath.constData(), &named) == 0 && S_ISREG(named.st_mode) && ::fstat(m_fd, &held) == 0
           && SameFile(named, held);
}
