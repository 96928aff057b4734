#pragma once

#include "LogFolder.h"
#include "Outcome.h"

#include <QDateTime>
#include <QString>

// pbxlink's rotating text log: Switch.Log, one line per message (the message, one blank,
// the date and time), and the previous log Switch2.log beside it. The log is moved aside
// when it has grown past 30000 bytes. Its lines name people: it gives others (those outside
// its group) nothing, whatever the umask (SiteFile::Others::Nothing).
class SwitchLog
{
public:
    static constexpr qint64 RotateAbove = 30000;

    explicit SwitchLog(const LogFolder &folder = LogFolder());

    void setFolder(const LogFolder &folder) { m_folder = folder; }
    QString directory() const { return m_folder.directory(); }
    QString logPath() const;
    QString previousLogPath() const;

    // Moves the log to the previous log's name (replacing it) when it is larger than
    // 30000 bytes. Fails with the file access error when that fails.
    Outcome RotateLog();
    // Rotates when due, then appends the line. A log that cannot be written is told once on
    // standard error; the caller's label still shows the message.
    void append(const QString &message, const QDateTime &now);

private:
    // Where the log lies: beside the program, or in the data folder, judged at each write.
    LogFolder m_folder;
};
