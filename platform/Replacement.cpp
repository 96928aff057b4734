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

// The mode a temporary for the file `target` of the folder open at `folder` is made with (less
// the umask): what the plain file `target` gives (less what `others` withholds), the group's
// bits only where the temporary gets that file's group as it is made (they would open it to
// another group's members otherwise), its writer always reading and writing it; nothing for
// others where there is no such file.
mode_t temporaryMode(int folder, const QByteArray &target, SiteFile::Others others)
{
    struct stat there;
    if (::fstatat(folder, target.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(there.st_mode))
        return ClosedToOthers;
    mode_t mode = S_IRUSR | S_IWUSR | (there.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
    if (others == SiteFile::Others::Nothing)
        mode &= ~mode_t(S_IRWXO);
    // A new file gets its folder's group where the folder hands it down, else its maker's.
    struct stat in;
    const gid_t made = ::fstat(folder, &in) == 0 && (in.st_mode & S_ISGID) ? in.st_gid : ::getegid();
    if (made != there.st_gid)
        mode &= ~mode_t(S_IRWXG);
    return mode;
}

} // namespace

int Replacement::openTemporary(const QByteArray &directory, const QByteArray &prefix, QByteArray *path)
{
    const int folder = ::open(directory.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    QByteArray name;
    const int fd = openTemporaryIn(folder, prefix, &name, ClosedToOthers);
    const int code = errno;
    ::close(folder);
    *path = directory.endsWith('/') ? directory + name : directory + '/' + name;
    errno = code;
    return fd;
}

int Replacement::openTemporaryIn(int folder, const QByteArray &prefix, QByteArray *name, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = "." + prefix + "-";
        for (int i = 0; i < TemporaryRandomLength; ++i)
            *name += TemporaryLetters[QRandomGenerator::system()->bounded(int(sizeof(TemporaryLetters) - 1))];
        *name += ".part";
        // O_EXCL: never an existing file, and never a link, dangling or not.
        const int fd = ::openat(folder, name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int Replacement::openLockedTemporary(int folder, const QByteArray &prefix, QByteArray *name, mode_t mode)
{
    // A temporary's lock is what keeps it from being taken for a leftover, and it can only be
    // taken once the file has its name: a writer paused in between (a busy machine, a
    // debugger, a suspended laptop) may find it removed as a leftover once it stood unlocked
    // long enough. So the name is looked at again once the lock is held, and a temporary that
    // lost it is made anew; from then on, nobody removes it while this writer lives.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = openTemporaryIn(folder, prefix, name, mode);
        if (fd < 0)
            return fd;
        // Waits out a pass that looks at it this very moment; a file system without locks
        // leaves only the age rule.
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat opened;
        struct stat named;
        if (locked != 0
            || (::fstat(fd, &opened) == 0 && ::fstatat(folder, name->constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
                && SameFile(opened, named)))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

namespace {

// Removes the name `from` of the folder `dir` of the file `linked`, which has its new name
// already; a file that is at `from` now but is another is left. 0, or the system's error.
int removeOldName(int dir, const char *from, const struct stat &linked)
{
    // The look comes last before the removal, to keep the window in which another file can
    // take the name as short as it can be.
    struct stat there;
    if (::fstatat(dir, from, &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!SameFile(there, linked))
        return 0;
    if (::unlinkat(dir, from, 0) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

// The rename as a second name made and the first removed, for file systems that cannot
// rename without replacing: a new link fails when the name is taken, so nothing is
// written over either. 0, or the system's error.
int linkThenUnlink(int fromDir, const char *from, int toDir, const char *to)
{
    struct stat before;
    if (::fstatat(fromDir, from, &before, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (::linkat(fromDir, from, toDir, to, 0) != 0)
        return errno;
    // The new name holds what `from` named at the link; a reader may have taken it away
    // at once (it was the file looked at before, but for a swap in that instant).
    struct stat linked;
    if (::fstatat(toDir, to, &linked, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return errno;
        linked = before;
    }
    // Another file at the new name, moved onto it since and replacing the link, and not
    // the one at `from`: the rename did not take place, the file keeps its old name.
    struct stat old;
    if (!SameFile(linked, before)
        && (::fstatat(fromDir, from, &old, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(old, linked)))
        return EEXIST;
    return removeOldName(fromDir, from, linked);
}

} // namespace

Outcome Replacement::renameNewAt(int fromDir, const QByteArray &fromName, int toDir, const QByteArray &toName)
{
    const char *from = fromName.constData();
    const char *to = toName.constData();
    int code = 0;
    if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) != 0) {
        code = errno;
        if (code == EINVAL || code == ENOSYS)
            code = linkThenUnlink(fromDir, from, toDir, to);
    }
    if (code == EEXIST) {
        // One file under both names: a rename of this kind that was ended between its two
        // steps. It is finished, as the rename it stands for would have left it.
        struct stat atFrom;
        struct stat atTo;
        if (::fstatat(fromDir, from, &atFrom, AT_SYMLINK_NOFOLLOW) == 0
            && ::fstatat(toDir, to, &atTo, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(atFrom, atTo))
            code = removeOldName(fromDir, from, atTo);
    }
    if (code == 0)
        return Outcome::done();
    if (code == EEXIST)
        return Outcome::refused(SystemErrorText(code));
    return Outcome::failed(SystemErrorText(code), code == ENOENT ? ErrorNumber::NotFound : 0);
}

Outcome Replacement::renameNew(const QByteArray &from, const QByteArray &to)
{
    return renameNewAt(AT_FDCWD, from, AT_FDCWD, to);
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

Outcome Replacement::syncFolderAt(int folder)
{
    // A descriptor that only names the folder (O_PATH) cannot be flushed: the folder itself is
    // opened through it, never by its name again.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

Replacement::Replacement(int folder, QByteArray folderPath, int fd, QByteArray temporary, QByteArray target,
                         std::optional<SiteFile::Others> again)
    : m_folder(folder), m_folderPath(std::move(folderPath)), m_fd(fd), m_temporary(std::move(temporary)), m_target(std::move(target)), m_again(again), m_removal([this] { removeTemporary(); })
{
}

Replacement::Replacement(Replacement &&other) noexcept
    : m_folder(std::exchange(other.m_folder, -1)), m_folderPath(std::move(other.m_folderPath)), m_fd(std::exchange(other.m_fd, -1)), m_temporary(std::move(other.m_temporary)), m_target(std::move(other.m_target)), m_again(other.m_again), m_committed(std::exchange(other.m_committed, true))
{
    other.m_removal.reset();
    if (!m_committed)
        m_removal = EndHook([this] { removeTemporary(); });
}

Replacement::~Replacement()
{
    m_removal.reset();
    removeTemporary();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folder >= 0)
        ::close(m_folder);
}

void Replacement::removeTemporary()
{
    if (!m_committed && !m_temporary.isEmpty() && m_folder >= 0) {
        // Only while the name still names this writer's temporary: another program's file
        // put there meanwhile stays.
        struct stat opened;
        struct stat named;
        if (m_fd < 0
            || (::fstat(m_fd, &opened) == 0 && ::fstatat(m_folder, m_temporary.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
                && SameFile(opened, named)))
            ::unlinkat(m_folder, m_temporary.constData(), 0);
    }
}

QByteArray Replacement::temporary() const
{
    return m_folderPath.endsWith('/') ? m_folderPath + m_temporary : m_folderPath + '/' + m_temporary;
}

QByteArray Replacement::target() const
{
    return m_folderPath.endsWith('/') ? m_folderPath + m_target : m_folderPath + '/' + m_target;
}

Result<Replacement> Replacement::made(int folder, const QByteArray &folderPath, const QByteArray &target,
                                      const QByteArray &prefix, std::optional<SiteFile::Others> others)
{
    const int own = folder >= 0 ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0)
        return failedWith(folder >= 0 ? errno : EBADF);
    QByteArray temporary;
    const int fd = openLockedTemporary(
        own, prefix, &temporary, temporaryMode(own, target, others.value_or(SiteFile::Others::AsUmaskLeaves)));
    if (fd < 0) {
        const int code = errno;
        ::close(own);
        return failedWith(code);
    }
    return Replacement(own, folderPath, fd, std::move(temporary), target, others);
}

namespace {

// The folder `target` lies in, open (O_PATH) at the result, and its path; -1 with errno set.
int openFolderOf(const QByteArray &target, QByteArray *folderPath)
{
    *folderPath = NativeFolderOf(target);
    return ::open(folderPath->constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

QByteArray nameIn(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

Result<Replacement> Replacement::begin(const QByteArray &target, const QByteArray &prefix, SiteFile::Others others)
{
    QByteArray folderPath;
    const int folder = openFolderOf(target, &folderPath);
    if (folder < 0)
        return failedWith(errno);
    Result<Replacement> begun = beginIn(folder, folderPath, nameIn(target), prefix, others);
    ::close(folder);
    return begun;
}

Result<Replacement> Replacement::begin(const QByteArray &target, const QByteArray &prefix, const GiveAccess &give)
{
    QByteArray folderPath;
    const int folder = openFolderOf(target, &folderPath);
    if (folder < 0)
        return failedWith(errno);
    Result<Replacement> begun = beginIn(folder, folderPath, nameIn(target), prefix, give);
    ::close(folder);
    return begun;
}

Result<Replacement> Replacement::beginIn(int folder, const QByteArray &folderPath, const QByteArray &target,
                                         const QByteArray &prefix, SiteFile::Others others)
{
    Result<Replacement> begun = made(folder, folderPath, target, prefix, others);
    if (begun)
        SiteFile::readyToTakePlaceIn(begun->m_fd, begun->m_folder, target, others);
    return begun;
}

Result<Replacement> Replacement::beginIn(int folder, const QByteArray &folderPath, const QByteArray &target,
                                         const QByteArray &prefix, const GiveAccess &give)
{
    Result<Replacement> begun = made(folder, folderPath, target, prefix, std::nullopt);
    if (begun && give)
        give(begun->m_fd, begun->m_folder);
    return begun;
}

Outcome Replacement::commit(Place place, Sync sync)
{
    if (m_committed || m_fd < 0)
        return Outcome::failed(QStringLiteral("%1 was put in place already").arg(QFile::decodeName(temporary())));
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
    if (::fstatat(m_folder, m_temporary.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, opened))
        return Outcome::failed(
            QStringLiteral("%1 was removed or replaced by another program").arg(QFile::decodeName(temporary())));
    // Given again as the name stands now: the file there may have changed since the
    // temporary was made. A file at a name that must be free gives nothing: the rename is
    // refused.
    if (m_again) {
        const bool madeNew = place == Place::FreeName
                             || !SiteFile::readyToTakePlaceIn(m_fd, m_folder, m_target, *m_again);
        if (place == Place::FreeName)
            SiteFile::madeNewIn(m_fd, m_folder, *m_again);
        // Whole now: a new file gives others what a new file gives them.
        if (madeNew && *m_again == SiteFile::Others::AsUmaskLeaves)
            SiteFile::givesOthersWhatTheUmaskLeaves(m_fd);
    }
    if (place == Place::FreeName) {
        if (const Outcome renamed = renameNewAt(m_folder, m_temporary, m_folder, m_target);
            !renamed)
            return renamed;
    } else if (::renameat(m_folder, m_temporary.constData(), m_folder, m_target.constData()) != 0) {
        return failedWith(errno);
    }
    m_committed = true;
    m_removal.reset();
    // The new name is there to stay either way; a file system that cannot flush its folder
    // keeps nothing to flush.
    if (sync == Sync::ToDisk)
        syncFolderAt(m_folder);
    return Outcome::done();
}

Outcome Replacement::putInPlace(const QString &temporary, const QString &target, SiteFile::Others others)
{
    return adoptByName(temporary, target, others, Place::Replace);
}

Outcome Replacement::putInPlace(const QString &temporary, const QString &target, const QString &accessOf)
{
    SiteFile::takesPlaceOf(temporary, accessOf);
    return adoptByName(temporary, target, std::nullopt, Place::FreeName);
}

Outcome Replacement::adoptByName(const QString &temporary, const QString &target, std::optional<SiteFile::Others> again,
                                 Place place)
{
    const QByteArray native = QFile::encodeName(temporary);
    const QByteArray nativeTarget = QFile::encodeName(target);
    QByteArray folderPath;
    const int folder = openFolderOf(native, &folderPath);
    if (folder < 0)
        return failedWith(errno);
    if (NativeFolderOf(nativeTarget) != folderPath) {
        ::close(folder);
        return Outcome::failed(QStringLiteral("%1 is not in the folder of %2").arg(temporary, target));
    }
    const QByteArray name = nameIn(native);
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        ::close(folder);
        return failedWith(code);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        ::close(folder);
        return Outcome::failed(QStringLiteral("%1 is not a plain file").arg(temporary));
    }
    // Taken over as this writer's own replacement: what it does not put in place it removes.
    Replacement adopted(folder, folderPath, fd, name, nameIn(nativeTarget), again);
    return adopted.commit(place);
}
