#include "DatabaseSideFiles.h"

#include "AtomicFile.h"
#include "NativePath.h"
#include "OncePerRun.h"
#include "ProcessLived.h"
#include "Replacement.h"
#include "SharedFolderFiles.h"
#include "SiteFile.h"
#include "UserDatabase.h"

#include <QByteArrayView>
#include <QFile>
#include <QList>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's lock bytes in the database file: every connection holds a shared lock on one byte
// of this range while it reads, and a connection in WAL mode for as long as it is open.
constexpr off_t SharedLockStart = 0x40000000 + 2;
constexpr off_t SharedLockLength = 510;

constexpr std::array<const char *, 3> Suffixes{"-wal", "-shm", "-journal"};

// True when the side file gives anyone more or less than the database file does (its mode, and
// its group where the file gives its group anything), or its owner may not write the file.
bool misfits(const struct stat &db, const struct stat &side)
{
    return (side.st_mode & 0777) != (db.st_mode & 0777) || ((db.st_mode & 0070) != 0 && side.st_gid != db.st_gid)
           || !DatabaseSideFiles::trusted(side.st_uid, db);
}

// Opened (for reading, or with O_PATH only naming it) without following a link and without
// waiting (a FIFO put at the name meanwhile never blocks us), and only while the name still
// holds the file judged.
int openJudged(const QByteArray &name, const struct stat &judged, int how = O_RDONLY)
{
    const int fd = ::open(name.constData(), how | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !SameFile(st, judged)) {
        ::close(fd);
        errno = ESTALE;
        return -1;
    }
    return fd;
}

// Copies what the file open at `from` holds into `to`, and flushes it to the disk: 0, or the
// system's error.
int copyContent(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ::fsync(to) == 0 ? 0 : errno;
        if (!AtomicFile::writeAll(to, QByteArrayView(buffer, n)))
            return errno;
    }
}

// Replaces the side file `name` (as judged) by a copy of its content that this user makes
// beside it, with the database file's group and mode, and renames over it: what the log or
// journal holds is kept. 0, or the system's error (the file is left as it was).
int replaceByOwnCopy(const QByteArray &name, const struct stat &judged, const struct stat &db)
{
    const int old = openJudged(name, judged);
    if (old < 0)
        return errno;
    // Before anything is written: a reader may find the file at once.
    Result<Replacement> begun =
        Replacement::begin(name, "dkr-" + name.mid(name.lastIndexOf('/') + 1),
                           [&db](int fd, int) { DatabaseSideFiles::giveAccessOf(fd, db); });
    const int notBegun = errno;
    if (!begun) {
        ::close(old);
        return notBegun != 0 ? notBegun : EIO;
    }
    Replacement replacement = begun.take();
    const int error = copyContent(old, replacement.fd());
    ::close(old);
    if (error != 0)
        return error;
    errno = 0;
    if (!replacement.commit())
        return errno != 0 ? errno : EIO;
    return 0;
}

QString notReplacedText(const QByteArray &name, uid_t owner, const QByteArray &database, int error)
{
    return QStringLiteral("'%1' of %2 does not give what '%3' gives and could not be replaced: %4")
        .arg(QFile::decodeName(name), UserName(owner), QFile::decodeName(database),
             SystemErrorText(error));
}

} // namespace

QByteArray DatabaseSideFiles::databaseOf(const QByteArray &nativePath)
{
    for (const char *suffix : Suffixes) {
        if (nativePath.endsWith(suffix))
            return nativePath.chopped(qsizetype(std::strlen(suffix)));
    }
    return {};
}

void DatabaseSideFiles::giveAccessOf(int fd, const struct stat &db)
{
    SiteFile::giveGroupAndMode(fd, db.st_gid, db.st_mode & 0777);
}

bool DatabaseSideFiles::trusted(uid_t owner, const struct stat &db)
{
    if (owner == 0 || owner == db.st_uid || owner == ::geteuid())
        return true;
    struct stat judged = db;
    if ((db.st_mode & 0222) == 0)
        judged.st_mode |= (db.st_mode & 0444) >> 1;
    return SiteFile::mayWrite(owner, judged);
}

QString DatabaseSideFiles::untrustedText(const QByteArray &nativePath, uid_t owner)
{
    return QStringLiteral("Could not open '%1': it belongs to %2, who may not write '%3'.")
        .arg(QFile::decodeName(nativePath), UserName(owner), QFile::decodeName(databaseOf(nativePath)));
}

bool DatabaseSideFiles::setAsideUntrusted(const QByteArray &nativePath, uid_t owner)
{
    const Result<QString> aside = SetAside(nativePath, QByteArrayLiteral(".untrusted"));
    const QString told = QStringLiteral("'%1' belongs to %2, who may not write '%3': ")
                             .arg(QFile::decodeName(nativePath), UserName(owner),
                                  QFile::decodeName(databaseOf(nativePath)));
    if (aside)
        tellOnce(told + QStringLiteral("it was set aside as '%1'.").arg(*aside));
    else
        tellOnce(told + QStringLiteral("it could not be set aside (%1), and it is not opened.").arg(aside.reason()));
    return bool(aside);
}

void DatabaseSideFiles::tellOnce(const QString &line)
{
    static const ProcessLived<OncePerRun> told;
    if (!told->first(line))
        return;
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void DatabaseSideFiles::mend(const QString &path, bool mayReplace)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat db;
    // While the file may not be written, nothing can be; side files made now are mended later.
    if (::stat(file.constData(), &db) != 0 || !S_ISREG(db.st_mode) || ::access(file.constData(), W_OK) != 0)
        return;
    const uid_t me = ::geteuid();
    QList<QByteArray> others;
    for (const char *suffix : Suffixes) {
        const QByteArray name = file + suffix;
        struct stat side;
        if (::lstat(name.constData(), &side) != 0 || !S_ISREG(side.st_mode) || !misfits(db, side))
            continue;
        if (side.st_uid != me && (me != 0 || !trusted(side.st_uid, db))) {
            others.append(name);
            continue;
        }
        // A file with another name is refused when SQLite opens it; its mode is that name's too.
        if (side.st_nlink > 1)
            continue;
        // Through a descriptor that only names the file: closing one opened for reading would
        // drop every POSIX lock this process holds on it (another connection's); this one's not.
        if (const int fd = openJudged(name, side, O_PATH); fd >= 0) {
            DatabaseSideFiles::giveAccessOf(fd, db);
            ::close(fd);
        }
    }
    // Opening and closing the database file would drop the locks of this process's connections.
    if (others.isEmpty() || !mayReplace)
        return;

    // Another user's side files are replaced only while nobody uses the database: the whole
    // shared lock range taken for writing shows that, and keeps a connection from starting
    // meanwhile (it waits for its shared lock within its busy time-out).
    const int dbFd = ::open(file.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (dbFd < 0)
        return;
    struct stat opened;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = SharedLockStart;
    lock.l_len = SharedLockLength;
    if (::fstat(dbFd, &opened) == 0 && SameFile(opened, db)
        && ::fcntl(dbFd, F_OFD_SETLK, &lock) == 0) {
        for (const QByteArray &name : std::as_const(others)) {
            struct stat side;
            if (::lstat(name.constData(), &side) != 0 || !S_ISREG(side.st_mode) || !misfits(db, side))
                continue;
            const bool shared = name.endsWith("-shm");
            // What a log or journal of a user who may not write the file holds is never
            // written into it, nor copied into a file of this user that would be.
            if (!shared && side.st_size > 0 && !trusted(side.st_uid, db)) {
                setAsideUntrusted(name, side.st_uid);
                continue;
            }
            // The shared memory holds nothing that is not in the log; SQLite rebuilds it.
            const int error = shared || side.st_size == 0 ? (::unlink(name.constData()) == 0 ? 0 : errno)
                                                          : replaceByOwnCopy(name, side, db);
            if (error != 0 && error != ENOENT)
                tellOnce(notReplacedText(name, side.st_uid, file, error));
        }
    }
    // The caller made sure no connection of this process uses the file, so closing drops no lock
    // of theirs; our own goes with it.
    ::close(dbFd);
}
