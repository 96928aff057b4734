#include "BareWindow.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QWidget>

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
    window->installEventFilter(this);
}

void BareWindow::setBare(bool bare)
{
    m_bare = bare;
    m_window->setWindowFlag(Qt::FramelessWindowHint, bare);
    m_caption->setVisible(bare);
    m_edge->setVisible(bare);
}

bool BareWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        m_caption->setText(m_window->windowTitle());
        break;
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ChildAdded:
        // Over every control, also one added after it, and as large as the window.
        if (m_edge) {
            m_edge->setGeometry(m_window->rect());
            m_edge->raise();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
