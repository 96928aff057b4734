#include "DatabaseSideFiles.h"

#include "SiteFile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's lock bytes in the database file: every connection holds a shared lock on one byte
// of this range while it reads, and a connection in WAL mode for as long as it is open.
constexpr off_t SharedLockStart = 0x40000000 + 2;
constexpr off_t SharedLockLength = 510;

constexpr std::array<const char *, 3> Suffixes{"-wal", "-shm", "-journal"};

// True when the side file keeps from anyone what the database file grants them.
bool withholds(const struct stat &db, const struct stat &side)
{
    return ((db.st_mode & 0666) & ~side.st_mode) != 0 || ((db.st_mode & 0066) != 0 && side.st_gid != db.st_gid);
}

// Opened without following a link and without waiting: a link or a FIFO another member put at
// the name is never mended, and never blocks us.
int openSideFile(const QByteArray &name, struct stat *st)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void giveModeOf(int fd, const struct stat &db)
{
    SiteFile::giveGroupAndMode(fd, db.st_gid, db.st_mode & 0777);
}

// A copy of the side file's content under its name, made by this user with the database
// file's mode: what the log or journal holds is kept.
bool replaceByOwnCopy(const QByteArray &name, int fd, const struct stat &db)
{
    QFile old;
    if (!old.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    QSaveFile copy(QFile::decodeName(name));
    copy.setDirectWriteFallback(false);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    giveModeOf(copy.handle(), db);
    while (!old.atEnd()) {
        const QByteArray chunk = old.read(1 << 20);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            break;
        }
    }
    return copy.commit();
}

} // namespace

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
        if (::lstat(name.constData(), &side) != 0 || !S_ISREG(side.st_mode) || !withholds(db, side))
            continue;
        if (side.st_uid != me && me != 0) {
            others.append(name);
            continue;
        }
        // Mended through the file opened, so that a link put at the name meanwhile is not followed.
        if (const int fd = openSideFile(name, &side); fd >= 0) {
            if (side.st_uid == me || me == 0)
                giveModeOf(fd, db);
            ::close(fd);
        }
    }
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
    if (::fstat(dbFd, &opened) == 0 && opened.st_dev == db.st_dev && opened.st_ino == db.st_ino
        && ::fcntl(dbFd, F_OFD_SETLK, &lock) == 0) {
        for (const QByteArray &name : std::as_const(others)) {
            struct stat side;
            const int fd = openSideFile(name, &side);
            if (fd < 0)
                continue;
            if (withholds(db, side)) {
                // The shared memory holds nothing that is not in the log; SQLite rebuilds it.
                if (name.endsWith("-shm") || side.st_size == 0)
                    ::unlink(name.constData());
                else
                    replaceByOwnCopy(name, fd, db);
            }
            ::close(fd);
        }
    }
    // The caller made sure no connection of this process uses the file, so closing drops no lock
    // of theirs; our own goes with it.
    ::close(dbFd);
}
