#include "SqliteConnection.h"

#include "DatabaseSideFiles.h"
#include "NativePath.h"
#include "SiteFile.h"
#include "UserDatabase.h"

#include <QAtomicInteger>
#include <QFile>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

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

// The open(2) of SQLite's unix file layer as it was before ours took its place.
using OpenCall = int (*)(const char *, int, int);
OpenCall systemOpen = nullptr;
// Its lstat(2), likewise.
using LstatCall = int (*)(const char *, struct stat *);
LstatCall systemLstat = nullptr;
// Why the last refusal on this thread refused a file, until a failure takes it.
thread_local QString refusal;
// How many database files (not side files) our open has opened on this thread. SQLite opens a
// connection's database file as the connection opens, through our open, unless it hands it
// a descriptor that a closed connection of this process left open (its locks must not drop
// while another connection holds the file): then that file is one a connection of this
// process has open (openHere).
thread_local quint64 judgedDatabaseOpens = 0;
std::mutex openHereMutex;
std::multiset<std::pair<quint64, quint64>> openHere;

std::optional<std::pair<quint64, quint64>> fileAt(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino));
}

bool isOpenHere(const std::optional<std::pair<quint64, quint64>> &file)
{
    const std::lock_guard<std::mutex> lock(openHereMutex);
    return file && openHere.count(*file) > 0;
}

int refuse(int fd, const QString &why)
{
    if (fd >= 0)
        ::close(fd);
    refusal = why;
    errno = ENXIO;
    return -1;
}

// Opens a side file as SQLite asks, without waiting; `*made` tells whether this open made it.
int openSideFile(const char *path, int flags, int mode, bool *made)
{
    *made = false;
    if (!(flags & O_CREAT))
        return systemOpen(path, flags | O_NONBLOCK, mode);
    // Made new only where no file has the name; else the one there is opened as it is. (A
    // file removed in between is made after all.)
    const int existing = (flags & ~(O_CREAT | O_EXCL)) | O_NONBLOCK;
    for (int tries = 0; tries < 3; ++tries) {
        int fd = systemOpen(path, flags | O_EXCL | O_NONBLOCK, mode);
        if (fd >= 0 || errno != EEXIST) {
            *made = fd >= 0;
            return fd;
        }
        fd = systemOpen(path, existing, mode);
        if (fd >= 0 || errno != ENOENT)
            return fd;
    }
    return systemOpen(path, existing, mode);
}

// Why the side file `name` could not be opened (`code`), naming it, where that is more than
// SQLite's own "unable to open database file" would say: a link, what is no plain file, or a
// file of another user that this user may not open. Empty where the file is just missing.
QString unopenedSideFileText(const QByteArray &name, int code)
{
    const QString path = QFile::decodeName(name);
    if (code == ELOOP)
        return QStringLiteral("Could not open '%1': it is a link.").arg(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode))
        return SqliteConnection::notPlainText(path);
    if (code == EACCES || code == EPERM)
        return QStringLiteral("Could not open '%1' of %2: %3.")
            .arg(path, UserName(st.st_uid), SystemErrorText(code));
    return {};
}

// SQLite's open: without waiting, so that a FIFO neither blocks the open nor (opened for
// reading and writing) every read after it; then judged by what was opened, never by a look
// at the name before, which another program could change in between. Folders (for a sync of
// a new journal's folder) and devices (the random source) are SQLite's own and pass; any other
// file that is not plain is refused. A side file (see DatabaseSideFiles) is refused where it
// has another name (the shared memory is truncated and mapped, a log written: through the
// other name too), and a log or journal where its owner may not write the database file. A
// journal of such an owner is set aside where this user may move it: only a connection about
// to write or to roll back the database opens it, and no other one uses it meanwhile.
int openForSqlite(const char *path, int flags, int mode)
{
    const QByteArray name(path);
    const QByteArray database = DatabaseSideFiles::databaseOf(name);
    for (bool setAside = false;;) {
        bool made = false;
        const int fd = database.isEmpty() ? systemOpen(path, flags | O_NONBLOCK, mode)
                                          : openSideFile(path, flags, mode, &made);
        if (fd < 0) {
            const int code = errno;
            if (!database.isEmpty()) {
                if (QString why = unopenedSideFileText(name, code); !why.isEmpty())
                    refusal = why;
            }
            errno = code;
            return fd;
        }
        // A side file is a plain file whatever it is opened for: a folder at its name opens for
        // reading, and SQLite would take the database for read-only, naming nothing.
        struct stat st;
        if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISCHR(st.st_mode))
            || (!database.isEmpty() && !S_ISREG(st.st_mode)))
            return refuse(fd, SqliteConnection::notPlainText(QFile::decodeName(name)));
        struct stat db;
        if (!database.isEmpty() && S_ISREG(st.st_mode) && ::stat(database.constData(), &db) == 0) {
            if (st.st_nlink > 1) {
                return refuse(fd, QStringLiteral("Could not open '%1': it has another name as well (a hard link).")
                                      .arg(QFile::decodeName(name)));
            }
            if (made) {
                DatabaseSideFiles::giveAccessOf(fd, db);
            } else if (!name.endsWith("-shm") && !DatabaseSideFiles::trusted(st.st_uid, db)) {
                ::close(fd);
                if (!setAside && name.endsWith("-journal") && DatabaseSideFiles::setAsideUntrusted(name, st.st_uid)) {
                    setAside = true;
                    continue;
                }
                return refuse(-1, DatabaseSideFiles::untrustedText(name, st.st_uid));
            }
        }
        if (!(flags & O_NONBLOCK))
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (database.isEmpty() && S_ISREG(st.st_mode))
            ++judgedDatabaseOpens;
        return fd;
    }
}

// Whether `path` is a descriptor of this process as /proc names it ("/proc/self/fd/N", or with
// this process's number for "self").
bool isOwnDescriptorLink(const char *path)
{
    const QByteArray name(path);
    const QByteArray self = "/proc/self/fd/";
    const QByteArray numbered = "/proc/" + QByteArray::number(qint64(::getpid())) + "/fd/";
    const QByteArray number = name.startsWith(self)       ? name.mid(self.size())
                              : name.startsWith(numbered) ? name.mid(numbered.size())
                                                          : QByteArray();
    return !number.isEmpty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// SQLite's lstat, with which it follows the links in a database's name to its full path. A
// folder that a program judged and holds open is named to SQLite through its descriptor
// (/proc/self/fd/N/DKR.MDB), so that the file and its side files are found in that very
// folder: the descriptor's entry is such a link, and SQLite would put the path the folder had
// in its place, to be looked up again by name. It is taken for the folder it stands for.
int lstatForSqlite(const char *path, struct stat *st)
{
    if (isOwnDescriptorLink(path))
        return ::stat(path, st);
    return systemLstat(path, st);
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
        if (systemOpen)
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openForSqlite));
        systemLstat = reinterpret_cast<LstatCall>(vfs->xGetSystemCall(vfs, "lstat"));
        if (systemLstat)
            vfs->xSetSystemCall(vfs, "lstat", reinterpret_cast<sqlite3_syscall_ptr>(&lstatForSqlite));
    });
}

QString SqliteConnection::notPlainText(const QString &path)
{
    return QStringLiteral("Could not open '%1': it is not a plain file.").arg(path);
}

QString SqliteConnection::explainRefusal(int code, const QString &text)
{
    if ((code & 0xff) != SqliteCantOpen || refusal.isEmpty())
        return text;
    return std::exchange(refusal, QString());
}

SqliteConnection::SqliteConnection(const QString &path, const QString &mode, int busyTimeoutMs)
    : m_name(uniqueName())
{
    refuseFilesThatAreNotPlain();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(uri(path, mode));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    const quint64 judgedBefore = judgedDatabaseOpens;
    if (!m_db.open()) {
        m_openError = m_db.lastError();
        return;
    }
    // Where our open never saw the database file, Qt's driver runs on a SQLite library of its
    // own (a Qt built with its bundled one): none of the checks above would hold for this
    // connection, so it is not used at all.
    const std::optional<std::pair<quint64, quint64>> file = fileAt(path);
    if (judgedDatabaseOpens == judgedBefore && !isOpenHere(file)) {
        m_db.close();
        m_openError = QSqlError({}, unjudgedText(path), QSqlError::ConnectionError, QString::number(SqliteCantOpen));
        return;
    }
    if (file) {
        const std::lock_guard<std::mutex> lock(openHereMutex);
        openHere.insert(*file);
        m_file = *file;
        m_counted = true;
    }
}

QString SqliteConnection::unjudgedText(const QString &path)
{
    return QStringLiteral("Could not open '%1': Qt's SQLite driver opened it with a SQLite library other than "
                          "this program's, past the checks of the files a database uses. Use a Qt whose SQLite "
                          "driver loads the system's SQLite library.")
        .arg(path);
}

SqliteConnection::~SqliteConnection()
{
    if (m_counted) {
        const std::lock_guard<std::mutex> lock(openHereMutex);
        openHere.erase(openHere.find(m_file));
    }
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
