/*
 * Turns places given in thousandths of a floor picture's width and height into positions on the
 * screen or a printed page, and turns a press back into thousandths. Marker positions are moved by
 * half of MarkerSide, so that the marker's middle lies on the place. The other functions keep
 * captions and boxes within their window and give sizes. Nothing here holds state, so the
 * functions can be called in any order.
 */
#include "FloorGeometry.h"

#include "Formats.h"

namespace FloorGeometry {

namespace {
int rounded(double value)
{
    return int(RoundHalfEven(value));
}
} // namespace

QPoint markerTopLeft(int x, int y, const Area &picture)
{
    const int dy = rounded(y * picture.height / 1000.0);
    const int dx = rounded(x * picture.width / 1000.0);
    const int top = rounded((dy - MarkerSide / 2) + picture.top);
    const int left = rounded((dx - MarkerSide / 2) + picture.left);
    return QPoint(left, top);
}

QPointF searchMarker(int x, int y, const Area &picture)
{
    double top = y * picture.height / 1000.0 + picture.top;
    top = top > MarkerSide / 2 ? top - MarkerSide / 2 : 0;
    double left = x * picture.width / 1000.0;
    left = left > MarkerSide / 2 ? left - MarkerSide / 2 : 0;
    return QPointF(left, top);
}

int captionLeft(int markerLeft, int width, int scaleWidth)
{
    return markerLeft + width > scaleWidth ? scaleWidth - width : markerLeft;
}

// The caption goes under the marker. It moves above when it would pass the bottom edge and fits
// there; when neither place has room it stays under.
int captionTop(int markerTop, int height, int scaleHeight)
{
    const int under = markerTop + MarkerSide;
    return under + height > scaleHeight && markerTop >= height ? markerTop - height : under;
}

std::optional<QPoint> herePoint(int level, const Kiosk &kiosk)
{
    if (kiosk.level == level)
        return QPoint(kiosk.x, kiosk.y);
    // Tested after the level comparison, so a kiosk on level 0 still has a point when level 0
    // itself is asked for.
    if (kiosk.level == 0)
        return std::nullopt;
    return QPoint(kiosk.defX, kiosk.defY);
}

int pick(double offset, double size)
{
    // Counted in whole 1/1024 twips (a press lands on whole or half twips): a division in
    // floating point turns an exact half such as 501.5 into 501.4999..., which then rounds
    // the wrong way.
    const qint64 part = qRound64(offset * 1024);
    const qint64 whole = qRound64(size * 1024);
    if (whole <= 0)
        return 0;
    const qint64 scaled = part * 1000;
    qint64 quotient = scaled / whole;
    qint64 rest = scaled % whole;
    // Integer division rounds towards zero, so a press left of or above the picture gives a
    // negative rest; this turns it into a floor division.
    if (rest < 0) {
        --quotient;
        rest += whole;
    }
    // An exact half goes to the even number: 501.5 of 1000 leaves quotient 501 with half a unit
    // over, and becomes 502.
    if (2 * rest > whole || (2 * rest == whole && quotient % 2 != 0))
        ++quotient;
    return int(quotient);
}

QPoint printedMarker(int x, int y, const QSize &page)
{
    const int top = rounded(double(page.height()) * y / 1000.0) - MarkerSide / 2;
    const int left = rounded(double(page.width()) * x / 1000.0) - MarkerSide / 2;
    return QPoint(left, top);
}

QPointF roomButton(int x, int y, const Area &picture)
{
    return QPointF(x * picture.width / 1000.0 - MarkerSide / 2,
                   picture.top + y * picture.height / 1000.0 - MarkerSide / 2);
}

QSizeF normalWindowSize(double width)
{
    const double w = width < 7350 ? 7350 : width;
    return QSizeF(w, w * 480 / 640);
}

TabSizes tabSizes(bool bigButtons)
{
    if (bigButtons)
        return {.stripHeight = 840, .tabWidth = 700, .tabHeight = 700, .fontPoints = 24};
    return {.stripHeight = 300, .tabWidth = 315, .tabHeight = 259, .fontPoints = 8};
}

int labelLeft(int optionsOn)
{
    return 6480 - 600 * optionsOn;
}

QPoint popUpPlace(int left, int top, int boxWidth, const QSize &window)
{
    // The box may pass the right edge by up to 255 before it is moved, whereas hintPlace moves its
    // box as soon as less than 255 is left.
    if (left + boxWidth > window.width() + 255)
        left = window.width() - boxWidth - 255;
    if (top > window.height() - 220)
        top -= 220;
    return QPoint(left, top);
}

QPoint hintPlace(int left, int top, int boxWidth, const QSize &window)
{
    if (left + boxWidth > window.width() - 255)
        left = window.width() - boxWidth - 255;
    if (top > window.height() - 220)
        top -= 220;
    return QPoint(left, top);
}

} // namespace FloorGeometry
