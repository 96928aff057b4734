/*
 * Records which files are opened directly in a folder while some work runs, with each one's
 * permission bits at its first open. The constructor marks the folder for fanotify permission
 * events, which hold every opener until it is answered. The work therefore runs on a thread of its
 * own, while the calling thread reads the events, notes new files and lets each open go on.
 */
#include "CreationWatch.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

CreationWatch::CreationWatch(const QString &folder)
{
    m_fd = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = QStringLiteral("fanotify_init: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (::fanotify_mark(m_fd, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                        QFile::encodeName(folder).constData())
        != 0) {
        m_error = QStringLiteral("fanotify_mark %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(std::exchange(m_fd, -1));
    }
}

CreationWatch::~CreationWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QList<CreationWatch::Seen> CreationWatch::run(const std::function<void()> &work)
{
    QList<Seen> seen;
    // Without a watch the work is not run at all, and the list is empty.
    if (m_fd < 0)
        return seen;
    std::vector<std::pair<dev_t, ino_t>> known;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    alignas(fanotify_event_metadata) char buffer[4096];
    // Every open waits for its answer: events are read until the work has ended and none is left.
    for (;;) {
        // Read before the poll: only if the work had ended already does an empty poll prove that
        // no event is left.
        const bool ended = done;
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0) {
            if (ended)
                break;
            continue;
        }
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer);
        for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if (event->fd < 0)
                continue;
            struct stat info;
            if (::fstat(event->fd, &info) == 0) {
                // Device and inode identify a file, so opening it again, even under another name,
                // adds no second entry.
                const std::pair<dev_t, ino_t> file{info.st_dev, info.st_ino};
                if (std::find(known.begin(), known.end(), file) == known.end()) {
                    known.push_back(file);
                    char path[4096];
                    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(event->fd);
                    const ssize_t length = ::readlink(proc.constData(), path, sizeof path);
                    const QByteArray whole = length > 0 ? QByteArray(path, length) : QByteArray();
                    // The mask drops the file type: 0100600 becomes 0600.
                    seen.append(Seen{whole.mid(whole.lastIndexOf('/') + 1), int(info.st_mode & 07777)});
                }
            }
            // Without this answer the opener would stay blocked and the join below would never
            // return.
            const fanotify_response answer{event->fd, FAN_ALLOW};
            (void)!::write(m_fd, &answer, sizeof answer);
            ::close(event->fd);
        }
    }
    worker.join();
    return seen;
}
