#include "SwitchFiles.h"

#include "AtomicFile.h"
#include "ErrorBox.h"
#include "SwitchErrors.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteWholeFile(const QByteArray &nativePath, const QByteArray &bytes, AppError *error)
{
    // Requests and answer copies go by the thousand; the database holds its marks to the
    // same level (its commits too wait for the system's cache), so neither outlives the other
    // by a flush of its own. A killed program still leaves each file whole or not at all.
    if (AtomicFile::write(nativePath, bytes, AtomicFile::Target::PlainFile, AtomicFile::Sync::Cached))
        return true;
    if (error)
        *error = SwitchErrors::fileAccess(QFile::decodeName(nativePath));
    return false;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, AppError *error)
{
    return WriteWholeFile(QFile::encodeName(path), bytes, error);
}

QByteArray ListedEntryPath(const QByteArray &directory, const QByteArray &name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return QByteArray();
    return directory.endsWith('/') ? directory + name : directory + '/' + name;
}

bool ListFiles(const QString &directory, const QByteArray &extension, QList<QByteArray> *names)
{
    names->clear();
    const QByteArray dirPath = QFile::encodeName(directory);
    DIR *dir = ::opendir(dirPath.constData());
    if (!dir)
        return false;
    const QByteArray wanted = extension.toLower();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Dot-files are hidden files, which a directory's file list leaves out.
        if (name.startsWith('.') || name.size() <= wanted.size() || !name.right(wanted.size()).toLower().endsWith(wanted))
            continue;
        // Only what the answering side wrote here: a link could point anywhere.
        struct stat info;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        names->append(name);
    }
    ::closedir(dir);
    std::sort(names->begin(), names->end(), [](const QByteArray &a, const QByteArray &b) {
        const int order = qstricmp(a.constData(), b.constData());
        return order != 0 ? order < 0 : a < b;
    });
    return true;
}

SmallFile ReadSmallFile(const QByteArray &nativePath, qint64 limit, QByteArray *bytes)
{
    bytes->clear();
    // No link is followed, and a pipe put in the file's place cannot make the read wait.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SmallFile::Unreadable;
    const SmallFile result = ReadSmallFile(fd, limit, bytes);
    ::close(fd);
    return result;
}

SmallFile ReadSmallFile(int fd, qint64 limit, QByteArray *bytes)
{
    bytes->clear();
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return SmallFile::Unreadable;
    if (info.st_size > limit)
        return SmallFile::TooLarge;
    // The file may still grow while it is read: never more than the limit is taken.
    SmallFile result = SmallFile::Read;
    bytes->resize(limit + 1);
    qint64 got = 0;
    while (got <= limit) {
        const ssize_t n = ::pread(fd, bytes->data() + got, size_t(limit + 1 - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = SmallFile::Unreadable;
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (result == SmallFile::Read && got > limit)
        result = SmallFile::TooLarge;
    bytes->resize(result == SmallFile::Read ? got : 0);
    return result;
}

namespace {
std::optional<FileStamp> stampOf(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}
} // namespace

std::optional<FileStamp> FileStamp::of(const QByteArray &nativePath)
{
    struct stat info;
    if (::lstat(nativePath.constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::optional<FileStamp> FileStamp::ofDescriptor(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

QDateTime FileStamp::modified() const
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000, Qt::LocalTime);
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

bool FileStamp::settledAt(const QDateTime &now) const
{
    // The file's own time against the program's clock: what a program started once a
    // minute by a scheduler can tell at its one pass, with nothing kept between passes.
    return modified().msecsTo(now) >= qint64(SettleSeconds) * 1000;
}

QString GatewayDirectory(const QString &stored)
{
    QString dir = stored.trimmed();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return dir;
}
