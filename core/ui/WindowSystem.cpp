#include "WindowSystem.h"

#include "GuiMiscUi.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef DESKORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace WindowSystem {

#ifdef DESKORA_HAVE_XCB
namespace {

// The X connection when the program runs on an X display.
xcb_connection_t *x11()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

// The atom of `name`; none when the server has never heard of it.
xcb_atom_t atom(xcb_connection_t *connection, const char *name, bool onlyIfExists = true)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, onlyIfExists, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The values of a property of `window` made of 32-bit items of `type`; empty when it has
// none of that kind.
QList<quint32> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    QList<quint32> values;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, false, window, name, type, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply && reply->type == type && reply->format == 32) {
        const auto *items = static_cast<const quint32 *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            values.append(items[i]);
    }
    std::free(reply);
    return values;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Whether a window manager runs that keeps the hint `name` of the window manager standard.
// A window manager names a window of its own on the root window, and that window names
// itself: a name left behind by one that has ended names nothing alive.
bool windowManagerSupports(xcb_connection_t *connection, const char *name)
{
    const xcb_window_t root = rootOf(connection);
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const QList<quint32> named = property(connection, root, check, XCB_ATOM_WINDOW);
    if (named.isEmpty() || property(connection, named.first(), check, XCB_ATOM_WINDOW) != named.mid(0, 1))
        return false;
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t hint = atom(connection, name);
    return supported != XCB_ATOM_NONE && hint != XCB_ATOM_NONE && property(connection, root, supported, XCB_ATOM_ATOM).contains(hint);
}

// Asks the window manager what a pager asks of it: the request `type` about `window` (the
// root window for the whole screen), sent to the root window.
void askWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type, std::initializer_list<quint32> data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    int i = 0;
    for (const quint32 value : data)
        message.data.data32[i++] = value;
    xcb_send_event(connection, false, rootOf(connection), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// The window of top-level `window` on the display; none while it has no native window.
xcb_window_t nativeWindow(QWidget *window)
{
    if (!window || !window->windowHandle() || !window->windowHandle()->handle())
        return XCB_WINDOW_NONE;
    return xcb_window_t(window->winId());
}

} // namespace
#endif

bool maximisesWindows()
{
#ifdef DESKORA_HAVE_XCB
    xcb_connection_t *connection = x11();
    return !connection || windowManagerSupports(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
#else
    return true;
#endif
}

void showMaximized(QWidget *window)
{
    if (!window)
        return;
    const bool counted = window->isVisible() && (window->windowState() & Qt::WindowMaximized);
    window->showMaximized();
    if (maximisesWindows()) {
#ifdef DESKORA_HAVE_XCB
        // Qt asks nothing for a window it counts maximised already.
        xcb_connection_t *connection = x11();
        const xcb_window_t id = nativeWindow(window);
        if (counted && connection && id != XCB_WINDOW_NONE)
            askWindowManager(connection, id, atom(connection, "_NET_WM_STATE"),
                             {1, atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"), atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"), 1});
#else
        Q_UNUSED(counted);
#endif
        return;
    }
    // Through the native window: a widget given a geometry stops counting as maximised.
    if (QWindow *handle = window->windowHandle(); handle && window->screen())
        handle->setGeometry(window->screen()->availableGeometry());
}

void showInState(QWidget *window, Qt::WindowState state)
{
    if (!window)
        return;
    if (state == Qt::WindowMinimized)
        window->showMinimized();
    else if (state == Qt::WindowMaximized)
        showMaximized(window);
    else
        window->showNormal();
}

void showOnEveryDesktop([[maybe_unused]] QWidget *window)
{
#ifdef DESKORA_HAVE_XCB
    xcb_connection_t *connection = x11();
    const xcb_window_t id = nativeWindow(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    // The number the standard gives "every desktop".
    constexpr quint32 everyDesktop = 0xFFFFFFFF;
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP", false);
    const QList<quint32> now = property(connection, id, desktop, XCB_ATOM_CARDINAL);
    if (now.isEmpty()) {
        // Not taken on by a window manager yet (or by none that keeps desktops): the wish it
        // reads when it takes the window on.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
        xcb_flush(connection);
    } else if (now.first() != everyDesktop && windowManagerSupports(connection, "_NET_WM_DESKTOP")) {
        askWindowManager(connection, id, desktop, {everyDesktop, 1});
    }
#endif
}

QPoint shownCorner(QWidget *window)
{
#ifdef DESKORA_HAVE_XCB
    xcb_connection_t *connection = x11();
    const xcb_window_t id = nativeWindow(window);
    if (connection && id != XCB_WINDOW_NONE) {
        const xcb_translate_coordinates_cookie_t cookie = xcb_translate_coordinates(connection, id, rootOf(connection), 0, 0);
        if (xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(connection, cookie, nullptr)) {
            const QPoint corner(reply->dst_x, reply->dst_y);
            std::free(reply);
            return corner;
        }
    }
#endif
    return window ? window->pos() : QPoint();
}

void moveTo(QWidget *window, const QPoint &corner)
{
    if (!window)
        return;
#ifdef DESKORA_HAVE_XCB
    // Qt sends nothing for a place it counts taken; the window manager hears the request
    // itself, and Qt learns the outcome from it.
    xcb_connection_t *connection = x11();
    const xcb_window_t id = nativeWindow(window);
    if (connection && id != XCB_WINDOW_NONE && window->pos() == corner) {
        const quint32 place[] = {quint32(corner.x()), quint32(corner.y())};
        xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_flush(connection);
        return;
    }
#endif
    PlaceWindow(window, corner);
}

void clearCaption([[maybe_unused]] QWidget *window)
{
#ifdef DESKORA_HAVE_XCB
    xcb_connection_t *connection = x11();
    if (!connection || !window || !window->windowHandle() || !window->windowHandle()->handle())
        return;
    // One blank: a window manager shows a name of its own for a window without one.
    const char blank[] = " ";
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t netName = atom(connection, "_NET_WM_NAME", false);
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING", false);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 1, blank);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, blank);
    xcb_flush(connection);
#endif
}

void stopShowingDesktop([[maybe_unused]] QWidget *window)
{
#ifdef DESKORA_HAVE_XCB
    xcb_connection_t *connection = x11();
    if (!connection)
        return;
    const xcb_atom_t showing = atom(connection, "_NET_SHOWING_DESKTOP");
    if (showing == XCB_ATOM_NONE || property(connection, rootOf(connection), showing, XCB_ATOM_CARDINAL).value(0, 0) == 0)
        return;
    askWindowManager(connection, rootOf(connection), showing, {0});
    if (window) {
        window->activateWindow();
        window->raise();
    }
#endif
}

} // namespace WindowSystem
