#pragma once

#include <QImage>
#include <QString>

class QWidget;

// A window's title as the window manager draws it in the frame, read from the picture of the
// title bar the X server shows, not from a width the program works out for it. For tests run
// on an X display under a window manager (scripts/tests/with-openbox.sh).

// The title the X server holds for `window`: the one its window manager draws.
QString ServerTitle(QWidget *window);

// The picture of the text of `title` as the window manager draws it where it has room enough:
// in the title bar of an active window far wider than the title. `drawn` takes the title the
// server holds for that window (the program's name follows a title that does not end in it).
// Null when the window manager drew nothing within `settleMs`, with `fault` saying why: the
// window was not shown, never had the keyboard, or its title bar never showed the same text
// twice.
QImage WholeTitleText(const QString &title, QString *drawn, QString *fault, int settleMs);

// What is wrong with `window`'s title bar: it does not show `whole` (WholeTitleText of its
// title) whole within `settleMs`, as a title the frame cut never does. Empty when it does.
QString CutTitleFault(QWidget *window, const QImage &whole, int settleMs);
