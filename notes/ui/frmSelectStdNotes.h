#pragma once

#include <QDialog>
#include <QList>

class DataGrid;
class Database;

namespace Notes {

// "Select Standard Notes": the picker of the standard notes a reservation may take, by its
// location (tag "1") or its space type (tag "2"), sorted by category and name. The user
// selects rows with the row selectors (a press on the grid's caption selects them all);
// OK adds the selected notes to the reservation in the order they were selected and names
// any the reservation did not take, Cancel drops the selection. The list is read-only.
class frmSelectStdNotes : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectStdNotes(Database *db = nullptr, QWidget *parent = nullptr);

    QString Tag; // "1" asset standards, "2" event standards
    int ID = 0;  // the reservation

    // Lists the notes for the tag; false when the list could not be read.
    bool Form_Activate();
    // Makes the window as wide as its screen's free area, frame included, and centres it:
    // it opens in the same place each time.
    void placeOnScreen();
    DataGrid *grid() const { return Table1; }
    // The selected rows in the order they were selected.
    QList<int> selectedRows() const;
    void selectRow(int row);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    Database *database() const;

    Database *m_db;
    DataGrid *Table1;
    QString m_task;
};

} // namespace Notes
