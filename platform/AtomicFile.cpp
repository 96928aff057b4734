#include "AtomicFile.h"

#include "NativePath.h"
#include "OutcomeContext.h"
#include "Replacement.h"
#include "SiteFile.h"
#include "TrustedPath.h"
#include "UserDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The prefix of write()'s temporaries of the file `path`: its name, cut so that the whole
// temporary name stays within the 255 bytes a name may have.
QByteArray writePrefix(const QByteArray &path)
{
    constexpr qsizetype MaxNameBytes = 200;
    return "dkr-" + path.mid(path.lastIndexOf('/') + 1).left(MaxNameBytes);
}

} // namespace

Result<AtomicFile::Reached> AtomicFile::openTrusted(const QByteArray &nativePath, int flags)
{
    Result<Reached> reached = TrustedPath::open(nativePath, flags);
    if (!reached) // the path is decoded only for a failure's words
        return InContext(reached.outcome(), QStringLiteral("Cannot write ") + QFile::decodeName(nativePath));
    return reached;
}

Result<QByteArray> AtomicFile::followTrustedLinks(const QByteArray &nativePath)
{
    Result<Reached> reached = openTrusted(nativePath, O_PATH);
    if (!reached)
        return reached.outcome();
    if (reached->fd >= 0)
        ::close(reached->fd);
    if (reached->folder >= 0)
        ::close(reached->folder);
    return reached->path;
}

bool AtomicFile::replacementKeeps(const struct stat &file)
{
    if (file.st_nlink > 1)
        return false;
    if (::geteuid() == 0)
        return true;
    return ::geteuid() == file.st_uid && UserDatabase::processHolds(file.st_gid);
}

Result<QString> AtomicFile::createTemporary(const QString &directory, const QString &prefix)
{
    QByteArray path;
    const int fd = Replacement::openTemporary(QFile::encodeName(directory), QFile::encodeName(prefix), &path);
    if (fd < 0)
        return Outcome::failed(QStringLiteral("Cannot create a file in %1: %2").arg(directory, SystemErrorText(errno)));
    SiteFile::madeNew(fd, path);
    ::close(fd);
    return QFile::decodeName(path);
}

Result<QString> AtomicFile::copyToTemporary(const QString &source, const QString &directory, const QString &prefix)
{
    const auto fail = [&](const QString &what, const QString &path, int code) -> Result<QString> {
        return Outcome::failed(QStringLiteral("Cannot %1 %2: %3").arg(what, path, SystemErrorText(code)));
    };
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(QStringLiteral("read"), source, errno);
    QByteArray path;
    const int out = Replacement::openTemporary(QFile::encodeName(directory), QFile::encodeName(prefix), &path);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(QStringLiteral("create a file in"), directory, code);
    }
    SiteFile::madeNew(out, path);
    // Written through the descriptor that created the file: nobody can put anything in its
    // place between its creation and the copy.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    int code = 0;
    bool readFailed = false;
    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            code = errno;
            readFailed = true;
            break;
        }
        if (n == 0 || !writeAll(out, QByteArrayView(chunk.constData(), n))) {
            code = n == 0 ? 0 : errno;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlink(path.constData());
        return readFailed ? fail(QStringLiteral("read"), source, code)
                          : fail(QStringLiteral("write"), QFile::decodeName(path), code);
    }
    return QFile::decodeName(path);
}

void AtomicFile::removeTemporaries(const QString &directory, const QString &prefix)
{
    const QDir dir(directory);
    const QString pattern = QLatin1Char('.') + prefix + QStringLiteral("-*.part*");
    for (const QString &name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

namespace {

bool isTemporaryLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The name of the file that `name` is a temporary of write() for (".dkr-<file>-<random>.part"),
// as its prefix gives it; empty when `name` is no such temporary.
QByteArrayView writtenFileOf(QByteArrayView name)
{
    constexpr QByteArrayView Lead(".dkr-");
    constexpr QByteArrayView Tail(".part");
    constexpr qsizetype Fixed = Lead.size() + 1 + Replacement::TemporaryRandomLength + Tail.size();
    if (name.size() <= Fixed || !name.startsWith(Lead) || !name.endsWith(Tail))
        return {};
    const qsizetype random = name.size() - Tail.size() - Replacement::TemporaryRandomLength;
    if (name.at(random - 1) != '-')
        return {};
    const QByteArrayView letters = name.sliced(random, Replacement::TemporaryRandomLength);
    if (!std::all_of(letters.begin(), letters.end(), isTemporaryLetter))
        return {};
    return name.sliced(Lead.size(), name.size() - Fixed);
}

qint64 nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Removes the temporary `name` of the folder `dirFd` when it was left: no living writer holds
// its lock, and it has not changed for `unchangedForMs`. Whether it is gone.
bool removeIfLeft(int dirFd, const char *name, qint64 unchangedForMs, qint64 now)
{
    // No age at all asked for takes one of any age, also one of this very moment, which a
    // clock of coarse steps shows as no older than now.
    const auto unchangedLongEnough = [&](const struct stat &info) {
        return unchangedForMs <= 0
               || now - (qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000) > unchangedForMs;
    };
    struct stat seen;
    if (::fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!unchangedLongEnough(seen))
        return false;
    // A link planted at such a name is no writer's temporary, and is judged by its age alone.
    // A temporary this user may not open (another user's, made with that user's umask) may
    // be a living writer's: whether it is held cannot be told here, so it is left to a pass
    // that can open it (its own user's).
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && !S_ISLNK(seen.st_mode))
        return errno == ENOENT;
    if (fd >= 0) {
        // Held: its writer lives (paused, or on a slow disk) and renames it yet.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat locked;
        const bool same = ::fstat(fd, &locked) == 0 && SameFile(locked, seen)
                          && unchangedLongEnough(locked);
        if (held || !same) {
            ::close(fd);
            return false;
        }
    }
    const bool removed = ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT;
    if (fd >= 0)
        ::close(fd);
    return removed;
}

// Removes the left temporaries of `folder` that are for a file `isOwn` accepts. Whether every
// such temporary is gone (false too when the folder cannot be read).
template<typename Own>
bool removeLeftoversIn(int folder, const Own &isOwn, qint64 unchangedForMs)
{
    // Listed through a descriptor of its own, opened through the one given (which may only
    // name the folder, O_PATH).
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    const qint64 now = nowMs();
    bool allGone = true;
    // No pattern to compile and nothing made of a name that is not a temporary: a folder of
    // many files costs its listing and a look at the first letter of each name.
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const QByteArrayView file = writtenFileOf(QByteArrayView(entry->d_name));
        if (!file.isEmpty() && isOwn(file) && !removeIfLeft(::dirfd(dir), entry->d_name, unchangedForMs, now))
            allGone = false;
    }
    ::closedir(dir);
    return allGone;
}

} // namespace

void AtomicFile::removeLeftoverTemporaries(const QString &path, qint64 unchangedForMs, bool writerMayHaveEnded)
{
    const QByteArray native = QFile::encodeName(path);
    const int folder = ::open(NativeFolderOf(native).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    removeLeftoverTemporariesIn(folder, native.mid(native.lastIndexOf('/') + 1), unchangedForMs, writerMayHaveEnded);
    ::close(folder);
}

void AtomicFile::removeLeftoverTemporariesIn(int folder, const QByteArray &name, qint64 unchangedForMs,
                                             bool writerMayHaveEnded)
{
    const QByteArray prefix = writePrefix(name);
    const QByteArrayView file = QByteArrayView(prefix).sliced(qstrlen("dkr-"));
    // The mark that a writer left temporaries that were too new to be removed: a later write
    // looks again.
    const QByteArray mark = "." + prefix + ".leftover";
    struct stat info;
    if (!writerMayHaveEnded && ::fstatat(folder, mark.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (removeLeftoversIn(
            folder, [file](QByteArrayView written) { return written == file; }, unchangedForMs)) {
        ::unlinkat(folder, mark.constData(), 0);
        return;
    }
    // Made new only: a mark another user made stays as it is, whoever may write it.
    const int fd =
        ::openat(folder, mark.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) {
        SiteFile::madeNewIn(fd, folder);
        ::close(fd);
    }
}

void AtomicFile::removeLeftoverTemporaries(const QString &directory, const std::function<bool(QByteArrayView name)> &isOwn,
                                           qint64 unchangedForMs)
{
    const int folder = ::open(QFile::encodeName(directory).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    removeLeftoversIn(folder, isOwn, unchangedForMs);
    ::close(folder);
}

Outcome AtomicFile::createNew(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL: never an existing file, and never a link, dangling or not.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return Outcome::failed(SystemErrorText(errno));
    SiteFile::madeNew(fd, native);
    Outcome written = writeAll(fd, bytes) ? Replacement::syncOpenFile(fd) : Outcome::failed(SystemErrorText(errno));
    if (::close(fd) != 0 && written)
        written = Outcome::failed(SystemErrorText(errno));
    if (!written) {
        ::unlink(native.constData());
        return written;
    }
    Outcome synced = Replacement::syncFolder(QFile::decodeName(NativeFolderOf(native)));
    if (!synced)
        ::unlink(native.constData());
    return synced;
}

Outcome AtomicFile::syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Outcome::failed(SystemErrorText(errno));
    const Outcome synced = Replacement::syncOpenFile(fd);
    ::close(fd);
    return synced;
}

Outcome AtomicFile::write(const QString &path, const QByteArray &bytes, Target target, Sync sync, Access access)
{
    return write(QFile::encodeName(path), bytes, target, sync, access);
}

Outcome AtomicFile::write(const QByteArray &nativePath, const QByteArray &bytes, Target target, Sync sync,
                          Access access)
{
    return write(nativePath, bytes, target, sync, access, nullptr);
}

Outcome AtomicFile::writeLike(const QByteArray &nativePath, const QByteArray &bytes, const struct stat &like)
{
    return write(nativePath, bytes, Target::ReplaceLink, Sync::ToDisk, Access::OfReplaced, &like);
}

Outcome AtomicFile::write(const QByteArray &nativePath, const QByteArray &bytes, Target target, Sync sync,
                          Access access, const struct stat *like)
{
    const QByteArray folderPath = NativeFolderOf(nativePath);
    const int folder = ::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return Outcome::failed(
            QStringLiteral("Cannot write %1: %2").arg(QFile::decodeName(nativePath), SystemErrorText(errno)));
    const Outcome written = writeIn(folder, folderPath, nativePath.mid(nativePath.lastIndexOf('/') + 1), bytes,
                                    target, sync, access, like);
    ::close(folder);
    return written;
}

Outcome AtomicFile::writeIn(int folder, const QByteArray &folderPath, const QByteArray &name, const QByteArray &bytes,
                            const struct stat *like)
{
    return writeIn(folder, folderPath, name, bytes, Target::ReplaceLink, Sync::ToDisk, Access::OfReplaced, like);
}

Outcome AtomicFile::writeIn(int folder, const QByteArray &folderPath, const QByteArray &name, const QByteArray &bytes,
                            Target target, Sync sync, Access access, const struct stat *like)
{
    // The path is made only for a failure's words.
    const auto path = [&] { return QFile::decodeName(folderPath + '/' + name); };
    struct stat there;
    const bool taken = ::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    const auto fail = [&](int code) {
        return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(path(), SystemErrorText(code)));
    };
    const auto refuse = [&](const QString &why) {
        return Outcome::refused(QStringLiteral("Cannot write %1: %2").arg(path(), why));
    };
    if (target == Target::PlainFile && taken && !S_ISREG(there.st_mode))
        return refuse(QStringLiteral("it is not a plain file"));
    if (target == Target::NewFile && taken)
        return refuse(SystemErrorText(EEXIST));

    // A file that is replaced keeps who may read and write it; its temporary, which holds
    // the same bytes, is never readable by more (Replacement makes it so). A new file gets
    // what a new file of the folder gets, others only once it is whole.
    const bool replacesFile = taken && S_ISREG(there.st_mode);
    const struct stat *keep = like ? like : replacesFile ? &there
                                                         : nullptr;
    Result<Replacement> begun =
        Replacement::beginIn(folder, folderPath, name, writePrefix(name), [&](int fd, int in) {
            if (keep)
                SiteFile::takesPlaceOf(fd, *keep);
            if (!keep || access == Access::OpenToSite)
                SiteFile::madeNewIn(fd, in);
        });
    if (!begun)
        return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(path(), begun.reason()));
    Replacement replacement = begun.take();
    if (!writeAll(replacement.fd(), bytes))
        return fail(errno);
    if (!keep)
        SiteFile::givesOthersWhatTheUmaskLeaves(replacement.fd());
    // rename() replaces an older file (or a link) of the target's name in one step. A link
    // put in the place of a plain file after the look above is replaced, never written
    // through: the file it names stays as it was.
    const Outcome placed =
        replacement.commit(target == Target::NewFile ? Replacement::Place::FreeName : Replacement::Place::Replace,
                           sync == Sync::ToDisk ? Replacement::Sync::ToDisk : Replacement::Sync::Cached);
    if (placed.isRefused())
        return refuse(placed.reason());
    if (!placed)
        return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(path(), placed.reason()));
    return Outcome::done();
}

bool AtomicFile::writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}
