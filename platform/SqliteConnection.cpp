#include "SqliteConnection.h"

#include "SiteFile.h"

#include <QAtomicInteger>
#include <QFile>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int SqliteCantOpen = SQLITE_CANTOPEN;

QString uniqueName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("deskora-sqlite-%1").arg(++counter);
}

// The open(2) and fchmod(2) of SQLite's unix file layer as they were before ours took their place.
using OpenCall = int (*)(const char *, int, int);
OpenCall systemOpen = nullptr;
using FchmodCall = int (*)(int, mode_t);
FchmodCall systemFchmod = nullptr;
// The side file this thread opened last and the mode bits its folder gives every new file:
// SQLite sets a side file it opens to the database file's mode right after opening it.
thread_local int sideFileOpened = -1;
thread_local mode_t sideFileSiteMode = 0;
// The file the last refusal on this thread was about, until a failure takes it.
thread_local QByteArray refusedFile;

// SQLite's write-ahead log, its shared memory and its rollback journal.
bool isSideFile(const char *path)
{
    const QByteArrayView name(path);
    return name.endsWith("-wal") || name.endsWith("-shm") || name.endsWith("-journal");
}

// SQLite's open: without waiting, so that a FIFO neither blocks the open nor (opened for
// reading and writing) every read after it; then judged by what was opened, never by a look
// at the name before, which another program could change in between. Folders (for a sync of
// a new journal's folder) and devices (the random source) are SQLite's own and pass.
int openPlainOnly(const char *path, int flags, int mode)
{
    const int fd = systemOpen(path, flags | O_NONBLOCK, mode);
    if (fd < 0)
        return fd;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISCHR(st.st_mode))) {
        ::close(fd);
        refusedFile = path;
        errno = ENXIO;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    sideFileOpened = -1;
    if ((flags & O_CREAT) && S_ISREG(st.st_mode) && isSideFile(path)) {
        sideFileSiteMode = SiteFile::madeNew(fd, path);
        if (sideFileSiteMode != 0)
            sideFileOpened = fd;
    }
    return fd;
}

// A side file made while the database file is read-only would otherwise take the file's
// read-only mode, and while its maker's program still runs no other user could take it over
// once the file is writable again. It never gets less than its folder gives a new file; the
// database file's own mode still keeps every connection of a read-only spell from writing.
int fchmodKeepingSiteMode(int fd, mode_t mode)
{
    if (fd == sideFileOpened)
        mode |= sideFileSiteMode;
    sideFileOpened = -1;
    return systemFchmod(fd, mode);
}

} // namespace

void SqliteConnection::refuseFilesThatAreNotPlain()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Every unix file layer of SQLite (the default and its variants) shares this call.
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return;
        systemOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
        systemFchmod = reinterpret_cast<FchmodCall>(vfs->xGetSystemCall(vfs, "fchmod"));
        if (systemOpen)
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openPlainOnly));
        if (systemFchmod)
            vfs->xSetSystemCall(vfs, "fchmod", reinterpret_cast<sqlite3_syscall_ptr>(&fchmodKeepingSiteMode));
    });
}

QString SqliteConnection::notPlainText(const QString &path)
{
    return QStringLiteral("Could not open '%1': it is not a plain file.").arg(path);
}

QString SqliteConnection::explainRefusal(int code, const QString &text)
{
    if ((code & 0xff) != SqliteCantOpen || refusedFile.isEmpty())
        return text;
    const QString path = QFile::decodeName(refusedFile);
    refusedFile.clear();
    return notPlainText(path);
}

SqliteConnection::SqliteConnection(const QString &path, const QString &mode, int busyTimeoutMs)
    : m_name(uniqueName())
{
    refuseFilesThatAreNotPlain();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(uri(path, mode));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open())
        m_openError = m_db.lastError();
}

SqliteConnection::~SqliteConnection()
{
    m_db.close();
    m_db = QSqlDatabase(); // the last handle must go before the name is removed
    QSqlDatabase::removeDatabase(m_name);
}

int SqliteConnection::resultCode(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return 0;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 1;
}

QString SqliteConnection::message(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

QString SqliteConnection::uri(const QString &path, const QString &mode)
{
    // SQLite decodes %XX in the path, so '?', '#', '%' and spaces in folder names are safe.
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
           + QStringLiteral("?mode=") + mode;
}
