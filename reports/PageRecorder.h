#pragma once

#include "RecordedPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <optional>
#include <vector>

// The drawing surface of a printer or preview job: it keeps the print position, the font,
// the line width and the fill settings, measures text with the printer's font metrics (the
// font at the printer's resolution), and records what is drawn, page by page, in twips.
// The printer output and the preview replay the same recorded pages, so they match.
//
// Positions follow the printer's rules: printing a text writes it with its top at CurrentY
// and moves to the start of the next line (x 0); printing and staying leaves the position
// just after the text on the same line.
class PageRecorder
{
public:
    PageRecorder(const PageGeometry &geometry, const QFont &font);

    const PageGeometry &geometry() const { return m_geometry; }

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }

    const QFont &font() const { return m_font; }
    void setFont(const QFont &font);
    bool bold() const { return m_font.bold(); }
    bool italic() const { return m_font.italic(); }
    bool underline() const { return m_font.underline(); }
    double fontSize() const { return m_font.pointSizeF(); }
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setFontSize(double points);

    // The line width in pixels of this surface (the printer's dots, or the screen's).
    void setLineWidth(int pixels) { m_lineWidth = pixels < 1 ? 1 : pixels; }
    void setFillColor(const QColor &colour) { m_fill = colour; }
    void setFillSolid(bool solid) { m_fillSolid = solid; }

    // Width of the widest line of `text`; height of all its lines, in twips.
    double textWidth(const QString &text);
    double textHeight(const QString &text);
    double averageCharWidth();
    // The length of the first line of `text` broken to fit `width` twips (`LineBreak`), in
    // the font in use: a paragraph broken line by line costs time in proportion to its length.
    qsizetype lineBreak(QStringView text, double width);

    // Writes `text` at the print position and moves to the next line.
    void print(const QString &text);
    // Writes `text` at the print position and moves right by its width.
    void printStay(const QString &text);
    // Writes `text` and moves to the next print zone (every 14 average character widths).
    void printToNextZone(const QString &text);
    void line(double x1, double y1, double x2, double y2);
    void box(double x, double y, double w, double h);

    // Ends the current page and starts an empty one, the print position at its top left.
    void newPage();
    int pageCount() const { return int(m_pages.size()); }
    const QList<RecordedPage> &pages() const { return m_pages; }
    QList<RecordedPage> takePages();

private:
    void fontChanged();
    const QFontMetricsF &metrics();
    double toTwips(double dots) const; // the printer's dots in twips
    double lineSpacing();
    double measuredWidth(const QString &text); // textWidth without the kept widths
    void drawText(const QString &text);
    void appendText(const QString &line, double y); // one line at the print position's x

    PageGeometry m_geometry;
    QFont m_font;
    QImage m_device; // carries the printer's resolution for the font metrics
    std::optional<QFontMetricsF> m_metrics;
    // A font used so far, with its metrics and the widths of texts measured in it.
    struct KnownFont
    {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths; // in the printer's dots
    };
    static constexpr size_t KnownFonts = 16;
    static constexpr qsizetype KnownWidths = 4096;
    std::vector<KnownFont> m_known;
    std::optional<size_t> m_knownFont; // the font in use, when it is among them
    double m_x = 0, m_y = 0;
    int m_lineWidth = 1;
    QColor m_fill = Qt::black;
    bool m_fillSolid = false;
    QList<RecordedPage> m_pages;
};
