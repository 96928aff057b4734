#include "ProgramLog.h"

#include "Formats.h"
#include "UserDatabase.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

QString ProgramLog::lineText(const QString &message)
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

QByteArray ProgramLog::line(const QString &message, const QDateTime &now)
{
    return (lineText(message) + QLatin1Char(' ') + GeneralDate(now) + QStringLiteral("\r\n")).toUtf8();
}

namespace {

// Whether the folder's mode bits let this user write it: those of its owner, its group or the
// rest, whichever this user is. Root is judged by them as anyone else is (the system would let
// it write anywhere), so a program folder whose write permission was taken off keeps every
// user's logs out, root's too.
bool modeLetsWrite(const struct stat &folder)
{
    if (::geteuid() == folder.st_uid)
        return folder.st_mode & S_IWUSR;
    return folder.st_mode & (UserDatabase::processHolds(folder.st_gid) ? S_IWGRP : S_IWOTH);
}

} // namespace

QString ProgramLog::chooseDirectory(const QString &programDirectory, const QString &dataDirectory)
{
    const QByteArray path = QFile::encodeName(programDirectory);
    struct stat folder;
    if (!programDirectory.isEmpty() && ::stat(path.constData(), &folder) == 0 && S_ISDIR(folder.st_mode)
        && modeLetsWrite(folder) && ::access(path.constData(), W_OK) == 0)
        return programDirectory;
    return dataDirectory;
}

bool ProgramLog::liesIn(const QString &logDirectory, const QString &folder)
{
    struct stat log;
    struct stat named;
    if (::stat(QFile::encodeName(logDirectory).constData(), &log) == 0
        && ::stat(QFile::encodeName(folder).constData(), &named) == 0)
        return log.st_dev == named.st_dev && log.st_ino == named.st_ino;
    return QDir::cleanPath(QDir(logDirectory).absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath());
}
