#pragma once

#include "LogFolder.h"

#include <QString>

#include <functional>

class Clock;

// CALLHOP.LOG of callhop and callhopc: one line per message (the message, one blank, the
// date and time), appended and never rotated. Each message is also shown: the program's
// status label takes it. Its lines name people: it gives others (those outside its group)
// nothing, whatever the umask (SiteFile::Others::Nothing).
class CallHopLog
{
public:
    static constexpr char FileName[] = "CALLHOP.LOG";

    // The log in `folder`: callhop's beside it or in the data folder (judged at each line),
    // callhopc's in its gateway's folder.
    CallHopLog(const LogFolder &folder, Clock &clock);

    QString path() const;
    QString directory() const { return m_folder.directory(); }
    void setShow(std::function<void(const QString &)> show) { m_show = std::move(show); }

    // Shows the message and appends its line. A log that cannot be written (or lies in a data
    // folder refused now) loses the line, not the run: the label still shows it.
    void PostMessage(const QString &message);
    // Posts a failure as "<reason> (<number>) while <task>".
    void PostFailure(const QString &reason, int number, const QString &task);

private:
    LogFolder m_folder;
    Clock &m_clock;
    std::function<void(const QString &)> m_show;
};
