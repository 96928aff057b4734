#pragma once

class QAbstractItemView;
class QModelIndex;

// How wide the cell at `index` of `view` must be to show its text (and icon) whole, as the
// view measures it: the one measure of whether a cell is cut and of how wide a column must be.
int WholeCellWidth(const QAbstractItemView *view, const QModelIndex &index);

// Lets the user read a cell of `view` whose text its column cuts: resting the mouse on the
// cell shows the whole text as a tooltip. A cell shown whole shows no tooltip, and one with
// a tooltip of its own shows that.
void ShowCutTextAsToolTip(QAbstractItemView *view);
