#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>

// Small helpers for paths and failures as the system gives them, which the file layers share.

// The folder of the native path `path`: "." for a bare name, "/" for a name in the root.
inline QByteArray NativeFolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The system's words for the error number `code`.
inline QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
