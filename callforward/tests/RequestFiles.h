#pragma once

// The files of a request directory, as the tests write them and read what became of them.

#include "IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes `bytes` to `path` in full.
inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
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
