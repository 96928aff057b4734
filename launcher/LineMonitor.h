#pragma once

#include "CallFlowKind.h"
#include "Outcome.h"
#include "VoiceService.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace Linewatch {

// The line monitor's work over the voice service (the kit's monitor control): it starts
// call flows on lines, lists the instances in index order with their selection marks,
// stops the selected ones, and at each timer tick hands the first idle call-back instance
// its work or samples how many instances are busy. The service owns the instances; they
// outlive the monitor unless it stops them.
class LineMonitor
{
public:
    // Instance status as the service reports it: 1 idle, above 1 busy.
    static constexpr int Idle = 1;

    explicit LineMonitor(VoiceService &service);

    VoiceService &service() const { return m_service; }

    // Starts `kind` on `line`, showing `progressText` and the line number meanwhile.
    // The new instance's number, or why the service refused it.
    Result<int> start(const CallFlowKind &kind, int line, const QString &progressText);
    // Starts each kind that the command line names on its line, then hides the progress
    // window. The failures, one text each, for the caller to show.
    QStringList startCommandLine(const QString &commandLine);

    // The instances in index order.
    QList<VoiceService::InstanceInfo> instances() const;
    int InstanceTotal() const { return int(instances().size()); }
    // The lines that running instances use.
    QSet<int> linesInUse() const;

    bool isSelected(int id) const { return m_selected.contains(id); }
    void setSelected(int id, bool selected);
    void selectAll();
    void invertSelection();

    // Stops every selected instance in index order; the ones that fail go on being listed,
    // each with its error text. Stopped instances lose their marks.
    struct StopFailure
    {
        int id;
        QString reason;
    };
    QList<StopFailure> stopSelected();

    // Whether `info` is a call-back instance a tick may send its work: idle, with no command
    // still being handled on its own thread.
    static bool isIdleCallBack(const VoiceService::InstanceInfo &info);

    // What one timer tick did: the call-back instance sent "Process", or the busy count
    // sampled (none when 25 or more are busy).
    struct Tick
    {
        std::optional<int> sentTo;
        std::optional<int> busySample;
    };
    Tick tick();

private:
    VoiceService &m_service;
    QSet<int> m_selected;
};

} // namespace Linewatch
