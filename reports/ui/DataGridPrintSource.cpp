/*
 * Reads a grid's view and model into a plain print source, with headings, widths and cell texts
 * all following one list of visible columns.
 */
#include "DataGridPrintSource.h"

#include "DataGrid.h"
#include "GridModel.h"
#include "Twips.h"

#include <QTableView>

GridPrintSource DataGridPrintSource(const DataGrid &grid)
{
    GridPrintSource source;
    source.caption = grid.caption();
    QTableView *view = grid.view();
    source.font = view->font();
    GridModel *model = grid.model();
    // Holds model column numbers, so the row loop skips what the heading loop skipped: with column
    // 1 of 0 to 2 hidden, a row's second text comes from column 2.
    QList<int> shown;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        shown << c;
        source.columns.append({model->headerData(c, Qt::Horizontal).toString(),
                               double(Twips::fromPixels(view->columnWidth(c)))});
    }
    for (int row : grid.selectedRows()) {
        QStringList cells;
        for (int c : shown)
            cells << model->data(model->index(row, c)).toString();
        source.selectedRows << cells;
    }
    return source;
}
