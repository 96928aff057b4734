// Put before the C library (LD_PRELOAD) in a program that a test starts, to make the program
// meet a file system that cannot rename without replacing, and to stop or disturb it at one
// step of the rename that stands in for it (a link, then the old name removed). What it does
// is set by the program's environment (RenameShimEnvironment.h in the test support builds it;
// the calls relative to a folder's descriptor, openat, renameat, linkat and unlinkat, are met
// as the calls by path are):
//   DKR_SHIM_NOREPLACE  EINVAL or ENOSYS: a rename that must not replace fails so.
//   DKR_SHIM_AT         the end of the new name of the one rename or link the steps below act on.
//   DKR_SHIM_TAKE       1: a file is put at that new name just before the rename or link, as
//                       another program would between a look at the name and the rename.
//   DKR_SHIM_KILL       after-link or before-unlink: the program is killed (SIGKILL) right
//                       after that link, or right before the link's old name is removed;
//                       before-rename: right before a rename that may replace, to that new
//                       name; after-create: right after it created a file whose path holds
//                       DKR_SHIM_AT anywhere (a temporary, whose name ends in random letters).
//                       stop-before-rename: as before-rename, but the program prints
//                       "stopped" and waits there until it is killed, as a writer that pauses.
//                       stop-after-create: as after-create, but the program prints "stopped"
//                       and stops (SIGSTOP) there until it is continued (SIGCONT), once: a
//                       writer that pauses between making its temporary and locking it.
//                       before-truncate: right before the program's first ftruncate (a file
//                       written in place, its new text written over the old, not yet cut to
//                       its length) of a file whose path ends in DKR_SHIM_AT (of any file when
//                       that is not set).
//                       inside-write: at the program's first pwrite to a file whose path ends
//                       in DKR_SHIM_AT, after DKR_SHIM_PART bytes of it are written (a file
//                       written in place, killed in the middle of writing its new text).
//   DKR_SHIM_PART       how many bytes of that pwrite are written before the kill.
//   DKR_SHIM_MOVE_ONTO_OLD  a path whose file is moved onto the old name right after that
//                       link, as another program would.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char *setting(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool isTheStep(const char *newPath)
{
    const char *at = setting("DKR_SHIM_AT");
    if (!at || !newPath)
        return false;
    const size_t length = std::strlen(newPath);
    const size_t end = std::strlen(at);
    return length >= end && std::strcmp(newPath + length - end, at) == 0;
}

bool killsAt(const char *step)
{
    const char *kill = setting("DKR_SHIM_KILL");
    return kill && std::strcmp(kill, step) == 0;
}

void takeName(int newDir, const char *newPath)
{
    if (!setting("DKR_SHIM_TAKE"))
        return;
    const int fd = int(::syscall(SYS_openat, newDir, newPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd < 0)
        return;
    static const char Taken[] = "[CHECKIN]\r\nResult=OK\r\nMESSAGE=taken meanwhile\r\n";
    if (::write(fd, Taken, sizeof Taken - 1) < 0)
        std::perror("rename shim");
    ::close(fd);
}

bool holdsTheStep(const char *path)
{
    const char *at = setting("DKR_SHIM_AT");
    return at && path && std::strstr(path, at) != nullptr;
}

// The old name of the link the steps act on, once it is made.
char linkedOldName[4096];

// The path of `path` relative to the folder open at `dir`, into `buffer` (`path` itself where
// it is a path already), so that a step named by a part of a path meets the calls relative to
// a folder's descriptor too.
const char *fullPath(int dir, const char *path, char (&buffer)[4096])
{
    if (dir == AT_FDCWD || !path || path[0] == '/')
        return path;
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", dir);
    const ssize_t n = ::readlink(proc, buffer, sizeof buffer - 1);
    if (n <= 0)
        return path;
    std::snprintf(buffer + n, sizeof buffer - size_t(n), "/%s", path);
    return buffer;
}

} // namespace

extern "C" int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath, unsigned int flags)
{
    char named[4096];
    if (isTheStep(fullPath(newDir, newPath, named)))
        takeName(newDir, newPath);
    if (const char *fails = setting("DKR_SHIM_NOREPLACE"); fails && (flags & RENAME_NOREPLACE)) {
        errno = std::strcmp(fails, "ENOSYS") == 0 ? ENOSYS : EINVAL;
        return -1;
    }
    return int(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

extern "C" int linkat(int oldDir, const char *oldPath, int newDir, const char *newPath, int flags)
{
    char named[4096];
    const bool step = isTheStep(fullPath(newDir, newPath, named));
    if (step)
        takeName(newDir, newPath);
    const int made = int(::syscall(SYS_linkat, oldDir, oldPath, newDir, newPath, flags));
    if (made == 0 && step) {
        if (killsAt("after-link"))
            ::kill(::getpid(), SIGKILL);
        if (const char *other = setting("DKR_SHIM_MOVE_ONTO_OLD"))
            ::syscall(SYS_renameat2, AT_FDCWD, other, oldDir, oldPath, 0);
        char old[4096];
        std::snprintf(linkedOldName, sizeof linkedOldName, "%s", fullPath(oldDir, oldPath, old));
    }
    return made;
}

extern "C" int link(const char *oldPath, const char *newPath)
{
    return linkat(AT_FDCWD, oldPath, AT_FDCWD, newPath, 0);
}

extern "C" int unlinkat(int dir, const char *path, int flags)
{
    char named[4096];
    if (linkedOldName[0] && std::strcmp(fullPath(dir, path, named), linkedOldName) == 0) {
        linkedOldName[0] = '\0';
        if (killsAt("before-unlink"))
            ::kill(::getpid(), SIGKILL);
    }
    return int(::syscall(SYS_unlinkat, dir, path, flags));
}

extern "C" int unlink(const char *path)
{
    return unlinkat(AT_FDCWD, path, 0);
}

extern "C" int renameat(int oldDir, const char *oldPath, int newDir, const char *newPath)
{
    char named[4096];
    if (isTheStep(fullPath(newDir, newPath, named))) {
        if (killsAt("before-rename"))
            ::kill(::getpid(), SIGKILL);
        if (killsAt("stop-before-rename")) {
            static const char Stopped[] = "stopped\n";
            if (::write(STDOUT_FILENO, Stopped, sizeof Stopped - 1) < 0)
                std::perror("rename shim");
            for (;;)
                ::pause();
        }
    }
    return int(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, 0));
}

extern "C" int rename(const char *oldPath, const char *newPath)
{
    return renameat(AT_FDCWD, oldPath, AT_FDCWD, newPath);
}

namespace {
// Opens as openat() does, the mode taken from `args` when the flags call for one; kills at a
// creation the steps name.
int openStepping(int dir, const char *path, int flags, va_list args)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    const int fd = int(::syscall(SYS_openat, dir, path, flags, mode));
    char named[4096];
    if (fd >= 0 && (flags & O_CREAT) && killsAt("after-create") && holdsTheStep(fullPath(dir, path, named)))
        ::kill(::getpid(), SIGKILL);
    static bool stoppedOnce = false;
    if (fd >= 0 && (flags & O_CREAT) && killsAt("stop-after-create") && holdsTheStep(fullPath(dir, path, named))
        && !stoppedOnce) {
        stoppedOnce = true;
        static const char Stopped[] = "stopped\n";
        if (::write(STDOUT_FILENO, Stopped, sizeof Stopped - 1) < 0)
            std::perror("rename shim");
        ::kill(::getpid(), SIGSTOP);
    }
    return fd;
}
} // namespace

extern "C" int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openStepping(AT_FDCWD, path, flags, args);
    va_end(args);
    return fd;
}

// The name a program built for large files calls.
extern "C" int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openStepping(AT_FDCWD, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int openat(int dir, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openStepping(dir, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int openat64(int dir, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openStepping(dir, path, flags, args);
    va_end(args);
    return fd;
}

namespace {
// Whether the file open at `fd` is the one the steps act on (any file when none is named).
bool isTheStepFile(int fd)
{
    if (!setting("DKR_SHIM_AT"))
        return true;
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(proc, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    return isTheStep(path);
}
} // namespace

extern "C" int ftruncate(int fd, off_t length)
{
    if (killsAt("before-truncate") && isTheStepFile(fd))
        ::kill(::getpid(), SIGKILL);
    return int(::syscall(SYS_ftruncate, fd, length));
}

extern "C" ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    if (killsAt("inside-write") && setting("DKR_SHIM_AT") && isTheStepFile(fd)) {
        const char *part = setting("DKR_SHIM_PART");
        const size_t first = std::min(count, part ? size_t(std::strtoull(part, nullptr, 10)) : count / 2);
        if (::syscall(SYS_pwrite64, fd, buffer, first, offset) < 0)
            std::perror("rename shim");
        ::kill(::getpid(), SIGKILL);
    }
    return ::syscall(SYS_pwrite64, fd, buffer, count, offset);
}

// The name a program built for large files calls.
extern "C" ssize_t pwrite64(int fd, const void *buffer, size_t count, off_t offset)
{
    return pwrite(fd, buffer, count, offset);
}

// The name a program built for large files calls.
extern "C" int ftruncate64(int fd, off_t length)
{
    return ftruncate(fd, length);
}
