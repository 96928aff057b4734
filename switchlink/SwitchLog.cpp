#include "SwitchLog.h"

#include "AppendFile.h"
#include "Formats.h"
#include "ProgramLog.h"
#include "SwitchErrors.h"

namespace {
const QString LogName = QStringLiteral("Switch.Log");
const QString PreviousName = QStringLiteral("Switch2.log");
} // namespace

SwitchLog::SwitchLog(const LogFolder &folder)
    : m_folder(folder)
{
}

QString SwitchLog::logPath() const
{
    return m_folder.path(LogName);
}

QString SwitchLog::previousLogPath() const
{
    return m_folder.path(PreviousName);
}

Outcome SwitchLog::RotateLog()
{
    // A log in a data folder refused now is not touched; the refusal is told where it is found.
    const Result<LogFolder::Reached> reached = m_folder.reach();
    if (reached && !AppendFile::rotate(reached->path(LogName), reached->path(PreviousName), RotateAbove))
        return SwitchErrors::fileAccess(logPath());
    return Outcome::done();
}

void SwitchLog::append(const QString &message, const QDateTime &now)
{
    const Result<LogFolder::Reached> reached = m_folder.reach();
    if (!reached)
        return; // the data folder is refused: the label still shows the message
    AppendFile::rotate(reached->path(LogName), reached->path(PreviousName), RotateAbove);
    // The log may lie in the shared data directory: a link planted at its name is not
    // followed, so the log never writes into another file. One begun anew after the rotation
    // is as the moved log was: any user of the site writes it. Its lines name the people who
    // check in and out: others are given nothing.
    AppendFile::appendToLog(reached->path(LogName), ProgramLog::line(message, now), reached->path(PreviousName),
                            SiteFile::Others::Nothing, logPath());
}
