/*
 * Connects the menus, the timers and the voice service's events to one LineMonitor, which carries
 * out the starts, stops and ticks. Handlers change the LineMonitor first and then have VMonitor1
 * read it again, so the list is not edited directly. The constructor only wires things up; load()
 * must follow to start the lines and both timers. The line-use window has a path of its own: asked
 * for before this window is visible, it waits in m_lineUseWaits until showEvent takes it up.
 */
#include "frmMain.h"

#include "AppControl.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "GuiMiscUi.h"
#include "Help.h"
#include "Progress.h"
#include "Prompt.h"
#include "VoiceMonitor.h"
#include "frmAbout.h"
#include "frmLineUse.h"
#include "frmSelectLines.h"
#include "frmTeleOptions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <unistd.h>

namespace Linewatch {

frmMain::frmMain(VoiceService &service, const QString &commandLine, QWidget *parent)
    : QMainWindow(parent), m_monitor(service), m_commandLine(commandLine)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Caption);
    VMonitor1 = new VoiceMonitor(m_monitor, this);
    VMonitor1->setObjectName(QStringLiteral("VMonitor1"));
    setCentralWidget(VMonitor1);
    // As a child it is destroyed with this window, while its Qt::Tool flag still makes it a
    // top-level window with a place of its own on the screen.
    m_lineUse = new frmLineUse(this);
    buildMenus();

    m_timePanel = new QLabel(this);
    m_timePanel->setObjectName(QStringLiteral("pnlTime"));
    statusBar()->addPermanentWidget(m_timePanel);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::showTime);
    showTime();

    // Both items start disabled and need a clicked row first, since sendCommand works on the
    // instance clicked last; mnuStop_Click disables them again once no instance is left.
    connect(VMonitor1, &VoiceMonitor::InstanceClick, this, [this] {
        mnuStop->setEnabled(true);
        mnuSendCommand->setEnabled(true);
    });
    connect(VMonitor1, &VoiceMonitor::DblClick, this, &frmMain::VMonitor1_DblClick);
    // The call flows run on threads of their own: what they log and how their lines stand
    // reaches the window as queued events, shown when its own thread comes to them.
    connect(service.events(), &VoiceServiceEvents::logWritten, VMonitor1, &VoiceMonitor::scheduleRefresh,
            Qt::QueuedConnection);
    connect(service.events(), &VoiceServiceEvents::instancesChanged, VMonitor1, &VoiceMonitor::scheduleRefresh,
            Qt::QueuedConnection);
    connect(service.events(), &VoiceServiceEvents::instancesChanged, this, &frmMain::tellLinesAtEnd,
            Qt::QueuedConnection);
    // The hook only writes bytes that tellLinesAtEnd has prepared, so nothing has to be listed or
    // formatted while the program is ending. Keep m_linesHook declared after m_linesAtEnd: members
    // are destroyed in reverse order, so the hook goes before the bytes its lambda reads.
    m_linesHook = EndHook([this] { AtomicFile::writeAll(STDERR_FILENO, m_linesAtEnd); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    resize(640, 420);
}

frmMain::~frmMain() = default;

void frmMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QMenu *start = file->addMenu(QStringLiteral("Start..."));
    start->setObjectName(QStringLiteral("mnuStart"));
    int number = 1;
    for (const CallFlowKind &kind : CallFlowKind::all()) {
        // The running number becomes the menu's access key: the first kind is shown as "1" and its
        // caption, with the 1 underlined. The lambda below copies the kind and so does not depend
        // on the loop's reference.
        QAction *item = start->addAction(QStringLiteral("&%1 %2").arg(number++).arg(kind.menuCaption));
        item->setObjectName(QStringLiteral("mnuStart%1").arg(kind.letter));
        connect(item, &QAction::triggered, this, [this, kind] { mnuStart_Click(kind); });
        mnuStartItems.append(item);
    }
    mnuStop = file->addAction(QStringLiteral("Sto&p"), this, &frmMain::mnuStop_Click);
    mnuStop->setObjectName(QStringLiteral("mnuStop"));
    mnuStop->setEnabled(false);
    mnuSendCommand = file->addAction(QStringLiteral("Send &Command..."), this, &frmMain::sendCommand);
    mnuSendCommand->setObjectName(QStringLiteral("mnuSendCommand"));
    mnuSendCommand->setEnabled(false);
    file->addSeparator();
    // Ends at once: no question, and no stop beyond what ending the voice service does.
    file->addAction(QStringLiteral("&Exit"), this, [] { AppControl::requestQuit(0); })
        ->setObjectName(QStringLiteral("mnuExit"));

    QMenu *status = menuBar()->addMenu(QStringLiteral("&Status"));
    QMenu *detail = status->addMenu(QStringLiteral("Log &Detail"));
    const QStringList levels = {QStringLiteral("Critical Errors Only"), QStringLiteral("Significant Errors Only"),
                                QStringLiteral("All Errors Only"), QStringLiteral("All Errors and Significant Events"),
                                QStringLiteral("All Errors and Status Messages")};
    // Levels count from 1 but both arrays from 0: level 3 takes levels.at(2) and is kept in
    // mnuLogDetail[2].
    for (int level = 1; level <= 5; ++level) {
        QAction *item = detail->addAction(levels.at(level - 1), this, [this, level] { setLogLevel(level); });
        item->setObjectName(QStringLiteral("mnuLogDetail%1").arg(level));
        item->setCheckable(true);
        mnuLogDetail[level - 1] = item;
    }
    // Must match VoiceMonitor's initial m_logLevel of 3, because setLogLevel finds the item to
    // untick from that level.
    mnuLogDetail[2]->setChecked(true);
    status->addAction(QStringLiteral("&Refresh"), QKeySequence(Qt::Key_F5), VMonitor1, &VoiceMonitor::Refresh);
    status->addAction(QStringLiteral("&Clear Log"), VMonitor1, &VoiceMonitor::ClearLogWindow);
    mnuLineUse = status->addAction(QStringLiteral("Line Use"), this, &frmMain::toggleLineUse);
    mnuLineUse->setObjectName(QStringLiteral("mnuLineUse"));
    mnuLineUse->setCheckable(true);
    // The tick is read from the window each time the menu opens, since load() and showEvent can
    // show the line-use window without this item.
    connect(status, &QMenu::aboutToShow, this, [this] { mnuLineUse->setChecked(m_lineUse->isVisible()); });
    status->addAction(QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A), this, [this] {
        // This marks the instances in the LineMonitor only; the Refresh after it carries the marks
        // over to the rows.
        m_monitor.selectAll();
        VMonitor1->Refresh();
    });
    status->addAction(QStringLiteral("&Invert Selection"), this, [this] {
        m_monitor.invertSelection();
        VMonitor1->Refresh();
    });
    status->addAction(QStringLiteral("Program &Options"), this, &frmMain::showOptions)
        ->setObjectName(QStringLiteral("mnuOptions"));
    status->addAction(QStringLiteral("Voice Control &Properties..."), this, &frmMain::showProperties);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Contents"), this, [] { ShowHelp(HelpCommand::Contents); });
    help->addAction(QStringLiteral("Search"), this, [] { ShowHelp(HelpCommand::PartialKey); });
    help->addAction(QStringLiteral("Help On Help"), this, [] { ShowHelp(HelpCommand::HelpOnHelp); });
    help->addAction(QStringLiteral("About"), this, [this] {
        // An About window that is still a child of this one is shown again, so repeated choices do
        // not pile up windows.
        auto *about = findChild<frmAbout *>();
        if (!about)
            about = new frmAbout(this);
        about->show();
    });
}

void frmMain::load()
{
    UseHelpPage(QStringLiteral("linewatch.html"));
    CenterForm(this);
    for (QAction *item : std::as_const(mnuStartItems))
        item->setEnabled(true);
    if (!m_commandLine.isEmpty()) {
        // A failure does not hold back the rest: startCommandLine has returned its whole list
        // before the first message appears.
        for (const QString &failure : m_monitor.startCommandLine(m_commandLine))
            showStartFailure(failure);
    }
    VMonitor1->Refresh();
    // While this window is not yet visible, this call only sets m_lineUseWaits.
    showLineUse();
    Timer1->start();
    m_clockTimer->start();
}

void frmMain::showStartFailure(const QString &what)
{
    Prompt::instance().message(QStringLiteral("Error starting application.  ") + what, Prompt::Ok, Prompt::Exclamation);
}

void frmMain::mnuStart_Click(const CallFlowKind &kind)
{
    QList<int> lines;
    {
        // The inner block destroys the dialog before any line is started. When it is cancelled,
        // lines stays empty and the loop below does nothing.
        frmSelectLines select(m_monitor.linesInUse(), this);
        if (select.exec() == QDialog::Accepted)
            lines = select.chosenLines();
    }
    for (int line : std::as_const(lines)) {
        const Result<int> started = m_monitor.start(kind, line, kind.menuProgress);
        if (!started)
            showStartFailure(kind.description + QStringLiteral(" on line ") + QString::number(line)
                             + QStringLiteral(": ") + started.reason());
    }
    ShowProgress(QString());
    VMonitor1->Refresh();
}

// Asks no confirmation itself; the menu, the double click and closeEvent each put their own
// question before calling it.
void frmMain::StopSelectedInstances()
{
    bool any = false;
    // Looks for marks among the instances listed now, so a mark counts only if its instance is
    // still there.
    for (const VoiceService::InstanceInfo &info : m_monitor.instances())
        any = any || m_monitor.isSelected(info.id);
    if (!any) {
        Prompt::instance().message(QStringLiteral("You must first select an application to stop."));
    } else {
        for (const LineMonitor::StopFailure &failure : m_monitor.stopSelected())
            Prompt::instance().message(QStringLiteral("Error stopping application.  ") + failure.reason);
    }
    VMonitor1->Refresh();
}

void frmMain::mnuStop_Click()
{
    if (Prompt::instance().message(QStringLiteral("Are you sure you want to stop the specified instance(s)?"),
                                   Prompt::YesNo)
        != Prompt::AnswerYes)
        return;
    StopSelectedInstances();
    // Counted after the stop, so an instance that could not be stopped keeps both items enabled
    // for another attempt.
    if (m_monitor.InstanceTotal() == 0) {
        mnuStop->setEnabled(false);
        mnuSendCommand->setEnabled(false);
    }
}

void frmMain::VMonitor1_DblClick()
{
    if (m_monitor.InstanceTotal() == 0)
        return;
    // Acts on the selection marks, which may cover more instances than the row that was
    // double-clicked.
    if (Prompt::instance().message(QStringLiteral("Press OK to stop the selected telephony applications."),
                                   Prompt::OkCancel, Prompt::NoIcon, QStringLiteral("Stop Selected Applications"))
        == Prompt::AnswerOk)
        StopSelectedInstances();
}

void frmMain::Timer1_Timer()
{
    const LineMonitor::Tick tick = m_monitor.tick();
    // The optional is tested, not its value: a sample of 0 busy lines is still counted, while a
    // tick without a sample leaves the line-use counters alone.
    if (tick.busySample)
        m_lineUse->sample(*tick.busySample);
    VMonitor1->Refresh();
}

void frmMain::setLogLevel(int level)
{
    // The old level has to be read before it is replaced. Going from 3 to 5 unticks index 2 and
    // ticks index 4. Choosing 3 again also ends ticked, although Qt has just toggled the clicked
    // item off, because the tick is set last.
    mnuLogDetail[VMonitor1->LogLevel() - 1]->setChecked(false);
    VMonitor1->setLogLevel(level);
    mnuLogDetail[level - 1]->setChecked(true);
}

void frmMain::sendCommand()
{
    // The command goes to the instance clicked last, whatever the selection marks say; 0 means no
    // row has been clicked yet.
    const int id = VMonitor1->currentInstance();
    if (id == 0)
        return;
    bool ok = false;
    const QString command = Prompt::instance().input(QStringLiteral("Command to send to instance %1:").arg(id),
                                                     QStringLiteral("Send Command"), QString(), &ok);
    if (!ok || command.isEmpty())
        return;
    if (const Outcome sent = m_monitor.service().SendCommand(id, command); !sent)
        Prompt::instance().message(sent.reason(), Prompt::Ok, Prompt::Exclamation);
    VMonitor1->Refresh();
}

void frmMain::showProperties()
{
    // Without a voice board the service drives simulated lines: say so, with what runs.
    Prompt::instance().message(QStringLiteral("Voice service on simulated lines (no voice board).\n"
                                              "Running applications: %1\nLog detail level: %2")
                                   .arg(m_monitor.InstanceTotal())
                                   .arg(VMonitor1->LogLevel()),
                               Prompt::Ok, Prompt::Information, QStringLiteral("Voice Control Properties"));
}

void frmMain::toggleLineUse()
{
    if (m_lineUse->isVisible())
        m_lineUse->hide();
    else
        showLineUse();
    // Clicking has already toggled the item, so the tick is set again from what the window really
    // shows.
    mnuLineUse->setChecked(m_lineUse->isVisible());
}

void frmMain::showLineUse()
{
    // Placed by a window that is not on the screen yet, and shown before it, the line-use
    // window would end up behind it.
    m_lineUseWaits = !isVisible();
    if (!m_lineUseWaits)
        m_lineUse->showBeside(this);
}

void frmMain::showEvent(QShowEvent *event)
{
    // The base class handles the event first; the waiting line-use window is then taken up with no
    // tries used.
    QMainWindow::showEvent(event);
    if (m_lineUseWaits)
        showLineUseOnceFramed(0);
}

void frmMain::showLineUseOnceFramed(int tries)
{
    // Beside this window's frame, once a window manager has put one around it; where none
    // comes (no window manager), after a short while.
    constexpr int MaxTries = 20;
    constexpr int TryMs = 50;
    // If this window is hidden between tries, the chain ends here but m_lineUseWaits stays set, so
    // the next showEvent starts a new one. If the line-use window has been shown meanwhile, the
    // flag is down and a leftover try does nothing.
    if (!m_lineUseWaits || !isVisible())
        return;
    // Without a frame the two rectangles are equal. The tries run from 0 to 20 at 50 ms apart, so
    // the wait ends after about a second at the latest.
    if (frameGeometry() != geometry() || tries >= MaxTries) {
        showLineUse();
        return;
    }
    QTimer::singleShot(TryMs, this, [this, tries] { showLineUseOnceFramed(tries + 1); });
}

void frmMain::showOptions()
{
    frmTeleOptions options(this);
    options.exec();
}

void frmMain::showTime()
{
    // The panel shows minutes only, but the timer runs every second, so a new minute appears about
    // a second late at most. The constructor also calls this, so the panel has a time before the
    // timer starts.
    m_timePanel->setText(Clock::instance().now().time().toString(QStringLiteral("h:mm AP")));
}

void frmMain::tellLinesAtEnd()
{
    QStringList lines;
    for (const VoiceService::InstanceInfo &info : m_monitor.instances())
        lines.append(info.line > 0 ? QString::number(info.line) : info.description);
    // With nothing running the text is emptied again, so lines that have ended are not reported by
    // the hook.
    m_linesAtEnd = lines.isEmpty()
                       ? QByteArray()
                       : (QCoreApplication::applicationName() + QStringLiteral(": the telephony applications on lines ")
                          + lines.join(QStringLiteral(", "))
                          + QStringLiteral(" end with the program, in the middle of any call they serve; none was "
                                           "stopped first.\n"))
                             .toLocal8Bit();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    m_lineUse->hide();
    VMonitor1->Refresh();
    // The answer decides only whether the instances are stopped first. After a No, or after a stop
    // that failed, the window still closes and the program is still asked to quit.
    if (m_monitor.InstanceTotal() > 0
        && Prompt::instance().message(QStringLiteral("Do you want to stop all currently running telephony applications?"),
                                      Prompt::YesNo, Prompt::Question, QStringLiteral("Stop All Applications"))
               == Prompt::AnswerYes) {
        // All instances are marked first because StopSelectedInstances goes by the marks; the
        // operator's own selection may cover only some of them.
        m_monitor.selectAll();
        StopSelectedInstances();
    }
    event->accept();
    AppControl::requestQuit(0);
}

} // namespace Linewatch
