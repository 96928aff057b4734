#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The text logs the unattended programs keep beside themselves (pbxlink's Switch.Log,
// callhop's CALLHOP.LOG): where such a log lies and how a message becomes one of its lines.
class ProgramLog
{
public:
    // The message as its log line holds it: control characters and line breaks become blanks.
    static QString lineText(const QString &message);
    // The whole line: the message, one blank, the date and time, CR LF; UTF-8.
    static QByteArray line(const QString &message, const QDateTime &now);
    // The directory the program logs to: its own when its mode bits let this user write there
    // (root too is judged by them), else the data directory.
    static QString chooseDirectory(const QString &programDirectory, const QString &dataDirectory);
    // Whether a log kept in `logDirectory` lies in the folder `folder` (the same folder by device
    // and inode, however either path is spelt). A program that refuses its data folder says so
    // where an administrator looks, never into a log in the folder it refused.
    static bool liesIn(const QString &logDirectory, const QString &folder);
};
