#include "SwitchLog.h"

#include "AppendFile.h"
#include "Formats.h"
#include "ProgramLog.h"
#include "Settings.h"
#include "SwitchErrors.h"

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

Outcome SwitchLog::RotateLog()
{
    if (!AppendFile::rotate(logPath(), previousLogPath(), RotateAbove))
        return SwitchErrors::fileAccess(logPath());
    return Outcome::done();
}

void SwitchLog::append(const QString &message, const QDateTime &now)
{
    RotateLog();
    // The log may lie in the shared data directory: a link planted at its name is not
    // followed, so the log never writes into another file. One begun anew after the rotation
    // is as the moved log was: any user of the site writes it. Its lines name the people who
    // check in and out: others are given nothing.
    AppendFile::appendToLog(logPath(), ProgramLog::line(message, now), previousLogPath(), SiteFile::Others::Nothing);
}
