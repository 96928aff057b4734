/*
 * Turns a label layout into a fixed grid of cells and draws people into it one page at a time. The
 * constructor works out the geometry and either sizes the cell buffer or leaves a refusal, after
 * which later calls draw nothing. AddLabel fills the buffer in order and, once it is full, draws
 * it through PrintLabels and turns the page; finish draws what is left over.
 */
#include "AttendLabels.h"

#include "Formats.h"
#include "PageRecorder.h"

namespace {
// Positions are kept in 16 bits, as the label sheets always were.
constexpr qint64 Limit = 32768;

int twips(double value)
{
    // Clamping happens in 64 bits before the narrowing to int. A width of 40000 becomes 32768,
    // which the constructor's check against Limit still recognises as too large.
    return int(std::clamp<qint64>(RoundHalfEven(value), -Limit, Limit));
}
} // namespace

QFont AttendLabels::toFont(const LabelLayout::Font &font, int points)
{
    QFont f(font.face);
    // Qt does not accept a point size of zero or less, so a missing or tiny size becomes 1.
    f.setPointSize(points > 0 ? points : 1);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

AttendLabels::AttendLabels(const LabelLayout &layout, PageRecorder &surface) : m_surface(surface)
{
    m_labelWidth = twips(layout.width);
    m_labelHeight = twips(layout.height);
    m_nameFont = toFont(layout.nameFont, int(RoundHalfEven(layout.nameFont.size)));
    m_descriptionFont = toFont(layout.descriptionFont, int(RoundHalfEven(layout.descriptionFont.size)));
    m_nameX = twips(layout.nameX);
    m_nameY = twips(layout.nameY);
    m_descriptionX = twips(layout.descriptionX);
    m_descriptionY = twips(layout.descriptionY);
    m_printableWidth = twips(surface.geometry().scaleWidth);
    m_printableHeight = twips(surface.geometry().scaleHeight);

    if (m_printableWidth >= Limit || m_printableHeight >= Limit || m_labelWidth >= Limit || m_labelHeight >= Limit) {
        m_usable = Outcome::refused(QStringLiteral("Labels and pages larger than 22 inches cannot be printed."));
        return;
    }
    if (m_labelWidth > 0 && m_labelHeight > 0) {
        // Whole cells only: a printable width of 11000 with labels 3000 wide gives 3 columns, and
        // the remaining 2000 stays blank at the right.
        m_columns = m_printableWidth / m_labelWidth;
        m_rows = m_printableHeight / m_labelHeight;
    }
    if (m_columns <= 0 || m_rows <= 0) {
        // One count can be positive while the other is 0, so both are cleared to keep a refused
        // grid at 0 by 0.
        m_columns = m_rows = 0;
        m_usable = Outcome::refused(QStringLiteral("The label does not fit on the page: set a label size that does."));
        return;
    }
    m_cells.resize(labelsPerPage());
}

void AttendLabels::AddLabel(const QString &first, const QString &last, const QString &description)
{
    if (!m_usable)
        return;
    m_cells[m_queued] = Cell{first, last, description};
    ++m_queued;
    if (m_queued == labelsPerPage()) {
        PrintLabels();
        m_surface.newPage();
        m_queued = 0;
    }
}

void AttendLabels::PrintLabels()
{
    if (!m_usable)
        return;
    if (DrawLines) {
        for (int i = 0; i <= m_rows; ++i)
            m_surface.line(0, i * m_labelHeight, m_printableWidth, i * m_labelHeight);
        for (int j = 0; j <= m_columns; ++j)
            m_surface.line(j * m_labelWidth, 0, j * m_labelWidth, m_printableHeight);
    }
    // Cell k counts down the rows first: with 10 rows, k = 12 lies in column 1, row 2, both
    // counted from 0.
    const auto origin = [this](int k) {
        return std::pair((k / m_rows) * m_labelWidth, (k % m_rows) * m_labelHeight);
    };
    m_surface.setFont(m_nameFont);
    // Measured after setFont, because the height has to be that of the name font.
    const double lineHeight = m_surface.textHeight(QStringLiteral("XX"));
    for (int k = 0; k < labelsPerPage(); ++k) {
        const auto [x0, y0] = origin(k);
        const Cell &cell = m_cells.at(k);
        m_surface.setCurrentX(x0 + m_nameX);
        m_surface.setCurrentY(y0 + m_nameY);
        m_surface.printStay(cell.first);
        if (NamesOnTwoLines) {
            m_surface.setCurrentX(x0 + m_nameX);
            m_surface.setCurrentY(y0 + m_nameY + lineHeight);
        } else {
            // One letter's width between the names.
            m_surface.setCurrentX(x0 + m_nameX + m_surface.textWidth(cell.first + QLatin1Char('X')));
            m_surface.setCurrentY(y0 + m_nameY);
        }
        m_surface.printStay(cell.last);
    }
    m_surface.setFont(m_descriptionFont);
    for (int k = 0; k < labelsPerPage(); ++k) {
        const auto [x0, y0] = origin(k);
        m_surface.setCurrentX(x0 + m_descriptionX);
        m_surface.setCurrentY(y0 + m_descriptionY);
        m_surface.printStay(m_cells.at(k).description);
    }
    // Emptied so that a partly filled next page does not repeat texts from this one.
    for (Cell &cell : m_cells)
        cell = Cell();
}

void AttendLabels::finish()
{
    if (m_queued > 0)
        PrintLabels();
    m_queued = 0;
}
