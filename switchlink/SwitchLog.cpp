#include "SwitchLog.h"

#include "ErrorBox.h"
#include "Formats.h"
#include "Settings.h"
#include "SwitchErrors.h"

#include <QFile>
#include <QFileInfo>

SwitchLog::SwitchLog(const QString &directory)
    : m_directory(directory)
{
}

QString SwitchLog::logPath() const
{
    return JoinPath(m_directory, QStringLiteral("Switch.Log"));
}

QString SwitchLog::previousLogPath() const
{
    return JoinPath(m_directory, QStringLiteral("Switch2.log"));
}

bool SwitchLog::RotateLog(AppError *error)
{
    const QFileInfo log(logPath());
    if (!log.exists() || log.size() <= RotateAbove)
        return true;
    const QString previous = previousLogPath();
    if (QFileInfo::exists(previous) && !QFile::remove(previous)) {
        if (error)
            *error = SwitchErrors::fileAccess(previous);
        return false;
    }
    if (!QFile::rename(logPath(), previous)) {
        if (error)
            *error = SwitchErrors::fileAccess(logPath());
        return false;
    }
    return true;
}

void SwitchLog::append(const QString &message, const QDateTime &now)
{
    RotateLog();
    QFile file(logPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // One line per message: a line break in a message (a directory or a name from the
    // database, an error text) must not start a line that looks like a message of its own.
    QString line = message;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write((line + QLatin1Char(' ') + GeneralDate(now) + QStringLiteral("\r\n")).toUtf8());
}

QString SwitchLog::chooseDirectory(const QString &programDirectory, const QString &dataDirectory)
{
    const QFileInfo program(programDirectory);
    if (!programDirectory.isEmpty() && program.isDir() && program.isWritable())
        return programDirectory;
    return dataDirectory;
}
