#pragma once

#include <QDialog>

class Database;
class DataGrid;
class RowsOnLeaving;

// "Print Styles by Caption": the grid over table PrintAttributes, one row per row caption
// with the style of the value printed beside it, shown by its name. Edits reach the table at
// once; the next print job reads them.
class frmPrintStyles : public QDialog
{
    Q_OBJECT

public:
    // `db` is not owned.
    explicit frmPrintStyles(Database *db, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    void done(int result) override;

private:
    DataGrid *m_grid;
    RowsOnLeaving *m_leaving;
};
