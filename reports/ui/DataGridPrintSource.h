#pragma once

#include "GridPrint.h"

class DataGrid;

// What the grid print reads of a grid window's grid: its caption and font, its visible
// columns with their widths in twips, and the displayed texts of its selected rows in the
// order they were selected.
GridPrintSource DataGridPrintSource(const DataGrid &grid);
