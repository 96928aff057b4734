#include "RowsOnLeaving.h"

#include "DataGrid.h"

#include <QEvent>
#include <QWidget>

RowsOnLeaving::RowsOnLeaving(QWidget *window, DataGrid *grid, std::function<bool()> writable)
    : QObject(window), m_window(window), m_owner(window->metaObject()), m_grid(grid),
      m_writable(std::move(writable))
{
    window->installEventFilter(this);
}

bool RowsOnLeaving::mayGo()
{
    return !writable() || m_grid->commit();
}

bool RowsOnLeaving::eventFilter(QObject *watched, QEvent *event)
{
    // Another window takes the activation (a dialog of this window's own, a box, the main
    // window): the row is written, or told and kept, so that it is neither left unwritten
    // when the program ends meanwhile nor written later with what the user has forgotten.
    // The window stays open. A window whose own class is already destroyed (its base's
    // destructor hides it) has nothing left to write, and `writable` may not be asked.
    if (!m_window->metaObject()->inherits(m_owner))
        return QObject::eventFilter(watched, event);
    if (watched == m_window && event->type() == QEvent::WindowDeactivate && m_window->isVisible() && writable())
        m_grid->commit();
    return QObject::eventFilter(watched, event);
}
