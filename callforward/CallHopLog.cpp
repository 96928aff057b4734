#include "CallHopLog.h"

#include "AppendFile.h"
#include "Clock.h"
#include "Formats.h"
#include "ProgramLog.h"

#include <QFile>

CallHopLog::CallHopLog(const LogFolder &folder, Clock &clock)
    : m_folder(folder), m_clock(clock)
{
}

QString CallHopLog::path() const
{
    return m_folder.path(QString::fromLatin1(FileName));
}

void CallHopLog::PostMessage(const QString &message)
{
    if (m_show)
        m_show(message);
    // One write per line, appended: two programs logging at once (callhop and callhopc in
    // one folder) interleave whole lines, and a kill leaves every earlier line whole. A link
    // planted at the log's name is not written through. Its lines name the people whose
    // telephones are forwarded: others are given nothing.
    if (const Result<LogFolder::Reached> reached = m_folder.reach())
        AppendFile::appendToLog(reached->path(QString::fromLatin1(FileName)), ProgramLog::line(message, m_clock.now()),
                                QString(), SiteFile::Others::Nothing, path());
}

void CallHopLog::PostFailure(const QString &reason, int number, const QString &task)
{
    PostMessage(reason + QStringLiteral(" (") + QString::number(number) + QStringLiteral(") while ") + task);
}
