#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

// The size of the pages a job draws on, in twips, as the printer reports it: the whole
// sheet (Width, Height) and its printable area (ScaleWidth, ScaleHeight), whose top left
// corner is the origin of every position. A pixel is one of the printer's vertical dots in
// twips: spacing given in pixels is converted with it in printer and preview jobs alike.
struct PageGeometry
{
    double width = 12240; // Letter, portrait
    double height = 15840;
    double scaleWidth = 11520; // a quarter inch of margin all round
    double scaleHeight = 15120;
    int dpi = 600;              // the printer's resolution: the text is measured at it
    double pixelTwips = 2.4;    // twips per printer pixel, vertical
    double penPixelTwips = 2.4; // twips per pixel of line width on this surface

    bool operator==(const PageGeometry &) const = default;
};

// Fonts that measure and draw alike: equal, and set from the same properties (one left
// unset takes the application's default as the font is used).
inline bool SameFont(const QFont &a, const QFont &b)
{
    return a == b && a.resolveMask() == b.resolveMask();
}

// One drawing operation on a page, in twips from the printable area's top left corner.
struct PageOp
{
    enum Kind {
        Text, // `text` with its top left corner at (x, y), in `font`
        Line, // from (x, y) to (x + w, y + h), `pen` twips wide, black
        Box   // outline (x, y, w, h), `pen` twips wide, black; inside `fill` when `filled`
    };
    Kind kind = Text;
    double x = 0, y = 0, w = 0, h = 0;
    QString text;
    QFont font;
    double pen = 0;
    QColor fill;
    bool filled = false;

    bool operator==(const PageOp &) const = default;
};

// What was drawn on one page, in order.
struct RecordedPage
{
    QList<PageOp> ops;
};
