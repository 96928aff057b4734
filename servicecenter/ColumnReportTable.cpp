#include "ColumnReportTable.h"

#include "Formats.h"
#include "PageRecorder.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

#include <algorithm>

namespace {

// A row on a page with each text within its column: a text wider than its column (the
// widest texts together are wider than the page) goes on over further lines of the same
// column, broken at a blank where it can be.
void printWithinColumns(ReportJob &job, PageRecorder &page, const QStringList &row)
{
    std::array<double, 6> edges{0, job.columnX(1), job.columnX(2), job.columnX(3), job.columnX(4),
                                page.geometry().scaleWidth};
    // How much of each text is printed: the texts are walked, not cut down line by line.
    std::array<qsizetype, 5> printed{};
    page.setBold(false); // the weight the row is printed in
    QStringList line(5);
    bool more = false;
    do {
        more = false;
        for (int k = 0; k < 5; ++k) {
            const QStringView rest = QStringView(row.at(k)).mid(printed[k]);
            const qsizetype cut = rest.isEmpty() ? 0 : page.lineBreak(rest, edges[k + 1] - edges[k]);
            line[k] = rest.left(cut).toString();
            printed[k] += cut;
            more = more || printed[k] < row.at(k).size();
        }
        job.PrintListRow(line.at(0), line.at(1), line.at(2), line.at(3), line.at(4));
    } while (more);
}

} // namespace

ColumnReportTable::ColumnReportTable(ReportPrinter &printer)
    : m_measure(std::make_unique<PageRecorder>(printer.geometry(), printer.font()))
{
    m_rows.append(QStringList(5));
}

ColumnReportTable::~ColumnReportTable() = default;

void ColumnReportTable::setCaptions(const QStringList &captions)
{
    m_rows[0] = captions;
    m_rows[0].resize(5);
    m_widths.fill(0);
    widen(m_rows[0]);
}

void ColumnReportTable::append(const QStringList &row)
{
    QStringList cells = row;
    cells.resize(5);
    m_rows.append(cells);
    widen(cells);
}

void ColumnReportTable::widen(const QStringList &row)
{
    for (int k = 0; k < 5; ++k)
        m_widths[k] = std::max(m_widths[k], m_measure->textWidth(row.at(k)));
}

void ColumnReportTable::print(ReportJob &job, const std::function<void(int)> &progress)
{
    PageRecorder *page = job.target();
    const double total = m_widths[0] + m_widths[1] + m_widths[2] + m_widths[3] + m_widths[4];
    // Captions that measure nothing (translated to empty texts) leave the engine's columns.
    if (total > 0) {
        // On a page the columns share its printable width, where the last column's texts
        // end, rather than the sheet's: each column then holds its widest text whenever
        // they all fit side by side.
        const double share = page && page->geometry().width > 0 ? page->geometry().scaleWidth / page->geometry().width : 1.0;
        const double scale = share / total;
        job.SetColumns(m_widths[0] * scale, (m_widths[0] + m_widths[1]) * scale,
                       (m_widths[0] + m_widths[1] + m_widths[2]) * scale,
                       (m_widths[0] + m_widths[1] + m_widths[2] + m_widths[3]) * scale);
    }
    for (qsizetype r = m_rows.size() - 1; r >= 1; --r) {
        if (m_rows[r][0] == m_rows[r - 1][0])
            m_rows[r][0].clear();
    }
    const qsizetype n = rowCount();
    for (qsizetype r = 0; r <= n; ++r) {
        const QStringList &row = m_rows.at(r);
        if (r > 0 && !row.at(0).isEmpty())
            job.PrintRule(r == 1 ? 10 : 5, 15, 15);
        if (page)
            printWithinColumns(job, *page, row);
        else
            job.PrintListRow(row.at(0), row.at(1), row.at(2), row.at(3), row.at(4));
        if (n > 0)
            progress(int(RoundHalfEven(100.0 * double(r) / double(n))));
    }
}
