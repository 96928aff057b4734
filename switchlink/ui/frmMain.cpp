#include "frmMain.h"

#include "AppControl.h"
#include "ErrorBox.h"
#include "GuiMiscUi.h"
#include "Help.h"
#include "ProgramLog.h"
#include "Prompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SwitchErrors.h"
#include "TimeRange.h"
#include "WholeTitle.h"
#include "UpDown.h"
#include "frmInterfaces.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace Pbxlink {

namespace {
QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

void frmMain::nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("pbxlink"));
    QGuiApplication::setApplicationDisplayName(Caption);
    QCoreApplication::setOrganizationName(QStringLiteral("Deskora"));
    InstallWholeTitles();
}

frmMain::frmMain(SwitchEnvironment environment, QWidget *parent)
    : QWidget(parent), m_link(std::make_unique<SwitchLink>(std::move(environment), this))
{
    // The window takes input while a pass waits for files or for a locked database.
    m_link->setPassesInBackground(true);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Caption);

    buildControls();
    buildProcessingControl();
    buildLayout();
    connectControls();

    m_openEditor = [this](QWidget *owner) {
        frmInterfaces editor(m_link->dataDirectory(), owner);
        editor.exec();
    };
}

void frmMain::buildControls()
{
    lblMessage = label(QStringLiteral("lblMessage"), QString(), this);
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumHeight(40);
    lblErrorCount = label(QStringLiteral("lblErrorCount"), QString(), this);
    lblErrorCount->setStyleSheet(QStringLiteral("color: red;"));
    lblErrorCount->setVisible(false);

    cmdStart = button(QStringLiteral("cmdStart"), QStringLiteral("Stop Processing"), this);
    cmdReset = button(QStringLiteral("cmdReset"), QStringLiteral("Reset"), this);
    cmdReset->setEnabled(false);
    cmdEdit = button(QStringLiteral("cmdEdit"), QStringLiteral("Edit Interfaces"), this);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Close"), this);
}

void frmMain::buildProcessingControl()
{
    Frame1 = new QGroupBox(QStringLiteral("Processing Control"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    TimeRange1 = new TimeRange(Frame1);
    TimeRange1->setObjectName(QStringLiteral("TimeRange1"));
    lblSeconds = label(QStringLiteral("lblSeconds"), QStringLiteral("60"), Frame1);
    lblSeconds->setMinimumWidth(40);
    lblSeconds->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown1 = new UpDown(Frame1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(SwitchLink::MinSeconds, SwitchLink::MaxSeconds);
    UpDown1->setSingleStep(SwitchLink::SecondsStep);
    chkSave = new QCheckBox(Frame1);
    chkSave->setObjectName(QStringLiteral("chkSave"));
    chkMirrorANS = new QCheckBox(QStringLiteral("Mirror ANS files to Data Directory"), Frame1);
    chkMirrorANS->setObjectName(QStringLiteral("chkMirrorANS"));

    auto *frameLayout = new QGridLayout(Frame1);
    frameLayout->addWidget(label(QStringLiteral("Label3"), QStringLiteral("Operating Hours"), Frame1), 0, 0);
    frameLayout->addWidget(TimeRange1, 0, 1, 1, 3);
    frameLayout->addWidget(label(QStringLiteral("Label1"), QStringLiteral("Process Every"), Frame1), 1, 0);
    auto *period = new QHBoxLayout;
    period->addWidget(lblSeconds);
    period->addWidget(UpDown1);
    period->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Seconds"), Frame1));
    period->addStretch();
    frameLayout->addLayout(period, 1, 1, 1, 3);
    auto *save = new QHBoxLayout;
    save->addWidget(chkSave);
    save->addWidget(label(QStringLiteral("Label4"), QStringLiteral("Save Values to DKR.INI instead of Registry"),
                          Frame1));
    save->addStretch();
    frameLayout->addLayout(save, 2, 0, 1, 4);
    frameLayout->addWidget(chkMirrorANS, 3, 0, 1, 4);
}

void frmMain::buildLayout()
{
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdStart, cmdReset, cmdEdit, cmdClose})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addWidget(lblErrorCount);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
}

void frmMain::connectControls()
{
    // The up-down starts from the period shown; its steps replace the caption.
    connect(UpDown1, &UpDown::valueChanged, this, [this](int value) {
        lblSeconds->setText(QString::number(value));
        m_link->setSeconds(lblSeconds->text());
        refreshHeld();
    });
    connect(TimeRange1, &TimeRange::changed, this, [this] {
        m_link->setStartHour(TimeRange1->StartHour());
        m_link->setEndHour(TimeRange1->EndHour());
        refreshHeld();
    });
    connect(chkSave, &QCheckBox::toggled, this, &frmMain::refreshHeld);
    m_held.setLeft(QStringLiteral("Only the window's Close stores them."));
    connect(chkMirrorANS, &QCheckBox::toggled, this, [this](bool on) { m_link->setMirrorAnswers(on); });
    connect(cmdStart, &QPushButton::clicked, this, &frmMain::cmdStart_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmMain::cmdReset_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmMain::cmdEdit_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmMain::cmdClose_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
}

frmMain::~frmMain()
{
    // What a pass posts while it is waited for goes to the log only.
    m_link->setSink(nullptr);
}

bool frmMain::load()
{
    UseHelpPage(QStringLiteral("pbxlink.html"));
    if (!settingsReadable())
        return false;
    m_link->loadSettings();
    // The controls show what was read; an hour beyond the control's range was logged.
    const QSignalBlocker blockHours(TimeRange1);
    TimeRange1->setStartHour(m_link->startHour());
    TimeRange1->setEndHour(m_link->endHour());
    lblSeconds->setText(m_link->seconds());
    {
        const QSignalBlocker blockPeriod(UpDown1);
        UpDown1->setValue(m_link->seconds().toInt());
    }
    m_readStart = m_link->startHour();
    m_readEnd = m_link->endHour();
    m_readSeconds = m_link->seconds();

    // Only at start: a missing database, a hold or the log-off time end the program here,
    // without a message, since pbxlink has no progress window to show it in.
    const Result<ShutdownCheck> check = CheckShutdown(ShutdownMoment::Start);
    if (check && *check == ShutdownCheck::Ending)
        return false;
    if (!check) {
        m_link->countError();
        m_link->PostMessage(SwitchErrors::errorLine(check.outcome())
                            + QStringLiteral(" While Reading Setting Actions/Logoff"));
    }
    m_link->PostMessage(StartedText);
    showFirstPass();
    Timer1->start();
    return true;
}

bool frmMain::settingsReadable()
{
    // Every setting would read as its default, the data folder among them; and a data folder
    // that is no site's is not worked in. pbxlink runs unattended, often started by a timer
    // that loses standard error: the refusal goes to Switch.Log too (in the program's folder,
    // whatever the settings say), unless that lies in the data folder the program refuses,
    // where nobody looks for why it was refused; and it stays shown in the window a little
    // over ten seconds before the program ends.
    Outcome readable = CheckSettingsFiles(SwitchSettings::Files);
    bool folderRefused = false;
    if (const Outcome usable = CheckDataFolder(DataDirectory()); readable && !usable) {
        readable = usable.asFailure(); // logged with a number, as every line of Switch.Log is
        folderRefused = true;
    }
    if (readable)
        return true;
    m_link->countError();
    QString line = SwitchErrors::errorLine(readable);
    line += line.endsWith(QLatin1Char('.')) ? QStringLiteral(" pbxlink will shut down.")
                                            : QStringLiteral(". pbxlink will shut down.");
    std::fprintf(stderr, "pbxlink: %s\n", qPrintable(line));
    std::fflush(stderr);
    if (folderRefused && ProgramLog::liesIn(m_link->log().directory(), DataDirectory()))
        showMessage(line);
    else
        m_link->PostMessage(line);
    HoldOnScreen(this);
    AppControl::requestQuit(ErrorExitCode);
    return false;
}

void frmMain::showMessage(const QString &text)
{
    // A status that wraps to more lines makes the window higher, never squeezes its controls.
    SetMessageText(lblMessage, text);
}

void frmMain::showErrorCount(int count)
{
    if (count != 0)
        lblErrorCount->setText(QString::number(count) + QStringLiteral(" Messages Posted to Log File"));
    lblErrorCount->setVisible(count != 0);
    cmdReset->setEnabled(count != 0);
}

void frmMain::Timer1_Timer()
{
    // The moment a pass of this tick starts.
    const QDateTime at = m_link->now();
    switch (m_link->Tick()) {
    case SwitchLink::TickOutcome::Waiting:
        showFirstPass();
        break;
    case SwitchLink::TickOutcome::PassDone:
    case SwitchLink::TickOutcome::PassFailed:
    case SwitchLink::TickOutcome::PassStarted:
        m_passSeen = true;
        showLastPass(at);
        break;
    default:
        break;
    }
}

void frmMain::showFirstPass()
{
    if (m_passSeen)
        return;
    // Only the label: the log keeps "Started:" alone. A period that cannot run says so at
    // the next tick.
    const QDateTime at = m_link->nextPassAt();
    if (at.isValid())
        showMessage(StartedText + QStringLiteral(" first pass at ") + at.toString(QStringLiteral("HH:mm:ss")));
}

void frmMain::showLastPass(const QDateTime &at)
{
    // The label shows what was last posted, and what the pass posts follows. While nothing
    // has been posted since the start, a bare "Started:" would read as if no pass had run:
    // the label says when the last one ran (the log keeps "Started:" alone).
    const QString posted = m_link->message();
    showMessage(posted == StartedText ? StartedText + QStringLiteral(" last pass at ") + at.toString(QStringLiteral("HH:mm:ss"))
                                      : posted);
}

void frmMain::cmdStart_Click()
{
    m_link->toggleProcessing();
    cmdStart->setText(m_link->isStopped() ? QStringLiteral("Start Processing") : QStringLiteral("Stop Processing"));
}

void frmMain::cmdReset_Click()
{
    m_link->resetErrorCount();
}

void frmMain::cmdEdit_Click()
{
    // The timer goes on ticking while the editor is open; a pass that falls due runs.
    if (m_openEditor)
        m_openEditor(this);
}

void frmMain::cmdClose_Click()
{
    takeControls();
    if (const Outcome saved = m_link->saveSettings(chkSave->isChecked()); saved) {
        m_held.clear();
    } else {
        // Nothing is lost silently: the person who pressed Close is told that the values
        // shown are not kept, and the log keeps why the settings stayed as they were.
        m_link->countError();
        m_link->PostMessage(QStringLiteral("Settings not saved: ") + saved.reason());
        Prompt::instance().message(QStringLiteral("The settings could not be saved.  ") + InUsersWords(saved), Prompt::Ok,
                                   Prompt::Exclamation);
    }
    close();
}

void frmMain::takeControls()
{
    m_link->setStartHour(TimeRange1->StartHour());
    m_link->setEndHour(TimeRange1->EndHour());
    m_link->setSeconds(lblSeconds->text());
}

void frmMain::refreshHeld()
{
    QStringList values;
    if (TimeRange1->StartHour() != m_readStart || TimeRange1->EndHour() != m_readEnd)
        values.append(
            QStringLiteral("Operating Hours \"%1:00 to %2:00\"").arg(TimeRange1->StartHour()).arg(TimeRange1->EndHour()));
    if (lblSeconds->text() != m_readSeconds)
        values.append(QStringLiteral("Process Every \"%1\" Seconds").arg(lblSeconds->text()));
    if (chkSave->isChecked())
        values.append(QStringLiteral("Save Values to DKR.INI instead of Registry \"ticked\""));
    m_held.hold(QStringLiteral("pbxlink's window \"%1\"").arg(Caption.trimmed()), values);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Timer1->stop();
    if (!m_closing) {
        m_closing = true;
        EndProgram();
    }
    event->accept();
}

} // namespace Pbxlink
