#include "UnsavedWindows.h"

#include <QByteArray>
#include <QList>

#include <unistd.h>

namespace {

struct Entry
{
    const void *window;
    QByteArray title;
};

QList<Entry> &entries()
{
    static auto *list = new QList<Entry>;
    return *list;
}

void writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written <= 0)
            return;
        data += written;
        size -= written;
    }
}

} // namespace

namespace UnsavedWindows {

void mark(const void *window, const QString &title)
{
    const QByteArray local = title.toLocal8Bit();
    for (Entry &entry : entries()) {
        if (entry.window == window) {
            entry.title = local;
            return;
        }
    }
    entries().append({window, local});
}

void clear(const void *window)
{
    entries().removeIf([window](const Entry &entry) { return entry.window == window; });
}

bool writeTo(int fd, const char *lead)
{
    const qsizetype leadSize = qstrlen(lead);
    for (const Entry &entry : entries()) {
        writeAll(fd, lead, leadSize);
        writeAll(fd, entry.title.constData(), entry.title.size());
        writeAll(fd, "\n", 1);
    }
    return !entries().isEmpty();
}

} // namespace UnsavedWindows
