#include "ColumnReportTable.h"

#include "Formats.h"
#include "PageRecorder.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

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
    const double total = m_widths[0] + m_widths[1] + m_widths[2] + m_widths[3] + m_widths[4];
    // Captions that measure nothing (translated to empty texts) leave the engine's columns.
    if (total > 0) {
        job.SetColumns(m_widths[0] / total, (m_widths[0] + m_widths[1]) / total,
                       (m_widths[0] + m_widths[1] + m_widths[2]) / total,
                       (m_widths[0] + m_widths[1] + m_widths[2] + m_widths[3]) / total);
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
        job.PrintListRow(row.at(0), row.at(1), row.at(2), row.at(3), row.at(4));
        if (n > 0)
            progress(int(RoundHalfEven(100.0 * double(r) / double(n))));
    }
}
