#pragma once

#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class PageRecorder;
class ReportJob;
class ReportPrinter;

// The five-column listings of the service center (occupant, directory, exceptions): the rows
// are gathered first, each column as wide as its widest text in the printer's font (the
// captions included), then printed with the columns sharing the page's printable width in
// proportion, the first column's repeated value shown once, under a rule. On a page no text
// passes its column: one wider than it goes on over further lines of that column.
class ColumnReportTable
{
public:
    // Measures with the printer's font as it is now, whatever the destination.
    explicit ColumnReportTable(ReportPrinter &printer);
    ~ColumnReportTable();

    // Row 0: the captions; the widths start from them.
    void setCaptions(const QStringList &captions);
    // Appends a row of five texts and widens the columns to it.
    void append(const QStringList &row);
    // The accepted rows, captions not counted.
    qsizetype rowCount() const { return m_rows.size() - 1; }
    const QList<QStringList> &rows() const { return m_rows; }

    // Sets the columns, empties a first column equal to the one above (from the bottom up, so
    // each is compared with the row as gathered), then prints every row: a heavy rule above
    // the first row, a light one above each further row whose first column is not empty, none
    // above the captions. `progress` gets the percent of rows printed.
    void print(ReportJob &job, const std::function<void(int percent)> &progress);

private:
    void widen(const QStringList &row);

    std::unique_ptr<PageRecorder> m_measure;
    QList<QStringList> m_rows;
    std::array<double, 5> m_widths{};
};
