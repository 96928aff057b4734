#include "UnsavedWindows.h"

#include <QByteArray>
#include <QList>

#include <unistd.h>

namespace {

struct UnsavedWindow
{
    const void *window;
    QByteArray title;
};

QList<UnsavedWindow> &unsavedWindows()
{
    static auto *list = new QList<UnsavedWindow>;
    return *list;
}

void writeWhole(int fd, const char *data, qsizetype size)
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
    for (UnsavedWindow &entry : unsavedWindows()) {
        if (entry.window == window) {
            entry.title = local;
            return;
        }
    }
    unsavedWindows().append({window, local});
}

void clear(const void *window)
{
    unsavedWindows().removeIf([window](const UnsavedWindow &entry) { return entry.window == window; });
}

bool writeTo(int fd, const char *lead)
{
    const qsizetype leadSize = qstrlen(lead);
    for (const UnsavedWindow &entry : unsavedWindows()) {
        writeWhole(fd, lead, leadSize);
        writeWhole(fd, entry.title.constData(), entry.title.size());
        writeWhole(fd, "\n", 1);
    }
    return !unsavedWindows().isEmpty();
}

} // namespace UnsavedWindows
