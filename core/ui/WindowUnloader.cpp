/*
 * An event filter on the application object notes windows as they are first shown, and the
 * callback handed to SetWindowUnloader later closes them in reverse. The list holds guarded
 * pointers, so a window may be destroyed at any time without being taken out.
 */
#include "WindowUnloader.h"

#include "Shutdown.h"
#include "WindowValues.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

WindowUnloader::WindowUnloader(QObject *parent)
    : QObject(parent)
{
}

bool WindowUnloader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // A window shown again keeps its first place: shows of A, B, A are held as A, B and closed
        // as B, A.
        if (widget->isWindow() && !widget->inherits("QMenu") && !m_windows.contains(widget))
            m_windows.append(widget);
    }
    return QObject::eventFilter(watched, event);
}

QList<QWidget *> WindowUnloader::windowsInOrder() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : m_windows) {
        // The guard of a destroyed window reads null and is left out.
        if (w)
            out.append(w);
    }
    return out;
}

void WindowUnloader::unloadAll()
{
    if (m_unloading)
        return;
    m_unloading = true;
    QList<QWidget *> order = windowsInOrder();
    std::reverse(order.begin(), order.end());
    // Windows made but never shown are loaded too; they go after the shown ones.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!order.contains(w) && !w->inherits("QMenu") && !w->inherits("QDesktopScreenWidget"))
            order.append(w);
    }
    // Closing one window may destroy others still waiting in the order; guards let the loop pass
    // over them.
    QList<QPointer<QWidget>> guarded;
    for (QWidget *w : order)
        guarded.append(w);
    for (const QPointer<QWidget> &w : guarded) {
        if (w)
            w->close();
    }
    m_unloading = false;
}

void InstallWindowUnloader()
{
    WindowValues::install();
    // Owned by the application object; the guard notices when that is gone (tests make more than one).
    static QPointer<WindowUnloader> unloader;
    if (!unloader) {
        unloader = new WindowUnloader(qApp);
        qApp->installEventFilter(unloader);
    }
    // The static guard is read when the callback runs, so a call after the application object is
    // gone does nothing.
    SetWindowUnloader([] {
        if (unloader)
            unloader->unloadAll();
    });
}
