#include "Replacement.h"

#include "NativePath.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The letters of a temporary's random part.
const char TemporaryLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// Flushes what `fd` holds to the disk.
bool syncDescriptor(int fd)
{
    if (::fsync(fd) == 0)
        return true;
    // Some file systems cannot flush a folder: they keep nothing to flush.
    return errno == EINVAL || errno == ENOTSUP;
}

Outcome failedWith(int code)
{
    return Outcome::failed(SystemErrorText(code));
}

// What a temporary gives others before it is whole: nothing.
constexpr mode_t ClosedToOthers = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;

// The mode a temporary for `target`, made in `folder`, is made with (less the umask): what the
// plain file at `target` gives (less what `others` withholds), where the temporary gets that
// file's group as it is made (the group's bits would open it to another group's members
// otherwise), its writer always reading and writing it; nothing for others where there is no
// such file.
mode_t temporaryMode(const QByteArray &folder, const QByteArray &target, SiteFile::Others others)
{
    struct stat there;
    if (::lstat(target.constData(), &there) != 0 || !S_ISREG(there.st_mode))
        return ClosedToOthers;
    mode_t mode = S_IRUSR | S_IWUSR | (there.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
    if (others == SiteFile::Others::Nothing)
        mode &= ~mode_t(S_IRWXO);
    // A new file gets its folder's group where the folder hands it down, else its maker's.
    struct stat in;
    const gid_t made = ::stat(folder.constData(), &in) == 0 && (in.st_mode & S_ISGID) ? in.st_gid : ::getegid();
    if (made != there.st_gid)
        mode &= ~mode_t(S_IRWXG);
    return mode;
}

} // namespace

int Replacement::openTemporary(const QByteArray &directory, const QByteArray &prefix, QByteArray *path)
{
    return openTemporary(directory, prefix, path, ClosedToOthers);
}

int Replacement::openTemporary(const QByteArray &directory, const QByteArray &prefix, QByteArray *path, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = "." + prefix + "-";
        for (int i = 0; i < TemporaryRandomLength; ++i)
            name += TemporaryLetters[QRandomGenerator::system()->bounded(int(sizeof(TemporaryLetters) - 1))];
        name += ".part";
        *path = directory.endsWith('/') ? directory + name : directory + '/' + name;
        // O_EXCL: never an existing file, and never a link, dangling or not.
        const int fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int Replacement::openLockedTemporary(const QByteArray &directory, const QByteArray &prefix, QByteArray *path,
                                     mode_t mode)
{
    // A temporary's lock is what keeps it from being taken for a leftover, and it can only be
    // taken once the file has its name: a writer paused in between (a busy machine, a
    // debugger, a suspended laptop) may find it removed as a leftover once it stood unlocked
    // long enough. So the name is looked at again once the lock is held, and a temporary that
    // lost it is made anew; from then on, nobody removes it while this writer lives.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = openTemporary(directory, prefix, path, mode);
        if (fd < 0)
            return fd;
        // Waits out a pass that looks at it this very moment; a file system without locks
        // leaves only the age rule.
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat opened;
        struct stat named;
        if (locked != 0 || (::fstat(fd, &opened) == 0 && ::lstat(path->constData(), &named) == 0 && SameFile(opened, named)))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

namespace {

// Removes the name `from` of the file `linked`, which has its new name already; a file that
// is at `from` now but is another is left. 0, or the system's error.
int removeOldName(const QByteArray &from, const struct stat &linked)
{
    // The look comes last before the removal, to keep the window in which another file can
    // take the name as short as it can be.
    struct stat there;
    if (::lstat(from.constData(), &there) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!SameFile(there, linked))
        return 0;
    if (::unlink(from.constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

// The rename as a second name made and the first removed, for file systems that cannot
// rename without replacing: a new link fails when the name is taken, so nothing is
// written over either. 0, or the system's error.
int linkThenUnlink(const QByteArray &from, const QByteArray &to)
{
    struct stat before;
    if (::lstat(from.constData(), &before) != 0)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    // The new name holds what `from` named at the link; a reader may have taken it away
    // at once (it was the file looked at before, but for a swap in that instant).
    struct stat linked;
    if (::lstat(to.constData(), &linked) != 0) {
        if (errno != ENOENT)
            return errno;
        linked = before;
    }
    // Another file at the new name, moved onto it since and replacing the link, and not
    // the one at `from`: the rename did not take place, the file keeps its old name.
    struct stat old;
    if (!SameFile(linked, before) && (::lstat(from.constData(), &old) != 0 || !SameFile(old, linked)))
        return EEXIST;
    return removeOldName(from, linked);
}

} // namespace

Outcome Replacement::renameNew(const QByteArray &from, const QByteArray &to)
{
    int code = 0;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        code = errno;
        if (code == EINVAL || code == ENOSYS)
            code = linkThenUnlink(from, to);
    }
    if (code == EEXIST) {
        // One file under both names: a rename of this kind that was ended between its two
        // steps. It is finished, as the rename it stands for would have left it.
        struct stat atFrom;
        struct stat atTo;
        if (::lstat(from.constData(), &atFrom) == 0 && ::lstat(to.constData(), &atTo) == 0 && SameFile(atFrom, atTo))
            code = removeOldName(from, atTo);
    }
    if (code == 0)
        return Outcome::done();
    if (code == EEXIST)
        return Outcome::refused(SystemErrorText(code));
    return Outcome::failed(SystemErrorText(code), code == ENOENT ? ErrorNumber::NotFound : 0);
}

Outcome Replacement::syncFolder(const QString &directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failedWith(errno);
    const Outcome synced = syncOpenFile(fd);
    ::close(fd);
    return synced;
}

Outcome Replacement::syncOpenFile(int fd)
{
    if (!syncDescriptor(fd))
        return failedWith(errno);
    return Outcome::done();
}

Replacement::Replacement(int fd, QByteArray temporary, QByteArray target, std::optional<SiteFile::Others> again)
    : m_fd(fd), m_temporary(std::move(temporary)), m_target(std::move(target)), m_again(again)
{
}

Replacement::Replacement(Replacement &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_temporary(std::move(other.m_temporary)), m_target(std::move(other.m_target)), m_again(other.m_again), m_committed(std::exchange(other.m_committed, true))
{
}

Replacement::~Replacement()
{
    if (!m_committed && !m_temporary.isEmpty()) {
        // Only while the name still names this writer's temporary: another program's file
        // put there meanwhile stays.
        struct stat opened;
        struct stat named;
        if (m_fd < 0
            || (::fstat(m_fd, &opened) == 0 && ::lstat(m_temporary.constData(), &named) == 0 && SameFile(opened, named)))
            ::unlink(m_temporary.constData());
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<Replacement> Replacement::made(const QByteArray &target, const QByteArray &prefix,
                                      std::optional<SiteFile::Others> others)
{
    const QByteArray folder = NativeFolderOf(target);
    QByteArray temporary;
    const int fd = openLockedTemporary(folder, prefix, &temporary,
                                       temporaryMode(folder, target, others.value_or(SiteFile::Others::AsUmaskLeaves)));
    if (fd < 0)
        return failedWith(errno);
    return Replacement(fd, std::move(temporary), target, others);
}

Result<Replacement> Replacement::begin(const QByteArray &target, const QByteArray &prefix, SiteFile::Others others)
{
    Result<Replacement> begun = made(target, prefix, others);
    if (begun)
        SiteFile::readyToTakePlaceOf(begun->fd(), begun->temporary(), target, others);
    return begun;
}

Result<Replacement> Replacement::begin(const QByteArray &target, const QByteArray &prefix, const GiveAccess &give)
{
    Result<Replacement> begun = made(target, prefix, std::nullopt);
    if (begun && give)
        give(begun->fd(), begun->temporary());
    return begun;
}

Outcome Replacement::commit(Place place, Sync sync)
{
    if (m_committed || m_fd < 0)
        return Outcome::failed(QStringLiteral("%1 was put in place already").arg(QFile::decodeName(m_temporary)));
    if (sync == Sync::ToDisk && !syncDescriptor(m_fd))
        return failedWith(errno);
    // The lock belongs to the open file, which a second descriptor keeps open past the close,
    // whose failure still tells a write the system could not finish (a network file system).
    const int held = ::dup(m_fd);
    if (held < 0)
        return failedWith(errno);
    const int closed = ::close(std::exchange(m_fd, held));
    if (closed != 0)
        return failedWith(errno);

    struct stat opened;
    struct stat named;
    if (::fstat(m_fd, &opened) != 0)
        return failedWith(errno);
    if (::lstat(m_temporary.constData(), &named) != 0 || !SameFile(named, opened))
        return Outcome::failed(
            QStringLiteral("%1 was removed or replaced by another program").arg(QFile::decodeName(m_temporary)));
    // Given again as the name stands now: the file there may have changed since the
    // temporary was made. A file at a name that must be free gives nothing: the rename is
    // refused.
    if (m_again) {
        const bool madeNew = place == Place::FreeName
                             || !SiteFile::readyToTakePlaceOf(m_fd, m_temporary, m_target, *m_again);
        if (place == Place::FreeName)
            SiteFile::madeNew(m_fd, m_temporary, *m_again);
        // Whole now: a new file gives others what a new file gives them.
        if (madeNew && *m_again == SiteFile::Others::AsUmaskLeaves)
            SiteFile::givesOthersWhatTheUmaskLeaves(m_fd);
    }
    if (place == Place::FreeName) {
        if (const Outcome renamed = renameNew(m_temporary, m_target); !renamed)
            return renamed;
    } else if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        return failedWith(errno);
    }
    m_committed = true;
    // The new name is there to stay either way; a file system that cannot flush its folder
    // keeps nothing to flush.
    if (sync == Sync::ToDisk)
        syncFolder(QFile::decodeName(NativeFolderOf(m_target)));
    return Outcome::done();
}

Outcome Replacement::putInPlace(const QString &temporary, const QString &target, SiteFile::Others others)
{
    return adoptByName(temporary, target, others);
}

Outcome Replacement::putInPlace(const QString &temporary, const QString &target, const QString &accessOf)
{
    SiteFile::takesPlaceOf(temporary, accessOf);
    return adoptByName(temporary, target, std::nullopt);
}

Outcome Replacement::adoptByName(const QString &temporary, const QString &target, std::optional<SiteFile::Others> again)
{
    const QByteArray native = QFile::encodeName(temporary);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failedWith(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return failedWith(code);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Outcome::failed(QStringLiteral("%1 is not a plain file").arg(temporary));
    }
    // Taken over as this writer's own replacement: what it does not put in place it removes.
    Replacement adopted(fd, native, QFile::encodeName(target), again);
    return adopted.commit();
}
