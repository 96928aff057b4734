/*
 * Keeps one entry for each marked window, in the order first marked, with its title already
 * encoded in the local 8-bit form, so that writing the list out at the end needs no conversion.
 */
#include "UnsavedWindows.h"

#include "AtomicFile.h"

#include <QByteArray>
#include <QList>

#include <unistd.h>

namespace {

struct UnsavedWindow
{
    // Only compared as an identity, never dereferenced.
    const void *window;
    QByteArray title;
};

QList<UnsavedWindow> &unsavedWindows()
{
    static auto *list = new QList<UnsavedWindow>;
    return *list;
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
    // A window with no entry matches nothing, so clearing it again changes nothing.
    unsavedWindows().removeIf([window](const UnsavedWindow &entry) { return entry.window == window; });
}

bool writeTo(int fd, const char *lead)
{
    for (const UnsavedWindow &entry : unsavedWindows()) {
        AtomicFile::writeAll(fd, lead);
        AtomicFile::writeAll(fd, entry.title);
        AtomicFile::writeAll(fd, "\n");
    }
    // Depends on the list alone, not on how the writes went.
    return !unsavedWindows().isEmpty();
}

} // namespace UnsavedWindows
