#include "ProgramLog.h"

#include "Formats.h"

#include <QFileInfo>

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

QString ProgramLog::chooseDirectory(const QString &programDirectory, const QString &dataDirectory)
{
    const QFileInfo program(programDirectory);
    if (!programDirectory.isEmpty() && program.isDir() && program.isWritable())
        return programDirectory;
    return dataDirectory;
}
