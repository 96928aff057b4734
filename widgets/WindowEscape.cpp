#include "WindowEscape.h"

#include "DataGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

namespace {

bool isEscape(const QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Asks for Escape while its list is shown (a shortcut then leaves the key to the list) and
// closes the list with it.
class DropDownEscape : public QObject
{
public:
    DropDownEscape(QWidget *list, std::function<void()> close)
        : QObject(list), m_list(list), m_close(std::move(close))
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_list || !m_list->isVisible() || !isEscape(event))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_close();
        return true;
    }

private:
    QWidget *m_list;
    std::function<void()> m_close;
};

} // namespace

WindowEscape::WindowEscape(QWidget *window, std::function<void()> escape)
    : QObject(window), m_window(window), m_shortcut(new QShortcut(QKeySequence(Qt::Key_Escape), window)),
      m_escape(std::move(escape))
{
    setObjectName(QStringLiteral("windowEscape"));
    connect(m_shortcut, &QShortcut::activated, this, &WindowEscape::pressed);
    // A dropped-down list or a menu is a window of its own, which the key reaches through
    // the application: the window's shortcut would take it first.
    qApp->installEventFilter(this);
}

void WindowEscape::dropDownList(QWidget *list, std::function<void()> close)
{
    new DropDownEscape(list, std::move(close));
}

bool WindowEscape::eventFilter(QObject *watched, QEvent *event)
{
    // An open pop-up holds the keyboard: the key is its own, whichever window opened it.
    if (event->type() == QEvent::ShortcutOverride && isEscape(event) && QApplication::activePopupWidget()) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void WindowEscape::pressed()
{
    if (!gridRowTakes())
        m_escape();
}

bool WindowEscape::gridRowTakes()
{
    // A cell editor asks for the key itself; a row edited outside one is the grid's to give up.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    for (DataGrid *grid : m_window->findChildren<DataGrid *>())
        if (grid->isAncestorOf(focus))
            return grid->handleKey(Qt::Key_Escape, Qt::NoModifier);
    return false;
}
