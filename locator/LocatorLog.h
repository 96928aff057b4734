#pragma once

#include "LogFolder.h"

#include <QString>

// The locator's own log: the program's name and ".Log" in the program's folder when its user
// may write there, else in the data directory (ProgramLog::chooseDirectory), one line per
// entry (the text, a blank, the date and time). Past 30000 bytes it is moved to the name
// with "2.Log" (an older one removed) and a new file begun. A log that cannot be written is
// told once on standard error: it never stops the locator. Its lines name people: it gives
// others (those outside its group) nothing, whatever the umask (SiteFile::Others::Nothing).
class LocatorLog
{
public:
    // The log beside the program, or in the data directory, judged at each write (LogFolder).
    LocatorLog();
    // The log at `path`, rotated to `rotatedPath` beside it, in a folder of the caller's own
    // (tests).
    LocatorLog(const QString &path, const QString &rotatedPath);

    // Nothing is written while the log lies in a data folder refused now.
    void write(const QString &text) const;
    QString path() const { return m_folder.path(m_name); }
    QString rotatedPath() const { return m_folder.path(m_rotated); }

    static constexpr qint64 MaxBytes = 30000;

private:
    LogFolder m_folder;
    QString m_name;
    QString m_rotated;
};
