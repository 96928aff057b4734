#include "CallHopLog.h"

#include "AppendFile.h"
#include "Clock.h"
#include "Formats.h"
#include "Settings.h"
#include "ProgramLog.h"

#include <QFile>

CallHopLog::CallHopLog(const QString &directory, Clock &clock)
    : m_directory(directory), m_clock(clock)
{
}

QString CallHopLog::path() const
{
    return JoinPath(m_directory, QString::fromLatin1(FileName));
}

void CallHopLog::PostMessage(const QString &message)
{
    if (m_show)
        m_show(message);
    // One write per line, appended: two programs logging at once (callhop and callhopc in
    // one folder) interleave whole lines, and a kill leaves every earlier line whole. A link
    // planted at the log's name is not written through. Its lines name the people whose
    // telephones are forwarded: others are given nothing.
    AppendFile::appendToLog(path(), ProgramLog::line(message, m_clock.now()), QString(), SiteFile::Others::Nothing);
}

void CallHopLog::PostFailure(const QString &reason, int number, const QString &task)
{
    PostMessage(failureLine(reason, number, task));
}

QString CallHopLog::failureLine(const QString &reason, int number, const QString &task)
{
    return reason + QStringLiteral(" (") + QString::number(number) + QStringLiteral(") while ") + task;
}
