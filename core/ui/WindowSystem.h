#pragma once

class QWidget;

// What the programs ask of the desktop's window system beyond Qt's reach. On an X display a
// window manager may be missing (a kiosk's bare session), and there a request to maximise
// goes unanswered; and Qt gives a window with an empty caption the program's name instead.
namespace WindowSystem {

// Whether a window manager runs that maximises windows: on an X display, one that says so
// on the root window; elsewhere the platform maximises windows itself.
bool maximisesWindows();

// Shows top-level `window` maximised. Where nothing maximises it, the window takes its
// screen's available area itself and still counts as maximised.
void showMaximized(QWidget *window);

// Leaves the caption of `window` (a top-level window whose native window exists) empty as the
// window manager shows it, where Qt would show the program's name; to be called again after
// every change of its title.
void clearCaption(QWidget *window);

// Where the window manager shows the desktop in place of the windows (its show-desktop key),
// asks it to show the windows again and gives `window` the keyboard; elsewhere does nothing.
void stopShowingDesktop(QWidget *window);

} // namespace WindowSystem
