#pragma once

#include <QImage>
#include <QString>

class QRect;
class QWidget;
class QWindow;

// What the window system shows of `window`, not what the window would paint if asked now:
// the platform's copy of its contents (under the offscreen platform, what the window last
// painted and flushed while exposed). Null when nothing of it was ever shown.
QImage ShownImage(QWindow *window);

// How many pixels of `area` are dark (lightness below the middle): text on a light window.
int DarkPixels(const QImage &image, const QRect &area);

// What is wrong with the text widget `text` as the screen shows it now: its window hidden,
// nothing of the window on screen, no text in the widget's place, or not what the widget
// paints now. Empty when the text is there, painted.
QString ShownTextFault(QWidget *text);
