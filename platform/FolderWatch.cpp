#include "FolderWatch.h"

#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace {

// What tells of a change of an entry, or of the folder itself going.
constexpr quint32 EntryEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                | IN_MOVED_TO;
constexpr quint32 FolderGoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

struct Watched
{
    QStringList folders; // the paths by which the folder was asked for
    QStringList names;   // the entries whose changes count, in any letter case
};

struct State
{
    QMutex mutex;
    int fd = -1;
    bool tried = false;
    QHash<int, Watched> byDescriptor;
    QHash<QString, int> byFolder;
};

// Made once and never destroyed: the watching thread reads it until the process ends.
State &state()
{
    static State *instance = new State;
    return *instance;
}

std::atomic<quint64> g_changes{0};
// False in a child forked from the process (it has no watching thread) and when the thread
// has stopped: nothing is then taken as unchanged.
std::atomic<bool> g_told{true};

void forgetFolder(State &s, QHash<int, Watched>::iterator found)
{
    for (const QString &folder : std::as_const(found->folders))
        s.byFolder.remove(folder);
    s.byDescriptor.erase(found);
}

bool mentions(const Watched &watched, const char *name)
{
    const QString entry = QFile::decodeName(name);
    return std::any_of(watched.names.cbegin(), watched.names.cend(),
                       [&](const QString &n) { return n.compare(entry, Qt::CaseInsensitive) == 0; });
}

void tell(int fd)
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            g_told = false;
            return;
        }
        bool changed = false;
        State &s = state();
        QMutexLocker lock(&s.mutex);
        for (const char *p = buffer; p < buffer + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(p);
            p += sizeof(inotify_event) + event->len;
            // Events were lost: anything may have changed.
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            const auto found = s.byDescriptor.find(event->wd);
            if (found == s.byDescriptor.end())
                continue;
            if (event->mask & FolderGoneEvents) {
                // The folder went (or moved away): what lies at its path is another matter,
                // watched afresh at the next reading.
                changed = true;
                if (!(event->mask & IN_IGNORED))
                    ::inotify_rm_watch(fd, event->wd);
                forgetFolder(s, found);
                continue;
            }
            if (event->len > 0 && mentions(*found, event->name))
                changed = true;
        }
        if (changed)
            g_changes.fetch_add(1, std::memory_order_release);
    }
}

void childAfterFork()
{
    g_told.store(false, std::memory_order_relaxed);
}

// The watch descriptor, started on first use; -1 when the system gives none.
int watcher(State &s)
{
    if (s.tried)
        return s.fd;
    s.tried = true;
    const int fd = ::inotify_init1(IN_CLOEXEC);
    if (fd < 0)
        return -1;
    try {
        std::thread(tell, fd).detach();
    } catch (const std::system_error &) {
        ::close(fd);
        return -1;
    }
    ::pthread_atfork(nullptr, nullptr, childAfterFork);
    s.fd = fd;
    return fd;
}

// Whether the changes of `name` in `folder` are told from now on.
bool watchFolder(const QString &folder, const QString &name)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (const auto known = s.byFolder.constFind(folder); known != s.byFolder.cend()) {
        Watched &watched = s.byDescriptor[*known];
        if (!watched.names.contains(name, Qt::CaseInsensitive))
            watched.names.append(name);
        return true;
    }
    const int fd = watcher(s);
    if (fd < 0)
        return false;
    const QByteArray native = QFile::encodeName(folder);
    struct statfs fs;
    // The file systems on which other machines write tell this one nothing of it.
    if (::statfs(native.constData(), &fs) != 0 || Database::isNetworkFileSystem(quint32(fs.f_type)))
        return false;
    const int wd = ::inotify_add_watch(fd, native.constData(), EntryEvents | FolderGoneEvents | IN_ONLYDIR);
    if (wd < 0)
        return false;
    // The same folder reached by another path has the same descriptor.
    Watched &watched = s.byDescriptor[wd];
    watched.folders.append(folder);
    if (!watched.names.contains(name, Qt::CaseInsensitive))
        watched.names.append(name);
    s.byFolder.insert(folder, wd);
    return true;
}

} // namespace

std::optional<quint64> FolderWatch::watch(const QString &path)
{
    if (!g_told.load(std::memory_order_relaxed))
        return std::nullopt;
    const QFileInfo entry(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (!watchFolder(entry.path(), entry.fileName()))
        return std::nullopt;
    return g_changes.load(std::memory_order_acquire);
}

bool FolderWatch::unchangedSince(quint64 count)
{
    return g_told.load(std::memory_order_relaxed) && g_changes.load(std::memory_order_acquire) == count;
}
