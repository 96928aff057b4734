#include "BareWindow.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace {

// Puts `caption` above everything else in `layout`: first in a box layout, on a row of its
// own above the others in a grid.
void putOnTop(QLayout *layout, QWidget *caption)
{
    if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        box->insertWidget(0, caption);
        return;
    }
    auto *grid = qobject_cast<QGridLayout *>(layout);
    if (!grid)
        return;
    struct Cell
    {
        QLayoutItem *item;
        int row, column, rows, columns;
    };
    QList<Cell> cells;
    while (grid->count() > 0) {
        Cell cell{};
        grid->getItemPosition(0, &cell.row, &cell.column, &cell.rows, &cell.columns);
        cell.item = grid->takeAt(0);
        cells.append(cell);
    }
    for (const Cell &cell : std::as_const(cells))
        grid->addItem(cell.item, cell.row + 1, cell.column, cell.rows, cell.columns, cell.item->alignment());
    grid->addWidget(caption, 0, 0, 1, grid->columnCount());
}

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
    window->installEventFilter(this);
}

void BareWindow::setBare(bool bare)
{
    m_bare = bare;
    m_window->setWindowFlag(Qt::FramelessWindowHint, bare);
    m_caption->setVisible(bare);
    m_edge->setVisible(bare);
}

void BareWindow::dress(QWidget *window)
{
    auto *bare = new BareWindow(window);
    // Qt's input box lays its controls out when it is first measured.
    if (!window->layout())
        window->minimumSizeHint();
    putOnTop(window->layout(), bare->caption());
    bare->setBare(true);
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
    case QEvent::Resize:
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
