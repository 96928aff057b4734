#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where the X server shows the frame of `window`, title bar included: the window's place on
// the screen less the frame the window manager has put around it (left, right, top, bottom
// in _NET_FRAME_EXTENTS). Asked of the server itself (xwininfo, xprop), not of Qt, whose
// idea of a frame lags behind the window manager's; empty while the window is not shown and
// framed.
QRect ServerFrame(QWidget *window);

// The size of `window`'s own area as the X server has it, frame left out; empty while the
// window is not shown and framed.
QSize ServerSize(QWidget *window);
