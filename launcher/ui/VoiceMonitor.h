#pragma once

#include <QWidget>

class QPlainTextEdit;
class QTreeWidget;

namespace Linewatch {

class LineMonitor;

// The monitor control of the main window: the instances of the voice service with their
// lines, descriptions and states, the operator's selection marks, and the service log at
// the chosen detail level. It shows what the LineMonitor holds; Refresh reads it again.
class VoiceMonitor : public QWidget
{
    Q_OBJECT

public:
    explicit VoiceMonitor(LineMonitor &monitor, QWidget *parent = nullptr);

    void Refresh();
    // Refresh at the next turn of the event loop, once however often it is asked meanwhile:
    // the service's events (a log line, a line that became busy) come many at a time.
    void scheduleRefresh();
    void ClearLogWindow();
    int LogLevel() const { return m_logLevel; }
    void setLogLevel(int level);
    // The instance the operator clicked last (InstanceIndex), 0 when none.
    int currentInstance() const { return m_current; }

    QTreeWidget *list() const { return lstInstances; }

signals:
    void InstanceClick(int instanceId);
    void DblClick();

private:
    void takeSelection();

    LineMonitor &m_monitor;
    int m_logLevel = 3;
    int m_logShown = 0; // service log lines already considered
    int m_current = 0;
    bool m_filling = false;
    bool m_refreshScheduled = false;
    QTreeWidget *lstInstances;
    QPlainTextEdit *txtLog;
};

} // namespace Linewatch
