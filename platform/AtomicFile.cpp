#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes all of `bytes` to `fd`, through short writes and interruptions.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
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

// Flushes what `fd` holds to the disk.
bool syncDescriptor(int fd)
{
    if (::fsync(fd) == 0)
        return true;
    // Some file systems cannot flush a folder: they keep nothing to flush.
    return errno == EINVAL || errno == ENOTSUP;
}

Outcome syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    const bool ok = fd >= 0 && syncDescriptor(fd);
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        return Outcome::failed(systemError(code));
    return Outcome::done();
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The letters of a temporary's random part, and how many of them it has.
const char TemporaryLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int TemporaryRandomLength = 16;

// The prefix of write()'s temporaries of the file `path`: its name, cut so that the whole
// temporary name stays within the 255 bytes a name may have.
QByteArray writePrefix(const QByteArray &path)
{
    constexpr qsizetype MaxNameBytes = 200;
    return "dkr-" + path.mid(path.lastIndexOf('/') + 1).left(MaxNameBytes);
}

} // namespace

int AtomicFile::openTemporary(const QByteArray &directory, const QByteArray &prefix, QByteArray *path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = "." + prefix + "-";
        for (int i = 0; i < TemporaryRandomLength; ++i)
            name += TemporaryLetters[QRandomGenerator::system()->bounded(int(sizeof(TemporaryLetters) - 1))];
        name += ".part";
        *path = directory.endsWith('/') ? directory + name : directory + '/' + name;
        // O_EXCL: never an existing file, and never a link, dangling or not.
        const int fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

Result<QString> AtomicFile::createTemporary(const QString &directory, const QString &prefix)
{
    QByteArray path;
    const int fd = openTemporary(QFile::encodeName(directory), QFile::encodeName(prefix), &path);
    if (fd < 0)
        return Outcome::failed(QStringLiteral("Cannot create a file in %1: %2").arg(directory, systemError(errno)));
    ::close(fd);
    return QFile::decodeName(path);
}

Result<QString> AtomicFile::copyToTemporary(const QString &source, const QString &directory, const QString &prefix)
{
    const auto fail = [&](const QString &what, const QString &path, int code) -> Result<QString> {
        return Outcome::failed(QStringLiteral("Cannot %1 %2: %3").arg(what, path, systemError(code)));
    };
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(QStringLiteral("read"), source, errno);
    QByteArray path;
    const int out = openTemporary(QFile::encodeName(directory), QFile::encodeName(prefix), &path);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(QStringLiteral("create a file in"), directory, code);
    }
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
        if (n == 0 || !writeAll(out, QByteArray::fromRawData(chunk.constData(), n))) {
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

void AtomicFile::removeLeftoverTemporaries(const QString &path, qint64 unchangedForMs)
{
    const QByteArray native = QFile::encodeName(path);
    const QByteArray folder = folderOf(native);
    const QByteArray lead = "." + writePrefix(native) + "-";
    const qsizetype nameLength = lead.size() + TemporaryRandomLength + qsizetype(qstrlen(".part"));
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    const QDir dir(QFile::decodeName(folder));
    for (const QString &entry : dir.entryList({QFile::decodeName(lead) + QStringLiteral("*.part")},
                                              QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray name = QFile::encodeName(entry);
        // Exactly this file's: another file whose name begins with this one's has a longer
        // name before its random part.
        if (name.size() != nameLength
            || !std::all_of(name.begin() + lead.size(), name.end() - qsizetype(qstrlen(".part")),
                            [](char c) { return std::strchr(TemporaryLetters, c) != nullptr && c != 0; }))
            continue;
        const QByteArray leftover = folder + '/' + name;
        struct stat info;
        if (::lstat(leftover.constData(), &info) != 0)
            continue;
        const qint64 changedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
        if (nowMs - changedMs > unchangedForMs)
            ::unlink(leftover.constData());
    }
}

Outcome AtomicFile::createNew(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL: never an existing file, and never a link, dangling or not.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return Outcome::failed(systemError(errno));
    int code = 0;
    if (!writeAll(fd, bytes) || !syncDescriptor(fd))
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlink(native.constData());
        return Outcome::failed(systemError(code));
    }
    Outcome synced = syncFolder(QFile::decodeName(folderOf(native)));
    if (!synced)
        ::unlink(native.constData());
    return synced;
}

Outcome AtomicFile::syncFile(const QString &path)
{
    return syncPath(path, O_RDONLY);
}

Outcome AtomicFile::syncFolder(const QString &directory)
{
    return syncPath(directory, O_RDONLY | O_DIRECTORY);
}

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the name `from` of the file `linked`, which has its new name already; a file that
// is at `from` now but is another is left. 0, or the system's error.
int removeOldName(const QByteArray &from, const struct stat &linked)
{
    // The look comes last before the removal, to keep the window in which another file can
    // take the name as short as it can be.
    struct stat there;
    if (::lstat(from.constData(), &there) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!sameFile(there, linked))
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
    if (!sameFile(linked, before) && (::lstat(from.constData(), &old) != 0 || !sameFile(old, linked)))
        return EEXIST;
    return removeOldName(from, linked);
}

} // namespace

Outcome AtomicFile::renameNew(const QByteArray &from, const QByteArray &to)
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
        if (::lstat(from.constData(), &atFrom) == 0 && ::lstat(to.constData(), &atTo) == 0 && sameFile(atFrom, atTo))
            code = removeOldName(from, atTo);
    }
    if (code == 0)
        return Outcome::done();
    if (code == EEXIST)
        return Outcome::refused(systemError(code));
    return Outcome::failed(systemError(code), code == ENOENT ? ErrorNumber::NotFound : 0);
}

Outcome AtomicFile::write(const QString &path, const QByteArray &bytes, Target target, Sync sync)
{
    return write(QFile::encodeName(path), bytes, target, sync);
}

Outcome AtomicFile::write(const QByteArray &nativePath, const QByteArray &bytes, Target target, Sync sync)
{
    const QString path = QFile::decodeName(nativePath);
    QByteArray finalPath = nativePath;
    if (target == Target::FollowLink) {
        const QFileInfo info(path);
        // The file at the end of the links, or the name the last link gives when it is
        // missing yet.
        if (info.isSymLink())
            finalPath = QFile::encodeName(info.exists() ? info.canonicalFilePath() : info.symLinkTarget());
    }
    const auto fail = [&](int code) {
        return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(path, systemError(code)));
    };
    const auto refuse = [&](const QString &why) {
        return Outcome::refused(QStringLiteral("Cannot write %1: %2").arg(path, why));
    };
    struct stat there;
    const bool taken = ::lstat(finalPath.constData(), &there) == 0;
    if (target == Target::PlainFile && taken && !S_ISREG(there.st_mode))
        return refuse(QStringLiteral("it is not a plain file"));
    if (target == Target::NewFile && taken)
        return refuse(systemError(EEXIST));

    QByteArray temporary;
    const int fd = openTemporary(folderOf(finalPath), writePrefix(finalPath), &temporary);
    if (fd < 0)
        return fail(errno);

    // A file that is replaced keeps who may read and write it.
    if (taken && S_ISREG(there.st_mode))
        ::fchmod(fd, there.st_mode & 07777);

    int code = 0;
    if (!writeAll(fd, bytes) || (sync == Sync::ToDisk && !syncDescriptor(fd)))
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    // rename() replaces an older file (or a link) of the target's name in one step. A link
    // put in the place of a plain file after the look above is replaced, never written
    // through: the file it names stays as it was.
    Outcome renamed;
    if (code == 0 && target == Target::NewFile)
        renamed = renameNew(temporary, finalPath);
    else if (code == 0 && ::rename(temporary.constData(), finalPath.constData()) != 0)
        code = errno;
    if (code != 0 || !renamed) {
        ::unlink(temporary.constData());
        if (renamed.isRefused())
            return refuse(renamed.reason());
        if (!renamed)
            return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(path, renamed.reason()));
        return fail(code);
    }
    return Outcome::done();
}
