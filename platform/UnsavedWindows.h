#pragma once

#include <QString>

// The windows that hold changes not yet stored, kept up to date by the windows themselves, so
// that an end that may touch no window (its display gone, in an atexit handler) can still say
// what was lost. Used on the main thread; the list is never destroyed, since that end comes
// after the static destructors began.
namespace UnsavedWindows {

// `window` holds changes, shown to the user as `title`; said again, the title is updated.
void mark(const void *window, const QString &title);
// `window` holds none any more (stored, given up, or gone).
void clear(const void *window);
// The titles of the windows that hold changes, one a line, each after `lead`, written to the
// open file `fd` with plain system calls. Whether there was any.
bool writeTo(int fd, const char *lead);

} // namespace UnsavedWindows
