#pragma once

#include "AppControl.h"
#include "LineMonitor.h"

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QTimer;

namespace Linewatch {

class VoiceMonitor;
class frmLineUse;

// linewatch's main window, the line monitor: it starts call flows on lines from the command
// line or the "Start..." menu, lists them, stops the selected ones, sends the first idle
// call-back instance "Process" every 5 seconds, samples line use, and opens the telephony
// options. The voice service belongs to the program; the window never opens a database.
// The call flows run on threads of their own (the service's hosting), so a call that waits
// on its line never holds up the window or its timer; they reach the window through the
// service's queued events and the calls above, which never wait for a dialogue.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Deskora Telephony Monitor");

    frmMain(VoiceService &service, const QString &commandLine, QWidget *parent = nullptr);
    ~frmMain() override;

    // The start-up: starts what the command line names and shows the line-use window.
    void load();

    LineMonitor &monitor() { return m_monitor; }
    VoiceMonitor *voiceMonitor() const { return VMonitor1; }
    frmLineUse *lineUse() const { return m_lineUse; }
    QTimer *timer() const { return Timer1; }

    // The 5-second tick; the timer calls it, tests call it themselves.
    void Timer1_Timer();
    // The "Start..." item of `kind`: choose lines, then start them.
    void mnuStart_Click(const CallFlowKind &kind);
    void mnuStop_Click();
    void VMonitor1_DblClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void setLogLevel(int level);
    void StopSelectedInstances();
    void showStartFailure(const QString &what);
    void sendCommand();
    void showProperties();
    void toggleLineUse();
    // Shows the line-use window beside this one, once this one is shown.
    void showLineUse();
    void showLineUseOnceFramed(int tries);
    void showOptions();
    void showTime();
    // Keeps what an end at once is to say of the lines as they stand: their call flows end
    // with the process, whatever call they serve, none stopped first.
    void tellLinesAtEnd();

    LineMonitor m_monitor;
    QString m_commandLine;
    VoiceMonitor *VMonitor1;
    frmLineUse *m_lineUse;
    bool m_lineUseWaits = false; // to be shown once this window is
    QTimer *Timer1;
    QTimer *m_clockTimer;
    QLabel *m_timePanel;
    QList<QAction *> mnuStartItems;
    QAction *mnuStop;
    QAction *mnuSendCommand;
    QAction *mnuLineUse;
    std::array<QAction *, 5> mnuLogDetail{};
    QByteArray m_linesAtEnd; // what the end hook says, empty while no line runs
    EndHook m_linesHook;
};

} // namespace Linewatch
