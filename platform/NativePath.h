#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>

#include <sys/stat.h>

// Small helpers for paths, files and failures as the system gives them, which the file layers
// share.

// The folder of the path `path` (native bytes, or text with slashes): "." for a bare name, "/"
// for a name in the root.
template<typename Path>
Path FolderOfPath(const Path &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return Path(".");
    return slash == 0 ? Path("/") : path.left(slash);
}

inline QByteArray NativeFolderOf(const QByteArray &path)
{
    return FolderOfPath(path);
}

// The system's words for the error number `code`.
inline QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Whether two looks (stat, fstat, lstat) saw one file: the same device and inode.
inline bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
