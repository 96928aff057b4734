#include "LineMonitor.h"

#include "LineUse.h"
#include "Progress.h"
#include "UserDatabase.h"

#include <algorithm>

namespace Linewatch {

LineMonitor::LineMonitor(VoiceService &service)
    : m_service(service)
{
}

Result<int> LineMonitor::start(const CallFlowKind &kind, int line, const QString &progressText)
{
    ShowProgress(progressText + QString::number(line));
    return m_service.StartInstance(kind.classId, line, kind.description);
}

QStringList LineMonitor::startCommandLine(const QString &commandLine)
{
    QStringList failures;
    for (const LineStart &start : CommandLineStarts(commandLine)) {
        const Result<int> started = this->start(start.kind, start.line, start.kind.commandLineProgress);
        if (!started)
            failures.append(start.kind.description + QStringLiteral(" on line ") + QString::number(start.line)
                            + QStringLiteral(": ") + started.reason());
    }
    ShowProgress(QString());
    return failures;
}

QList<VoiceService::InstanceInfo> LineMonitor::instances() const
{
    // Instance numbers grow with each start, so their order is the order of starting.
    QList<VoiceService::InstanceInfo> all = m_service.instances();
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    return all;
}

QSet<int> LineMonitor::linesInUse() const
{
    QSet<int> lines;
    for (const VoiceService::InstanceInfo &info : instances())
        lines.insert(info.line);
    return lines;
}

void LineMonitor::setSelected(int id, bool selected)
{
    if (selected)
        m_selected.insert(id);
    else
        m_selected.remove(id);
}

void LineMonitor::selectAll()
{
    for (const VoiceService::InstanceInfo &info : instances())
        m_selected.insert(info.id);
}

void LineMonitor::invertSelection()
{
    QSet<int> inverted;
    for (const VoiceService::InstanceInfo &info : instances()) {
        if (!m_selected.contains(info.id))
            inverted.insert(info.id);
    }
    m_selected = inverted;
}

QList<LineMonitor::StopFailure> LineMonitor::stopSelected()
{
    QList<int> chosen;
    for (const VoiceService::InstanceInfo &info : instances()) {
        if (m_selected.contains(info.id))
            chosen.append(info.id);
    }
    QList<StopFailure> failures;
    for (int id : std::as_const(chosen)) {
        const Outcome stopped = m_service.StopInstance(id);
        if (!stopped)
            failures.append({id, stopped.reason()});
    }
    // Marks of instances that are gone would otherwise select a later instance's number.
    QSet<int> running;
    for (const VoiceService::InstanceInfo &info : instances())
        running.insert(info.id);
    m_selected.intersect(running);
    return failures;
}

bool LineMonitor::isIdleCallBack(const VoiceService::InstanceInfo &info)
{
    // Both the description given at start and the one the object sets contain "Callback".
    // One still handling the last command (on its own thread) is not idle yet.
    return info.description.contains(QLatin1String("Callback"), Qt::CaseSensitive) && info.status == Idle
           && !info.handling;
}

LineMonitor::Tick LineMonitor::tick()
{
    // The lines judge their data folder at every call and check on answers of the user
    // database renewed here, so that no caller waits on a slow directory service.
    UserDatabase::instance().renew();
    Tick done;
    const QList<VoiceService::InstanceInfo> all = instances();
    for (const VoiceService::InstanceInfo &info : all) {
        if (isIdleCallBack(info)) {
            m_service.SendCommand(info.id, QStringLiteral("Process"));
            done.sentTo = info.id;
            return done;
        }
    }
    const int busy = int(std::count_if(all.cbegin(), all.cend(), [](const auto &info) { return info.status > Idle; }));
    if (busy < LineUse::Rows)
        done.busySample = busy;
    return done;
}

} // namespace Linewatch
