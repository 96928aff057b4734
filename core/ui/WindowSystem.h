#pragma once

#include <qnamespace.h>

class QPoint;
class QWidget;

// What the programs ask of the desktop's window system beyond Qt's reach. On an X display a
// window manager may be missing (a kiosk's bare session), and there a request to maximise
// goes unanswered; and Qt gives a window with an empty caption the program's name instead.
namespace WindowSystem {

// Whether a window manager runs that maximises windows: on an X display, one that says so
// on the root window; elsewhere the platform maximises windows itself.
bool maximisesWindows();

// Shows top-level `window` maximised. Where nothing maximises it, the window takes its
// screen's available area itself and still counts as maximised. A window that counts as
// maximised already is asked for again: a window manager that ended gives it back its normal
// size, and one that starts may take it on as it finds it.
void showMaximized(QWidget *window);

// Shows top-level `window` in `state`: minimised, maximised (as showMaximized) or normal.
void showInState(QWidget *window, Qt::WindowState state);

// Keeps top-level `window` on every desktop (the window manager's "all desktops", where a
// desktop switch leaves it in place): before the window is first shown as the window's own
// wish, which the window manager reads when it takes the window on; afterwards, whenever the
// window manager has put it on one desktop alone (Send to desktop, a pager), through the
// request a pager sends. Does nothing where no window manager keeps desktops; to be called
// again while the window is shown.
void showOnEveryDesktop(QWidget *window);

// Where the window system shows the top-left corner of top-level `window`'s own area on the
// screen. Qt's idea of it counts a place it asked for as taken before the window manager has
// granted it; on an X display the server is asked.
QPoint shownCorner(QWidget *window);

// Asks for top-level `window` without a frame to stand with its corner at `corner`, also
// where Qt counts it there already (a request the window manager has not granted).
void moveTo(QWidget *window, const QPoint &corner);

// Leaves the caption of `window` (a top-level window whose native window exists) empty as the
// window manager shows it, where Qt would show the program's name; to be called again after
// every change of its title.
void clearCaption(QWidget *window);

// Where the window manager shows the desktop in place of the windows (its show-desktop key),
// asks it to show the windows again and gives `window` the keyboard; elsewhere does nothing.
void stopShowingDesktop(QWidget *window);

} // namespace WindowSystem
