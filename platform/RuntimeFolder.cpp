#include "RuntimeFolder.h"

#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes everything inside the open folder `fd` (which it closes), below it first, by plain
// system calls: the end hook may run in an atexit handler after the display went away, where
// Qt's file classes may not be used. Never follows a link: a link is removed, not its target.
void emptyRuntimeFolder(int fd)
{
    DIR *folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(folder)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (::unlinkat(fd, name, 0) == 0 || (errno != EISDIR && errno != EPERM))
            continue;
        const int inner = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0) {
            emptyRuntimeFolder(inner);
            ::unlinkat(fd, name, AT_REMOVEDIR);
        }
    }
    ::closedir(folder); // closes fd
}

void removeRuntimeFolder(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    emptyRuntimeFolder(fd);
    ::rmdir(path);
}

} // namespace

RuntimeFolder::RuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // Made with its removal in place: a signal's end that comes meanwhile removes it.
    AppControl::withEndsHeldOff([this] {
        // QTemporaryDir makes it readable by its owner alone, as a runtime folder must be.
        m_own.emplace();
        if (!m_own->isValid())
            return;
        const QByteArray path = QFile::encodeName(m_own->path());
        qputenv("XDG_RUNTIME_DIR", path);
        m_removal = EndHook([path] { removeRuntimeFolder(path.constData()); });
    });
}

RuntimeFolder::~RuntimeFolder()
{
    // Removed whole, or left to an end that comes meanwhile.
    AppControl::withEndsHeldOff([this] {
        m_removal.reset();
        m_own.reset();
    });
}
