#include "PageRecorder.h"

#include "LineBreak.h"

#include <QRegularExpression>

#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;

// Most texts are one line: no pattern search and no list for them.
bool isOneLine(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

QStringList textLines(const QString &text)
{
    if (isOneLine(text))
        return {text};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}
} // namespace

PageRecorder::PageRecorder(const PageGeometry &geometry, const QFont &font)
    : m_geometry(geometry), m_font(font), m_device(1, 1, QImage::Format_RGB32)
{
    const int dotsPerMeter = int(std::lround(geometry.dpi / 0.0254));
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
    m_pages.append(RecordedPage());
}

void PageRecorder::setFont(const QFont &font)
{
    m_font = font;
    fontChanged();
}

void PageRecorder::fontChanged()
{
    // A report switches among a few fonts on every line (a bold label, a plain value). Each
    // is taken from those used before, with its metrics: a font made anew would be looked up
    // in the font database again for every text it measures or draws.
    m_metrics.reset();
    m_knownFont.reset();
    for (size_t k = 0; k < m_known.size(); ++k) {
        const KnownFont &known = m_known[k];
        if (SameFont(known.font, m_font)) {
            m_font = known.font;
            m_metrics.emplace(known.metrics);
            m_knownFont = k;
            return;
        }
    }
}

void PageRecorder::setBold(bool on)
{
    if (m_font.bold() == on)
        return;
    m_font.setBold(on);
    fontChanged();
}

void PageRecorder::setItalic(bool on)
{
    if (m_font.italic() == on)
        return;
    m_font.setItalic(on);
    fontChanged();
}

void PageRecorder::setUnderline(bool on)
{
    if (m_font.underline() == on)
        return;
    m_font.setUnderline(on);
    fontChanged();
}

void PageRecorder::setFontSize(double points)
{
    if (points <= 0 || m_font.pointSizeF() == points)
        return;
    m_font.setPointSizeF(points);
    fontChanged();
}

const QFontMetricsF &PageRecorder::metrics()
{
    if (!m_metrics) {
        m_metrics.emplace(m_font, &m_device);
        if (m_known.size() < KnownFonts) {
            m_knownFont = m_known.size();
            m_known.push_back(KnownFont{m_font, *m_metrics, {}});
        }
    }
    return *m_metrics;
}

double PageRecorder::toTwips(double dots) const
{
    return dots * TwipsPerInch / m_geometry.dpi;
}

double PageRecorder::lineSpacing()
{
    return toTwips(metrics().lineSpacing());
}

double PageRecorder::textWidth(const QString &text)
{
    // A report measures the same labels on every line of thousands: their widths are kept,
    // in a bounded store that starts over when full.
    metrics(); // the font in use among the known ones, with its kept widths
    QHash<QString, double> *widths = m_knownFont ? &m_known[*m_knownFont].widths : nullptr;
    if (widths) {
        if (const auto known = widths->constFind(text); known != widths->cend())
            return known.value();
    }
    const double twips = measuredWidth(text);
    if (widths) {
        if (widths->size() >= KnownWidths)
            widths->clear();
        widths->insert(text, twips);
    }
    return twips;
}

double PageRecorder::measuredWidth(const QString &text)
{
    const QFontMetricsF &fm = metrics();
    double widest = 0;
    if (isOneLine(text)) {
        widest = fm.horizontalAdvance(text);
    } else {
        for (const QString &line : textLines(text))
            widest = std::max(widest, fm.horizontalAdvance(line));
    }
    return toTwips(widest);
}

qsizetype PageRecorder::lineBreak(QStringView text, double width)
{
    // The parts measured while breaking a line are not kept with the known widths: a long
    // text would fill the store with parts never measured again.
    const QFontMetricsF &fm = metrics();
    const TextMeasure measure{[this](const QString &part) { return measuredWidth(part); },
                              [this, &fm](QChar c) { return toTwips(fm.horizontalAdvance(c)); }};
    return LineBreak(text, width, measure);
}

double PageRecorder::textHeight(const QString &text)
{
    return lineSpacing() * (isOneLine(text) ? 1 : textLines(text).size());
}

double PageRecorder::averageCharWidth()
{
    return toTwips(metrics().averageCharWidth());
}

void PageRecorder::drawText(const QString &text)
{
    if (isOneLine(text)) {
        appendText(text, m_y);
        return;
    }
    const QStringList lines = textLines(text);
    const double step = lineSpacing();
    double y = m_y;
    for (const QString &line : lines) {
        appendText(line, y);
        y += step;
    }
}

void PageRecorder::appendText(const QString &line, double y)
{
    // Made whole, with the font copied in: a default font first costs a look-up of the
    // application's font for every text of a long report.
    if (!line.isEmpty())
        m_pages.last().ops.append(PageOp{.kind = PageOp::Text, .x = m_x, .y = y, .text = line, .font = m_font, .fill = QColor()});
}

void PageRecorder::print(const QString &text)
{
    drawText(text);
    m_y += textHeight(text);
    m_x = 0;
}

void PageRecorder::printStay(const QString &text)
{
    drawText(text);
    m_x += textWidth(isOneLine(text) ? text : textLines(text).constLast());
}

void PageRecorder::printToNextZone(const QString &text)
{
    printStay(text);
    const double zone = 14 * averageCharWidth();
    if (zone > 0)
        m_x = (std::floor(m_x / zone) + 1) * zone;
}

void PageRecorder::line(double x1, double y1, double x2, double y2)
{
    PageOp op;
    op.kind = PageOp::Line;
    op.x = x1;
    op.y = y1;
    op.w = x2 - x1;
    op.h = y2 - y1;
    op.pen = m_lineWidth * m_geometry.penPixelTwips;
    m_pages.last().ops.append(std::move(op));
}

void PageRecorder::box(double x, double y, double w, double h)
{
    PageOp op;
    op.kind = PageOp::Box;
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    op.pen = m_lineWidth * m_geometry.penPixelTwips;
    op.fill = m_fill;
    op.filled = m_fillSolid;
    m_pages.last().ops.append(std::move(op));
}

void PageRecorder::newPage()
{
    // A report's pages hold about as many drawings each: room for them at once, not grown
    // (and every drawing moved) step by step.
    const qsizetype previous = m_pages.last().ops.size();
    m_pages.append(RecordedPage());
    m_pages.last().ops.reserve(previous);
    m_x = 0;
    m_y = 0;
}

QList<RecordedPage> PageRecorder::takePages()
{
    QList<RecordedPage> pages = std::move(m_pages);
    m_pages = {RecordedPage()};
    return pages;
}
