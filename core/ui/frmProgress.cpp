#include "frmProgress.h"

#include "Clock.h"
#include "ProgramArt.h"
#include "Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

namespace {
constexpr int kWidth = 4530, kHeight = 720, kTop = 300;
constexpr int kIcon = 480, kLabelWidth = 3735, kBarHeight = 255;

QPointer<frmProgress> g_window;
} // namespace

frmProgress::frmProgress(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmProgress"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(Twips::toPixels(kIcon), Twips::toPixels(kIcon));
    Image1->setPixmap(ProgramArt::progressIcon(Twips::toPixels(kIcon)));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Plain text: an ampersand shows as typed, and markup in a message is not interpreted.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setFixedWidth(Twips::toPixels(kLabelWidth));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    pnlProgress = new QProgressBar(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    pnlProgress->setRange(0, 100);
    pnlProgress->setTextVisible(false);
    pnlProgress->setFixedSize(Twips::toPixels(kLabelWidth), Twips::toPixels(kBarHeight));
    pnlProgress->hide();

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(4);
    layout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(Label1, 0, 1, Qt::AlignTop);
    layout->addWidget(pnlProgress, 1, 1, Qt::AlignTop);
    layout->setRowStretch(2, 1);

    setFixedWidth(Twips::toPixels(kWidth));
    setMinimumHeight(Twips::toPixels(kHeight));
    resize(Twips::toPixels(kWidth), Twips::toPixels(kHeight));
}

frmProgress::~frmProgress()
{
    if (CurrentProgressDisplay() == this)
        SetProgressDisplay(nullptr);
}

void frmProgress::showProgress(const QString &text, int done, int total)
{
    const ProgressState::Update update = m_state.update(text, percentOf(done, total));
    pnlProgress->setVisible(update.barVisible);
    if (update.barVisible)
        pnlProgress->setValue(update.percent);
    if (update.textChanged) {
        Label1->setText(update.text);
        // The window keeps its width and grows downward to fit a longer message.
        adjustSize();
    }
    if (update.show) {
        placeOnScreen();
        show();
        raise();
    }
    if (update.hide)
        hide();
    if (update.repaint) {
        ++m_immediateRepaints;
        repaint();
    }
}

void frmProgress::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (isVisible())
        hide();
}

void frmProgress::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // However the window went (a click, the unloader closing every window), the next call
    // with the same text must not believe it is still on screen.
    if (m_state.isVisible())
        m_state.hiddenByUser();
}

void frmProgress::placeOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Centred across the screen, fractions kept until the last step.
    const double left = (Twips::fromPixels(area.width()) - Twips::fromPixels(width())) / 2.0;
    move(area.left() + qRound(left / Twips::PerPixel), area.top() + Twips::toPixels(kTop));
}

frmProgress *ProgressWindow()
{
    if (!g_window)
        g_window = new frmProgress;
    return g_window;
}

void KeepProgressWindowPainted()
{
    // The window system must be heard for the window to be mapped, exposed and painted at
    // all; user input stays queued, so nobody acts on a program that is going away.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void InstallProgressWindow()
{
    SetProgressDisplay(ProgressWindow());
    Clock::setPaintHook(&KeepProgressWindowPainted);
}
