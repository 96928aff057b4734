#pragma once

#include <QList>

class QAbstractItemView;
class QHeaderView;

// Widens each of `columns` of `view` (every column when empty), whose captions `header` holds,
// to what it shows: its caption and its widest cell. The widest cell is found by its text
// (WidestTextIndex), without measuring every cell of a long list, and then measured whole, as
// the view draws it. A column is never narrowed: a width the user gave it stays when it is
// wider. Hidden columns are left as they are.
void WidenColumnsToContents(QAbstractItemView *view, QHeaderView *header, const QList<int> &columns = {});

// How wide `column` of `view` must be to show its caption and the cell of `widestRow` (-1:
// none) whole: for a list whose filler found the row of each column's widest text (by
// WidestTextIndex) among the texts it gave the list.
int ColumnWidthShowing(const QAbstractItemView *view, const QHeaderView *header, int column, int widestRow);

// How wide `view` must be to show all its columns side by side: their widths, its frame and a
// vertical scroll bar.
int WidthShowingColumns(const QAbstractItemView *view, const QHeaderView *header);
