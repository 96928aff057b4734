#include "SwitchFiles.h"

#include "ErrorBox.h"
#include "SwitchErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

bool WriteWholeFile(const QString &path, const QByteArray &bytes, AppError *error)
{
    const QFileInfo target(path);
    const QString temporary = target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".tmp"));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = SwitchErrors::fileAccess(path);
        return false;
    }
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // rename() replaces an older file of the same name in one step.
    if (!written || file.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        if (error)
            *error = SwitchErrors::fileAccess(path);
        return false;
    }
    return true;
}

QString ListedEntryPath(const QString &directory, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')))
        return QString();
    QString dir = directory;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + name;
}

QString GatewayDirectory(const QString &stored)
{
    QString dir = stored.trimmed();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return dir;
}
