#include "BareWindow.h"

#include "GuiMiscUi.h"
#include "WindowSystem.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

// How often a shown bare window looks whether it is still where it belongs.
constexpr int KeepingIntervalMs = 500;

} // namespace

BareWindow::BareWindow(QWidget *window) : QObject(window), m_window(window)
{
    m_caption = new QLabel(window->windowTitle(), window);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_caption->hide();
    // The edge is drawn over the window's controls, which lie inside it, and lets every touch
    // through to them.
    m_edge = new QFrame(window);
    m_edge->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette shadow = m_edge->palette();
    shadow.setColor(QPalette::WindowText, shadow.color(QPalette::Shadow));
    m_edge->setPalette(shadow);
    m_edge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_edge->hide();
    m_keeper = new QTimer(this);
    m_keeper->setInterval(KeepingIntervalMs);
    connect(m_keeper, &QTimer::timeout, this, &BareWindow::keep);
    window->installEventFilter(this);
}

void BareWindow::setBare(bool bare)
{
    m_bare = bare;
    m_window->setWindowFlag(Qt::FramelessWindowHint, bare);
    m_caption->setVisible(bare);
    m_edge->setVisible(bare);
}

void BareWindow::keep()
{
    if (!m_window->isVisible())
        return;
    WindowSystem::showOnEveryDesktop(m_window);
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

bool BareWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        m_caption->setText(m_window->windowTitle());
        break;
    case QEvent::Show:
        if (m_bare) {
            // Shown again: where it was first put, whatever the window manager did to it since.
            if (m_place)
                PlaceWindow(m_window, *m_place);
            WindowSystem::showOnEveryDesktop(m_window);
            m_keeper->start();
            // The window places itself as it is shown; its place is known once that is done.
            QTimer::singleShot(0, this, [this] {
                if (!m_place && m_window->isVisible())
                    m_place = m_window->pos();
            });
        }
        [[fallthrough]];
    case QEvent::Resize:
    case QEvent::ChildAdded:
        // Over every control, also one added after it, and as large as the window.
        if (m_edge) {
            m_edge->setGeometry(m_window->rect());
            m_edge->raise();
        }
        break;
    case QEvent::Move:
        m_sinceMove.start();
        break;
    case QEvent::Hide:
        m_keeper->stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
