#pragma once

#include <QFont>
#include <QList>
#include <QString>

class ReportJob;

// What the grid print needs of a grid: its caption and font, its columns (caption and
// width in twips) and the displayed text of each cell of its selected rows, in the order the
// rows were selected.
struct GridPrintSource
{
    struct Column
    {
        QString caption;
        double width = 0;
    };
    QString caption;
    QFont font;
    QList<Column> columns;
    QList<QStringList> selectedRows; // one text per column
};

// Prints the selected rows of a grid on the printer as a simple table: the caption as
// heading, a bold line of column captions, one line per row, each cell cut to its column.
// Columns wider than a portrait page turn the printer to landscape, and wider than the
// printable width scale down together. The printer keeps the grid's font and the
// orientation afterwards.
class GridPrint
{
public:
    // Asks first (nothing selected: the hint; else "Print n Rows?"); returns false when
    // nothing was printed.
    static bool PrintGridRows(const GridPrintSource &grid, ReportJob &job);
    // Prints `text` at the print position, cut to `width` and to one line, and moves right
    // by `width` on the same line.
    static void PrintClippedCell(ReportJob &job, const QString &text, double width);
};
