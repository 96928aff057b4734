#pragma once

#include "HeldValues.h"
#include "SwitchLink.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TimeRange;
class UpDown;

namespace Pbxlink {

// pbxlink's one window: shows what the switch interface does and lets the operator stop
// and restart it, clear the error count, edit the gateways, set the operating hours and
// the period, and save those on Close. The work itself is SwitchLink's; this window feeds
// it the controls' values and shows its messages.
class frmMain : public QWidget, public MessageSink
{
    Q_OBJECT

public:
    // The window's caption, with its trailing blank. The program's display name is the same
    // text, so the window system shows it once rather than appending the name to it.
    static inline const QString Caption = QStringLiteral("DKR Auto Call Forward ");

    // The program's names: application, display name (the caption) and organization.
    static void nameApplication();

    explicit frmMain(SwitchEnvironment environment = {}, QWidget *parent = nullptr);
    ~frmMain() override;

    // The start-up: settings into the controls, the shutdown check, "Started:" and the
    // timer. False when the program must end: the check ended it (nothing is shown then), or
    // a settings file is refused, which is logged and shown before the program ends with
    // ErrorExitCode.
    bool load();

    SwitchLink &link() { return *m_link; }
    // What "Edit Interfaces" opens (the gateway editor by default); tests put their own.
    void setEditorOpener(std::function<void(QWidget *owner)> opener) { m_openEditor = std::move(opener); }

    // MessageSink
    void showMessage(const QString &text) override;
    void showErrorCount(int count) override;

    // The timer's tick, also for tests.
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The window is built in steps: the message and the buttons, the processing control
    // box, their places, their signals and the timer.
    void buildControls();
    // Whether the settings files read; when not, says so and ends the program.
    bool settingsReadable();
    void buildProcessingControl();
    void buildLayout();
    void connectControls();
    void cmdStart_Click();
    void cmdReset_Click();
    void cmdEdit_Click();
    void cmdClose_Click();
    void takeControls();
    // Tells the held values what the controls hold that only Close stores: the operating
    // hours and the period where they differ from the settings read, and the box that sends
    // them to DKR.INI once ticked. An end at once names them; nothing stores them there.
    void refreshHeld();
    // Until the first pass, the label says when it will run.
    void showFirstPass();
    // Once a pass has started at `at`: what was last posted, or when the last pass ran.
    void showLastPass(const QDateTime &at);

    // What the start-up posts.
    static inline const QString StartedText = QStringLiteral("Started:");

    std::unique_ptr<SwitchLink> m_link;
    std::function<void(QWidget *)> m_openEditor;
    bool m_closing = false;
    bool m_passSeen = false;
    // The values as the settings gave them at the start.
    int m_readStart = 0;
    int m_readEnd = 24;
    QString m_readSeconds;
    HeldValues::Holder m_held{this};

    QLabel *lblMessage;
    QLabel *lblErrorCount;
    QPushButton *cmdStart;
    QPushButton *cmdReset;
    QPushButton *cmdEdit;
    QPushButton *cmdClose;
    QGroupBox *Frame1;
    TimeRange *TimeRange1;
    QLabel *lblSeconds;
    UpDown *UpDown1;
    QCheckBox *chkSave;
    QCheckBox *chkMirrorANS;
    QTimer *Timer1;
};

} // namespace Pbxlink
