// The layout primitives of ReportJob: what each one draws, or the text or HTML it adds.

#include "ReportJob.h"

#include <QRegularExpression>

#include <cmath>

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QChar Tab = QLatin1Char('\t');

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double roundTwips(double value)
{
    return std::nearbyint(value);
}
} // namespace

// Falls back to the geometry saved by BeginPrintJob when there is no recorder.
double ReportJob::pixel() const
{
    return m_recorder ? m_recorder->geometry().pixelTwips : m_geometry.pixelTwips;
}

// Uses the recorder unchecked: call it only after making sure that m_recorder is set.
double ReportJob::lineHeight()
{
    return m_recorder->textHeight(QStringLiteral("XX"));
}

// The end of m_text is the only record of whether a table is open: after a cell, a row or a fresh
// table tag the next row joins it, after anything else a new table starts. Callers' texts are
// escaped, so they cannot imitate these tags.
void ReportJob::openTable()
{
    if (!m_text.endsWith(QLatin1String("</td>"), Qt::CaseInsensitive)
        && !m_text.endsWith(QLatin1String("</th>"), Qt::CaseInsensitive)
        && !m_text.endsWith(QLatin1String("</tr>"), Qt::CaseInsensitive)
        && !m_text.endsWith(QLatin1String("<table>"), Qt::CaseInsensitive))
        m_text += QLatin1String("<table>");
}

// Ends an unfinished row first, so that the second test then finds a row end and closes the table
// too. Text ending in anything else is left alone, which makes a repeated call harmless.
void ReportJob::closeTable()
{
    if (m_text.endsWith(QLatin1String("</td>"), Qt::CaseInsensitive)
        || m_text.endsWith(QLatin1String("</th>"), Qt::CaseInsensitive))
        m_text += QLatin1String("</tr>");
    if (m_text.endsWith(QLatin1String("</tr>"), Qt::CaseInsensitive))
        m_text += QLatin1String("</table>");
}

// The cells "Name" and "Ann" give tab, Name, tab, Ann, CR LF; an empty cell still adds its tab, so
// later cells keep their position.
void ReportJob::appendTextRow(const QStringList &cells)
{
    for (const QString &cell : cells)
        append(Tab + cell);
    append(CrLf);
}

void ReportJob::appendHtmlBlock(const QString &open, const QString &text, const QString &close)
{
    // Needed before any content outside a table; without it the block would land inside the open
    // one, and the next row could no longer tell that a table was open.
    closeTable();
    append(open);
    appendHtml(text);
    append(close);
}

void ReportJob::appendHtmlRow(const QStringList &cells, bool labelled, int span)
{
    openTable();
    const QString spanned = span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(span) : QString();
    append(QStringLiteral("<tr>"));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Even positions are labels: for label, value, label, value the cells at 0 and 2 become
        // th, those at 1 and 3 td. Unlabelled rows use td throughout.
        const QString tag = labelled && i % 2 == 0 ? QStringLiteral("th") : QStringLiteral("td");
        append(QLatin1Char('<') + tag + spanned + QLatin1Char('>'));
        appendHtml(cells.at(i));
        append(QStringLiteral("</") + tag + QLatin1Char('>'));
    }
    append(QStringLiteral("</tr>"));
}

// Columns stand at 20, 40, 60 and 80 percent of the sheet width, not of the printable width. A
// width of 12240 gives 2448, 4896, 7344 and 9792.
void ReportJob::SetDefaultColumns()
{
    const double width = m_recorder ? m_recorder->geometry().width : m_geometry.width;
    m_columns[0] = roundTwips(0.2 * width);
    for (int k = 2; k <= 4; ++k)
        m_columns[k - 1] = k * m_columns[0];
}

// Takes fractions of the sheet width: 0.25 of 12240 puts a column at 3060. The values are neither
// sorted nor limited, and hold until the next SetColumns, SetDefaultColumns or BeginPrintJob.
void ReportJob::SetColumns(double f1, double f2, double f3, double f4)
{
    const double width = std::nearbyint(m_recorder ? m_recorder->geometry().width : m_geometry.width);
    m_columns = {roundTwips(width * f1), roundTwips(width * f2), roundTwips(width * f3), roundTwips(width * f4)};
}

// The room left is measured to the foot of the printable area, not of the sheet: what
// lies below it would be cut off by the printer.
void ReportJob::CheckPageBreak(int lines)
{
    if (m_noPageCheck || !drawing() || !m_recorder)
        return;
    // Each line counts 20 twips of spacing. With a line height of 200, five lines need 1100, so at
    // y = 14100 on a 15120 high area the room of 1020 is too small and a new page starts.
    const double needed = roundTwips((lineHeight() + 20) * lines);
    const double room = roundTwips(m_recorder->geometry().scaleHeight - m_recorder->currentY());
    // The second condition stops a block taller than the page from leaving a nearly blank page
    // behind: at y = 100 or less it is drawn where it stands.
    if (needed > room && m_recorder->currentY() > 100)
        NewPrintPage();
}

// Affects drawn jobs only; text and HTML output get no spacing from it. With 2.4 twips per pixel,
// 50 pixels move the position down 120 twips.
void ReportJob::AddVerticalSpace(int pixels)
{
    if (drawing() && m_recorder)
        m_recorder->setCurrentY(m_recorder->currentY() + pixels * pixel());
}

void ReportJob::PrintRule(int width, int before, int after)
{
    // Text output ignores all three arguments and writes 50 dashes, which is why other methods
    // here pass zeros.
    if (textual()) {
        append(QString(50, QLatin1Char('-')) + CrLf);
        return;
    }
    if (html()) {
        closeTable();
        append(QStringLiteral("<hr>"));
        return;
    }
    if (!drawing() || !m_recorder)
        return;
    // A preview counts line width in coarser screen pixels: 5 becomes 1, while 2 rounds to 0 and
    // leaves only the spacing, without a line.
    if (m_kind == Kind::Preview)
        width = int(std::nearbyint(width / 5.0));
    PageRecorder *target = m_recorder.get();
    if (after + before + width > target->geometry().scaleHeight - target->currentY() && target->currentY() > 10)
        NewPrintPage();
    target->setCurrentY(target->currentY() + before * pixel());
    if (width != 0) {
        target->setLineWidth(width);
        // The rule starts at the current x, so a caller can indent it by setting x first;
        // afterwards x is back at 0.
        target->line(target->currentX(), target->currentY(), target->geometry().scaleWidth, target->currentY());
    }
    target->setCurrentX(0);
    target->setCurrentY(target->currentY() + after * pixel());
}

void ReportJob::PrintHeading(const QString &title, const QString &subtitle, const QString &dateLine)
{
    if (textual()) {
        PrintRule(0, 0, 0);
        PrintRule(0, 0, 0);
        append(title + Tab + subtitle + CrLf + dateLine + CrLf);
        PrintRule(0, 0, 0);
        PrintRule(0, 0, 0);
        return;
    }
    if (html()) {
        closeTable();
        append(QStringLiteral("<hr><H1>"));
        appendHtml(title);
        append(QStringLiteral(":  "));
        appendHtml(subtitle);
        append(QStringLiteral("</H1><BR><H2>"));
        appendHtml(dateLine);
        append(QStringLiteral("</H2><BR><hr>"));
        return;
    }
    if (!drawing() || !m_recorder)
        return;
    PageRecorder *target = m_recorder.get();
    const bool bold = target->bold();
    const bool italic = target->italic();
    const double size = std::nearbyint(target->fontSize());
    // A heading shares a page only with what fits in its top tenth: on a 15840 high sheet, any
    // position below 1584 starts a new page.
    if (target->currentY() > target->geometry().height / 10)
        NewPrintPage();
    PrintRule(5, 20, 20);
    PrintRule(5, 20, 20);
    AddVerticalSpace(50);
    target->setBold(true);
    target->setItalic(true);
    // Title and subtitle are drawn at one and a half times the size found on entry, so 10 becomes
    // 15. The title is bold italic, the subtitle bold; the date line gets the old size and weight
    // back.
    target->setFontSize(size * 1.5);
    target->printToNextZone(title);
    target->setItalic(italic);
    target->print(subtitle);
    AddVerticalSpace(20);
    target->setFontSize(size);
    target->setBold(bold);
    target->print(dateLine);
    PrintRule(5, 20, 20);
    PrintRule(5, 20, 20);
    AddVerticalSpace(20);
}

void ReportJob::PrintSubHeading(const QString &text, double x)
{
    if (textual()) {
        PrintRule(0, 0, 0);
        append(text + CrLf);
        return;
    }
    if (html()) {
        appendHtmlBlock(QStringLiteral("<hr><strong><em>"), text, QStringLiteral("</strong></em><br>"));
        return;
    }
    if (!drawing() || !m_recorder)
        return;
    PageRecorder *target = m_recorder.get();
    const bool bold = target->bold();
    const bool italic = target->italic();
    CheckPageBreak(4);
    target->setCurrentX(x);
    PrintRule(5, 60, 15);
    target->setBold(true);
    target->setItalic(true);
    // Set a second time because PrintRule has just moved x to 0; the first setting only placed the
    // start of the rule.
    target->setCurrentX(x);
    target->print(text);
    AddVerticalSpace(40);
    target->setItalic(italic);
    target->setBold(bold);
}

void ReportJob::PrintParagraph(const QString &text)
{
    if (text.isEmpty())
        return;
    if (textual()) {
        append(text + CrLf);
        return;
    }
    if (html()) {
        appendHtmlBlock(QStringLiteral("<p>"), text, QStringLiteral("</p>"));
        return;
    }
    if (!drawing() || !m_recorder)
        return;
    // Each line of a text that holds line breaks is wrapped on its own.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // The pattern tries CR LF before the single characters, so that pair counts as one break. Two
    // breaks in a row give an empty piece, which is passed on as a line of its own.
    for (const QString &line : text.split(breaks))
        printParagraphLine(line);
}

// Wraps one line of a paragraph at blanks between column 1 and the right edge; a word wider
// than the whole line is broken where it stops fitting.
void ReportJob::printParagraphLine(const QString &line)
{
    PageRecorder *target = m_recorder.get();
    const double left = m_columns[0];
    const double available = target->geometry().scaleWidth - left;
    // The line is walked, not cut down: a copy of what is left after each printed line would
    // cost time in proportion to the square of a long line's length.
    qsizetype start = 0;
    // Each round prints the part that fits and moves start past it, until the remainder fits
    // whole. This relies on lineBreak returning more than 0 while text is left, or the loop would
    // not advance.
    for (qsizetype cut = target->lineBreak(QStringView(line).mid(start), available); start + cut < line.size();
         cut = target->lineBreak(QStringView(line).mid(start), available)) {
        CheckPageBreak(2);
        target->setCurrentX(left);
        target->print(line.mid(start, cut));
        start += cut;
    }
    const QString rest = line.mid(start);
    // A remainder one line high gives 1 + 1 = 2 lines, the same room that the loop asks for.
    const int lines = int(target->textHeight(rest) / lineHeight()) + 1;
    CheckPageBreak(lines);
    target->setCurrentX(left);
    target->print(rest);
}

void ReportJob::drawTableRow(const QString &label, const QString &value, std::optional<int> style, bool wide)
{
    PageRecorder *target = m_recorder.get();
    const bool bold = target->bold();
    const bool italic = target->italic();
    const bool underline = target->underline();
    CheckPageBreak(5);
    // A style given by the caller wins, even 0, which suppresses the caption's stored style.
    // Without one the caption is looked up, and it must match the label exactly.
    const int bits = style.value_or(m_styles.loaded() ? m_styles.styleForCaption(label) : 0);
    const double lx = wide ? m_columns[0] : (m_secondPair ? m_columns[2] : m_columns[0]);
    const double vx = wide ? m_columns[2] : (m_secondPair ? m_columns[3] : m_columns[1]);
    const double width = target->geometry().width;
    target->setCurrentX(lx);
    // The label's box stops 20 twips short of the value's box in the default columns: with a sheet
    // width of 12240 a narrow one runs from 2428 to 4856, and the value's starts at 4876.
    if (m_leaderStyle == PrintStyles::LeaderBoxes)
        DrawBox(-20, -20, roundTwips((wide ? 0.4 : 0.2) * width - 20), roundTwips(target->textHeight(label) + 25));
    target->setBold(true);
    target->printStay(label);
    // Drawn before x moves on, because the leader runs from where printing the label left the
    // position to the value's column.
    if (m_leaderStyle == PrintStyles::LeaderLines)
        DrawLeaderLine(vx);
    target->setCurrentX(vx);
    // The label is always bold; this returns to the weight found on entry, so the value is bold
    // only if that was or its style asks for it.
    target->setBold(bold);
    if (bits & PrintStyles::Bold)
        target->setBold(true);
    if (bits & PrintStyles::Italic)
        target->setItalic(true);
    if (bits & PrintStyles::Underline)
        target->setUnderline(true);
    // A style of 9 is Bold (1) plus Shaded (8) and fills the value's box grey. The other branch
    // clears the fill, so that with box leaders an unshaded value gets an outline only.
    if (bits & PrintStyles::Shaded) {
        target->setFillColor(QColor(192, 192, 192));
        target->setFillSolid(true);
    } else {
        target->setFillColor(QColor(0, 0, 0));
        target->setFillSolid(false);
    }
    if ((bits & PrintStyles::Shaded) || m_leaderStyle == PrintStyles::LeaderBoxes)
        DrawBox(-20, -20, target->textWidth(value) + 40, target->textHeight(label) + 25);
    target->print(value.isEmpty() ? QStringLiteral(" ") : value);
    target->setBold(bold);
    target->setItalic(italic);
    target->setUnderline(underline);
    AddVerticalSpace(wide ? 20 : 15);
}

void ReportJob::printLabelledRow(const QString &label, QString &value, std::optional<int> style, bool wide)
{
    // Writes through the reference, which is how the blank reaches the caller's variable; the
    // const overloads pass a copy to prevent that. In a wide HTML row each of the two cells spans
    // 2 columns, matching the four cells of a pair row.
    if (value.isEmpty())
        value = QStringLiteral(" ");
    if (textual())
        appendTextRow({label, value});
    else if (html())
        appendHtmlRow({label, value}, true, wide ? 2 : 1);
    else if (drawing() && m_recorder)
        drawTableRow(label, value, style, wide);
}

void ReportJob::PrintTableRow(const QString &label, QString &value, std::optional<int> style)
{
    printLabelledRow(label, value, style, false);
}

void ReportJob::PrintTableRow(const QString &label, const QString &value, std::optional<int> style)
{
    QString copy = value;
    printLabelledRow(label, copy, style, false);
}

void ReportJob::PrintWideTableRow(const QString &label, QString &value, std::optional<int> style)
{
    printLabelledRow(label, value, style, true);
}

void ReportJob::PrintWideTableRow(const QString &label, const QString &value, std::optional<int> style)
{
    QString copy = value;
    printLabelledRow(label, copy, style, true);
}

void ReportJob::PrintTableRowPair(const QString &label1, const QString &value1, const QString &label2,
                                  const QString &value2, std::optional<int> style)
{
    if (textual()) {
        appendTextRow({label1, value1, label2, value2});
        return;
    }
    if (html()) {
        appendHtmlRow({label1, value1, label2, value2}, true);
        return;
    }
    if (!drawing() || !m_recorder)
        return;
    // The page check comes first, so that both pairs stand on the same line of one page.
    CheckPageBreak(5);
    const double y = m_recorder->currentY();
    m_secondPair = false;
    PrintTableRow(label1, value1);
    // Goes back up to the line of the first pair, since drawing that pair moved the position down.
    // The flag set next sends the second pair to columns 3 and 4.
    m_recorder->setCurrentY(y);
    m_secondPair = true;
    PrintTableRow(label2, value2, style);
    // Must be cleared again, or later single rows would be drawn in the right half of the page.
    m_secondPair = false;
}

// The last cell ends at the right edge of the printable area, where the printer can still
// print it.
void ReportJob::PrintColumnRow(const QString &a, const QString &b, const QString &c, const QString &d)
{
    if (textual()) {
        appendTextRow({a, b, c, d});
        return;
    }
    if (html()) {
        appendHtmlRow({a, b, c, d}, false);
        return;
    }
    if (!drawing() || !m_recorder)
        return;
    PageRecorder *target = m_recorder.get();
    CheckPageBreak(3);
    target->setCurrentX(m_columns[0]);
    target->printStay(a);
    target->setCurrentX(m_columns[1]);
    target->printStay(b);
    target->setCurrentX(m_columns[2]);
    target->printStay(c);
    // A text 1000 twips wide starts at 11520 - 1000 = 10520 on the default page; column 4 plays no
    // part in this row.
    target->setCurrentX(target->geometry().scaleWidth - target->textWidth(d));
    target->print(d);
}

void ReportJob::PrintListRow(const QString &a, const QString &b, const QString &c, const QString &d,
                             const QString &e)
{
    if (textual()) {
        appendTextRow({a, b, c, d, e});
        return;
    }
    if (html()) {
        appendHtmlRow({a, b, c, d, e}, false);
        return;
    }
    if (!drawing() || !m_recorder)
        return;
    PageRecorder *target = m_recorder.get();
    CheckPageBreak(4);
    target->setCurrentX(0);
    // Bold stays off after the row; it is not put back as in the labelled rows.
    target->setBold(false);
    if (!a.isEmpty())
        target->printStay(a);
    const QString middle[] = {b, c, d};
    for (int i = 0; i < 3; ++i) {
        if (middle[i].isEmpty())
            continue;
        target->setCurrentX(m_columns[i]);
        target->printStay(middle[i]);
    }
    if (!e.isEmpty()) {
        const double right = target->geometry().scaleWidth;
        const double width = target->textWidth(e);
        // The last cell starts at column 4 unless it would pass the right edge. With 11520 - 9792
        // = 1728 twips of room, a text 2000 wide moves left to 9520.
        target->setCurrentX(width > right - m_columns[3] ? right - width : m_columns[3]);
        target->printStay(e);
    }
    // The row advances by itself, so even one with all cells empty takes up a line.
    target->setCurrentY(target->currentY() + lineHeight());
    target->setCurrentX(0);
}

// The offsets count from the current position: -20, -20 at (2448, 1000) puts the corner at (2428,
// 980), leaving a margin around text printed there.
void ReportJob::DrawBox(double dx, double dy, double width, double height)
{
    if (!drawing() || !m_recorder)
        return;
    m_recorder->box(m_recorder->currentX() + dx, m_recorder->currentY() + dy, width, height);
}

// Draws one line height below the current y, at the foot of the text line, from the current x to
// the given x.
void ReportJob::DrawLeaderLine(double x)
{
    if (!drawing() || !m_recorder)
        return;
    PageRecorder *target = m_recorder.get();
    const double foot = target->currentY() + lineHeight();
    target->line(target->currentX(), foot, x, foot);
}
