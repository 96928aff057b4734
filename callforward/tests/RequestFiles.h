#pragma once

// The files of a request directory, as the tests write them and read what became of them.

#include "IniFile.h"
#include "TestDataDir.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

// Writes `bytes` to `path` in full, dated `changed`, a wall-clock time as the program's
// clock gives it: a file that readers take once it has stood still for a while.
inline bool WriteFileAt(const QString &path, const QByteArray &bytes, const QDateTime &changed,
                        QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    if (!file.open(mode) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return TestDataDir::setModified(path, changed);
}

// Writes `bytes` to `path` in full, as a file written long ago: written whole.
inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    return WriteFileAt(path, bytes, TestDataDir::longAgo());
}

// The bytes of `path`, or `missing` when it cannot be read.
inline QByteArray ReadFile(const QString &path, const QByteArray &missing = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

// The value of `key` in `section` of the INI file `path`, or "<absent>".
inline QString IniValue(const QString &path, const QString &section, const QString &key)
{
    IniFile file(path);
    file.load();
    return file.value(section, key, QStringLiteral("<absent>"));
}
