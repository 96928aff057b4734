#include "CallHopLog.h"

#include "AppendFile.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "Formats.h"
#include "ProgramLog.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How long an end waits for a step of the run to finish: a reservation's mark waits for a
// database another program keeps locked up to its busy time-out.
constexpr std::chrono::seconds StepWait{15};
} // namespace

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
    {
        const Hold held = hold();
        if (m_ended)
            return;
        // One write per line, appended: two programs logging at once (callhop and callhopc in
        // one folder) interleave whole lines, and a kill leaves every earlier line whole. A link
        // planted at the log's name is not written through. Its lines name the people whose
        // telephones are forwarded: others are given nothing.
        // A log in the data folder is written only while that folder may be used (judged at
        // each line); the line is lost then, not the run: the label still shows it.
        if (Result<LogFolder::Reached> reached = m_folder.reach()) {
            const QString reachedPath = reached->path(QString::fromLatin1(FileName));
            AppendFile::appendToLog(reachedPath, ProgramLog::line(message, m_clock.now()), QString(),
                                    SiteFile::Others::Nothing, path());
            m_reached = std::move(*reached);
            m_endPath = QFile::encodeName(reachedPath);
        }
    }
    if (m_show)
        m_show(message);
}

void CallHopLog::PostFailure(const QString &reason, int number, const QString &task)
{
    PostMessage(failureLine(reason, number, task));
}

QString CallHopLog::failureLine(const QString &reason, int number, const QString &task)
{
    return reason + QStringLiteral(" (") + QString::number(number) + QStringLiteral(") while ") + task;
}

QByteArray CallHopLog::lineOf(const QString &message) const
{
    return ProgramLog::line(message, m_clock.now());
}

CallHopLog::Hold CallHopLog::holdForEnd()
{
    return Hold(m_mutex, StepWait);
}

void CallHopLog::end(const QByteArray &line)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_endPath.isEmpty())
        return; // no line of the run was written: there is no log of it to end
    // Only a log the run made or found is written, never a link put at its name.
    const int fd = ::open(m_endPath.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        AtomicFile::writeAll(fd, line);
    if (fd >= 0)
        ::close(fd);
}
