/*
 * Sizes a table's columns, and the view around them, by what they show. Widening picks the row
 * with the widest text in a column, asks for the width that shows that row and the caption, and
 * resizes the header section only if this is wider. The total width is read from the header's
 * current section sizes, so it counts widened columns only when asked for afterwards.
 */
#include "ColumnWidths.h"

#include "CutTextTips.h"
#include "WidestText.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>

void WidenColumnsToContents(QAbstractItemView *view, QHeaderView *header, const QList<int> &columns)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model || !header)
        return;
    QList<int> wanted = columns;
    if (wanted.isEmpty()) {
        for (int column = 0; column < model->columnCount(); ++column)
            wanted.append(column);
    }
    const int rows = model->rowCount();
    QList<QString> texts;
    texts.reserve(rows);
    for (const int column : std::as_const(wanted)) {
        if (column < 0 || column >= model->columnCount() || header->isSectionHidden(column))
            continue;
        texts.clear();
        for (int row = 0; row < rows; ++row)
            texts.append(model->index(row, column).data(Qt::DisplayRole).toString());
        // Every row adds one text, even an empty one, so an index into the texts is also the row
        // number. The views point into the strings in texts, which must stay unchanged during the
        // call.
        const qsizetype widest = WidestTextIndex(view->font(), QList<QStringView>(texts.cbegin(), texts.cend()));
        const int width = ColumnWidthShowing(view, header, column, int(widest));
        if (width > header->sectionSize(column))
            header->resizeSection(column, width);
    }
}

int ColumnWidthShowing(const QAbstractItemView *view, const QHeaderView *header, int column, int widestRow)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model || !header)
        return 0;
    int width = header->sectionSizeHint(column);
    if (widestRow >= 0) {
        // A table draws its grid line inside each cell's column, beside what the cell needs.
        const auto *table = qobject_cast<const QTableView *>(view);
        const int gridLine = table && table->showGrid() ? 1 : 0;
        // With a caption needing 80 pixels, a cell needing 95 and the grid shown, the result is
        // 96.
        width = std::max(width, WholeCellWidth(view, model->index(widestRow, column)) + gridLine);
    }
    return width;
}

int WidthShowingColumns(const QAbstractItemView *view, const QHeaderView *header)
{
    if (!view || !header)
        return 0;
    // Counted even while the bar is hidden, so its appearing later covers no column.
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    const int sideHeader = [view] {
        const auto *table = qobject_cast<const QTableView *>(view);
        return table && table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0;
    }();
    return header->length() + sideHeader + 2 * view->frameWidth() + scrollBar;
}
