#pragma once

#include "RecordedPage.h"

#include <QGlyphRun>
#include <QHash>
#include <QSize>

#include <vector>

class QPainter;

// Replays recorded pages into a painter: the printer's pages, a preview page's picture or a
// PDF's pages. `unitsPerTwip` is the painter's device resolution over 1440 (fonts are in
// points, so they follow the device's resolution by themselves).
//
// One painter serves all the pages of a document: a text it has drawn before in the same
// font on the same device (a report's labels, repeated on every line of thousands) is laid
// out once and drawn again from its glyphs.
class PagePainter
{
public:
    void paint(QPainter &painter, const RecordedPage &page, double unitsPerTwip);

    // The glyphs kept, all fonts together: never more than KeptGlyphs, and none of a text
    // longer than KeptLength characters (a long text, such as an address, seldom comes again).
    static constexpr qsizetype KeptGlyphs = 256 * 1024;
    static constexpr qsizetype KeptLength = 200;
    qsizetype keptGlyphs() const { return m_keptGlyphs; }

private:
    // A text drawn before in a font. Most texts are drawn once, and laying them out apart
    // would cost more than drawing them: a text is laid out when it comes the second time.
    struct Seen
    {
        bool shaped = false;
        QGlyphRun glyphs; // empty for a text that is drawn as a text each time
    };
    struct FontTexts
    {
        QFont font;
        double ascent = 0; // on the painter's device
        QHash<QString, Seen> texts;
        qsizetype glyphs = 0; // in the runs of `texts`
    };
    static constexpr size_t KeptFonts = 16;
    static constexpr qsizetype KeptTexts = 4096;

    // The texts of `font` on the painter's device, or nullptr when they are drawn as texts
    // each time: in a font with lines (an underline), or when too many fonts were used.
    FontTexts *textsOf(const QPainter &painter, const QFont &font);
    void drawText(QPainter &painter, FontTexts *texts, const QPointF &baseline, const QString &text);
    void forget(FontTexts &texts);

    QSize m_dpi; // the resolution the glyphs are made for
    std::vector<FontTexts> m_fonts;
    qsizetype m_keptGlyphs = 0;
};
