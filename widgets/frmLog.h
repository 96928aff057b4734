#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class Database;
class DataGrid;
class GridSource;
class QPrinter;
class QPushButton;
class QToolButton;
class RowsOnLeaving;

// "Log Viewer": the action-log rows of one reservation (or of all) in DKRLOG.MDB's table
// Log, in a grid where the user edits rows, deletes selected rows after one question,
// jumps to the first or last row, selects all rows from the row selectors, chooses the
// font, and prints the rows. The opener sets LogReservationID and shows it modally. A row
// being edited is written when the window is left and before it closes; one that cannot be
// written keeps the window open with it.
class frmLog : public QDialog
{
    Q_OBJECT

public:
    explicit frmLog(QWidget *parent = nullptr);
    ~frmLog() override;

    // The reservation whose rows are shown; 0 shows every row of the table.
    qint32 LogReservationID = 0;

    DataGrid *grid() const { return m_grid; }
    // The grid's columns and table, in the order the viewer shows them.
    static GridSource logSource();

    // Prints the selected rows, or every listed row when none is selected, under the
    // heading "Event Activity". False when nothing could be printed.
    bool printLog(QPrinter *printer);
    // What the picture calls to choose the printer; a print dialog by default.
    void setPrinterChooser(std::function<bool(QPrinter &)> chooser) { m_choosePrinter = std::move(chooser); }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void formLoad();
    void formActivate();
    void image1Click();

    std::unique_ptr<Database> m_data1; // the viewer's own connection to DKRLOG.MDB
    DataGrid *m_grid;
    RowsOnLeaving *m_leaving;
    QPushButton *m_close;
    QToolButton *m_image;
    QString m_task;
    bool m_loaded = false;
    std::function<bool(QPrinter &)> m_choosePrinter;
};
