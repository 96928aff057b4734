#include "ScreenKeeper.h"

#include "GuiMiscUi.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Gives every top-level window shown a keeper of its own, once keepEveryWindow asked it.
class EveryWindow : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            // Pop-ups and tool tips stand over their window only while it is used; the window
            // manager leaves them alone.
            const Qt::WindowType type = window->windowType();
            const bool managed = type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
            if (window->isWindow() && managed && !ScreenKeeper::of(window))
                new ScreenKeeper(window, ScreenKeeper::Hold::Place);
        }
        return QObject::eventFilter(watched, event);
    }
};

EveryWindow *g_everyWindow = nullptr;

} // namespace

ScreenKeeper::ScreenKeeper(QWidget *window, Hold hold) : QObject(window), m_window(window), m_hold(hold), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ScreenKeeper"));
    m_timer->setInterval(LookIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ScreenKeeper::look);
    window->installEventFilter(this);
    if (window->isVisible())
        started();
}

ScreenKeeper *ScreenKeeper::of(const QWidget *window)
{
    return window ? window->findChild<ScreenKeeper *>(QStringLiteral("ScreenKeeper"), Qt::FindDirectChildrenOnly) : nullptr;
}

void ScreenKeeper::keepEveryWindow(bool keep)
{
    if (keep && !g_everyWindow) {
        g_everyWindow = new EveryWindow;
        qApp->installEventFilter(g_everyWindow);
    } else if (!keep && g_everyWindow) {
        delete g_everyWindow;
        g_everyWindow = nullptr;
    }
}

void ScreenKeeper::showAs(Qt::WindowState state)
{
    m_asked = state;
    WindowSystem::showInState(m_window, state);
}

void ScreenKeeper::started()
{
    // Before the window manager takes the window on, where it can: the window's own wish.
    WindowSystem::showOnEveryDesktop(m_window);
    m_timer->start();
    if (m_hold != Hold::Place || !(m_window->windowFlags() & Qt::FramelessWindowHint))
        return;
    // Shown again: where it was first put, whatever the window manager did to it since.
    if (m_place)
        PlaceWindow(m_window, *m_place);
    // The window places itself as it is shown; its place is known once that is done.
    QTimer::singleShot(0, this, [this] {
        if (!m_place && m_window->isVisible())
            m_place = m_window->pos();
    });
}

void ScreenKeeper::look()
{
    ++m_looks;
    if (!m_window->isVisible())
        return;
    WindowSystem::showOnEveryDesktop(m_window);
    if (m_hold == Hold::Place)
        keepPlace();
    else
        keepScreen();
}

void ScreenKeeper::keepPlace()
{
    const bool settled = !m_sinceMove.isValid() || m_sinceMove.elapsed() >= MoveSettlesMs;
    if (!m_place || !settled)
        return;
    if (WindowSystem::shownCorner(m_window) != *m_place) {
        WindowSystem::moveTo(m_window, *m_place);
        m_sinceMove.start();
    } else if (m_window->pos() != *m_place) {
        // Where it belongs, but Qt has taken a stale place from the window system: told the
        // place again, it opens the window's pop-ups (a date's calendar) beside it again.
        PlaceWindow(m_window, *m_place);
    }
}

bool ScreenKeeper::fillsScreen() const
{
    const QScreen *screen = m_window->screen();
    return (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && screen
           && m_window->geometry().contains(screen->availableGeometry());
}

void ScreenKeeper::takeAskedState()
{
    if (m_asked == Qt::WindowMinimized)
        return;
    if (m_window->isMinimized() || (m_asked == Qt::WindowMaximized && !fillsScreen()))
        showAs(m_asked);
}

void ScreenKeeper::keepScreen()
{
    // Still counted maximised, the window may stand smaller than the screen: a window manager
    // that ends gives it back its normal size, and one that starts may take it on so. A
    // shortfall seen at one look may be the window manager still at work; seen at the next
    // too, it is the keeper's to mend.
    const bool fallsShort = m_asked == Qt::WindowMaximized && !m_window->isMinimized() && !fillsScreen();
    m_shortLooks = fallsShort ? m_shortLooks + 1 : 0;
    if (m_shortLooks >= 2) {
        m_shortLooks = 0;
        takeAskedState();
    }
    // Hidden by the window manager without being minimised (its show-desktop key), the window
    // asks to be shown again.
    if (m_asked != Qt::WindowMinimized && !m_window->isMinimized() && m_window->windowHandle()
        && !m_window->windowHandle()->isExposed())
        WindowSystem::stopShowingDesktop(m_window);
}

bool ScreenKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        started();
        break;
    case QEvent::Hide:
        // Hidden by the program. A hide the window system tells (minimised, the desktop
        // shown in place of the windows) is for the keeper to undo.
        if (!event->spontaneous())
            m_timer->stop();
        break;
    case QEvent::Move:
        m_sinceMove.start();
        break;
    case QEvent::WindowStateChange:
        // What the window system does to the window is undone at once: minimised (by the
        // window manager's keys, or by a box's minimise that takes the window's whole family)
        // the kiosk's screen would stay black; made a smaller window by the window manager's
        // menu it would stand in the middle of a black screen. A state the program itself
        // sets comes unspontaneously and stands, but for a minimise it did not ask.
        if (m_hold == Hold::Screen && (m_window->isMinimized() || event->spontaneous()))
            QTimer::singleShot(0, this, &ScreenKeeper::takeAskedState);
        break;
    case QEvent::ActivationChange:
        // Back in use after the program's own minimise: a later minimise is the window
        // manager's again, and the window fills the screen. (The states a window manager
        // reports on the way to minimised are no sign of that.)
        if (m_hold == Hold::Screen && m_window->isActiveWindow() && !m_window->isMinimized()
            && m_asked == Qt::WindowMinimized) {
            m_asked = Qt::WindowMaximized;
            QTimer::singleShot(0, this, &ScreenKeeper::takeAskedState);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
