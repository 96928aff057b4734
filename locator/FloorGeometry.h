#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

#include <optional>

// Where the floor plan's markers, captions, buttons and hints go, in twips, as whole numbers
// rounded half to even. Pure arithmetic: the windows turn the results into pixels.
namespace FloorGeometry {

// Side of a marker and of a free-room button; a point lies at the middle of it.
inline constexpr int MarkerSide = 300;

// A floor picture's rectangle on the window, in twips.
struct Area
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Top-left corner of a marker whose centre is the point (x, y) in thousandths of `picture`.
QPoint markerTopLeft(int x, int y, const Area &picture);
// Top-left corner of a marker of the desk's search map for the point (x, y) in thousandths
// of `picture`: 150 twips up and left of the point, but never above or left of the window's
// edge (0). Not rounded: the markers keep fractions of a twip.
QPointF searchMarker(int x, int y, const Area &picture);
// Left of a caption of `width` under a marker at `markerLeft`, moved left so that it ends at
// the window's scale width when it would pass it.
int captionLeft(int markerLeft, int width, int scaleWidth);
// Top of a caption `height` high directly under a marker at `markerTop`; directly over the
// marker instead when under it the caption would pass the picture's bottom (`scaleHeight`), as
// for a kiosk's own point near the bottom of a small screen, and there is room above it.
int captionTop(int markerTop, int height, int scaleHeight);

// The "You are Here" point for a place shown on `level`: the kiosk's own point on its own
// level, the default point on any other level, none when the kiosk has no level.
struct Kiosk
{
    int level = 0;
    int x = 0;
    int y = 0;
    int defX = 0;
    int defY = 0;
};
std::optional<QPoint> herePoint(int level, const Kiosk &kiosk);

// A press at `offset` twips into a picture `size` twips long, in thousandths; an exact half
// goes to the even neighbour.
int pick(double offset, double size);

// Top-left corner of a marker on a printed page of `page` twips (the drawable area).
QPoint printedMarker(int x, int y, const QSize &page);

// Top-left corner of a free-room button for the room's point, measured from the start
// picture's rectangle; not rounded, as the buttons keep fractions of a twip.
QPointF roomButton(int x, int y, const Area &picture);

// The size a window in normal state takes: at least 7350 twips wide, three quarters as high.
QSizeF normalWindowSize(double width);

// The tab strip: its height (also the list's top), each tab's fixed width and height, and
// the font size of the tabs and the list; big buttons are the touch-screen sizes.
struct TabSizes
{
    int stripHeight = 0;
    int tabWidth = 0;
    int tabHeight = 0;
    int fontPoints = 0;
    bool operator==(const TabSizes &) const = default;
};
TabSizes tabSizes(bool bigButtons);

// The caption panel on the toolbar row: its size, its top within the row, and its left,
// 600 twips further left for each of the options Print, Help and Reserve that is on.
inline constexpr int LabelWidth = 4215;
inline constexpr int LabelHeight = 615;
inline constexpr int LabelTop = 150;
int labelLeft(int optionsOn);

// The desk map's name pop-up of `boxWidth` asked for at (left, top) in a window of outer size
// `window`: brought back to window width - boxWidth - 255 only when its right edge would pass
// window width + 255, and moved up by 220 when it would sit below window height - 220.
QPoint popUpPlace(int left, int top, int boxWidth, const QSize &window);
// A hint box of `boxWidth` asked for at (left, top) in a window of outer size `window`:
// kept 255 twips inside the right edge and moved up by 220 when it would sit below
// window height - 220.
QPoint hintPlace(int left, int top, int boxWidth, const QSize &window);

} // namespace FloorGeometry
