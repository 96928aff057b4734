/*
 * Checks a text widget against the window system's own picture of its window, going from the
 * coarsest fault (hidden) to the finest (pixels that differ), so that the first fault found is the
 * one reported.
 */
#include "ScreenImage.h"

#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QImage ShownImage(QWindow *window)
{
    if (!window || !window->screen())
        return {};
    return window->screen()->grabWindow(window->winId()).toImage();
}

int DarkPixels(const QImage &image, const QRect &area)
{
    // Clipping keeps pixelColor within the image; an area wholly outside leaves an empty
    // rectangle, the loops do not run and the count is 0.
    const QRect inside = area.intersected(image.rect());
    int dark = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixelColor(x, y).lightness() < 128)
                ++dark;
        }
    }
    return dark;
}

QString ShownTextFault(QWidget *text)
{
    QWidget *window = text ? text->window() : nullptr;
    if (!window || !window->isVisible())
        return QStringLiteral("the window is hidden");
    const QImage shown = ShownImage(window->windowHandle());
    if (shown.isNull())
        return QStringLiteral("nothing of the window is on screen");
    const QRect area(text->mapTo(window, QPoint(0, 0)), text->size());
    if (DarkPixels(shown, area) < 50)
        return QStringLiteral("no text on screen");
    // QImage compares as equal only in the same format, so both pictures are brought to RGB32
    // first.
    const QImage painted = text->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.copy(area).convertToFormat(QImage::Format_RGB32) != painted)
        return QStringLiteral("the screen does not show what the window paints");
    return QString();
}
