#include "SwitchLog.h"

#include "AppendFile.h"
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

QString SwitchLog::lineText(const QString &message)
{
    // One line per message: a line break in a message (a directory or a name from the
    // database, an error text, a value from an answer file) must not start a line that looks
    // like a message of its own, and NULs and other control characters have no place in a
    // text file that people read.
    QString line = message;
    for (QChar &ch : line) {
        const QChar::Category category = ch.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            ch = QLatin1Char(' ');
    }
    return line;
}

void SwitchLog::append(const QString &message, const QDateTime &now)
{
    RotateLog();
    // The log may lie in the shared data directory: a link planted at its name is not
    // followed, so the log never writes into another file.
    QFile file;
    if (AppendFile::open(file, logPath()))
        file.write((lineText(message) + QLatin1Char(' ') + GeneralDate(now) + QStringLiteral("\r\n")).toUtf8());
}

QString SwitchLog::chooseDirectory(const QString &programDirectory, const QString &dataDirectory)
{
    const QFileInfo program(programDirectory);
    if (!programDirectory.isEmpty() && program.isDir() && program.isWritable())
        return programDirectory;
    return dataDirectory;
}
