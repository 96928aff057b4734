#pragma once

#include "LogFolder.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <mutex>

class Clock;

// CALLHOP.LOG of callhop and callhopc: one line per message (the message, one blank, the
// date and time), appended and never rotated. Each message is also shown: the program's
// status label takes it. Its lines name people: it gives others (those outside its group)
// nothing, whatever the umask (SiteFile::Others::Nothing).
//
// A run that ends at once (a signal, its display gone) writes its last line through end(),
// from an end hook: lines posted after it are dropped, so it stays the last. A change and the
// line that names it are posted under hold(), so that the last line comes before both or
// after both.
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

    // Appends the message's line, then shows it: a program that ends while it shows the
    // message (its display gone) has written the line. A log that cannot be written loses the
    // line, not the run: the label still shows it.
    void PostMessage(const QString &message);
    // Posts a failure as "<reason> (<number>) while <task>" (failureLine).
    void PostFailure(const QString &reason, int number, const QString &task);
    static QString failureLine(const QString &reason, int number, const QString &task);

    // Held by a step of the run, which the end waits for (it may be taken again inside, by the
    // same thread).
    using Hold = std::unique_lock<std::recursive_timed_mutex>;
    [[nodiscard]] Hold hold() { return Hold(m_mutex); }
    // The same for the end, waiting a while at most for a step held on another thread: an end
    // is not held up for good (the hold is not owned then, and the end goes on).
    [[nodiscard]] Hold holdForEnd();

    // The line `message` makes now, for end().
    QByteArray lineOf(const QString &message) const;
    // Under holdForEnd(): appends `line` (lineOf's) as the log's last, and whatever is posted
    // later is dropped. Plain system calls only, into the log the run wrote, so that an end
    // hook may call it after the display went away.
    void end(const QByteArray &line);

private:
    LogFolder m_folder;
    // Where end() appends: the log as the last line reached it, through the folder then held.
    std::optional<LogFolder::Reached> m_reached;
    QByteArray m_endPath;
    Clock &m_clock;
    std::function<void(const QString &)> m_show;
    std::recursive_timed_mutex m_mutex;
    bool m_ended = false;
};
