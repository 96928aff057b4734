#pragma once

#include <QDialog>

class DataGrid;
class GridSource;
class Outcome;
class Database;
class QLabel;
class QToolButton;
class RowsOnLeaving;

namespace Notes {

// What the notes grid windows share: the grid bound to one table of DKR.MDB, an optional
// label over it, the print picture that prints the selected rows through the grid print,
// the database (the program's main connection at each activation unless one was handed
// in), the pending row written when the window is left or closed, and the "no categories"
// rule. A row that cannot be written keeps the window open with it (the user puts it right
// or gives it up with Escape); one that cannot be written as another window takes the
// activation is told and stays in the grid.
class NoteGridWindow : public QDialog
{
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }
    // The connection the grid works on: the one handed in, else dbMain(); nullptr when none.
    Database *database() const;

    // Prints the selected rows of the grid (the print picture's click).
    void Image1_Click();

protected:
    NoteGridWindow(const QString &objectName, const QString &module, Database *db, QWidget *parent);
    // Names and captions the grid, whose rows may be added, changed and deleted.
    void setUpGrid(const QString &objectName, const QString &caption);
    // The word-wrapped explanation over the grid (objectName "Label1").
    QLabel *explanation(const QString &text);
    // Builds the print picture (objectName "Image1").
    QToolButton *printPicture();
    // Binds the grid to `source` on the window's database and reads its rows; false (after
    // the error box) when they could not be read, or when there is no database. A row the
    // window could not write when it was last left stays (written now when it can be).
    bool readRows(const GridSource &source);
    // The Close button: hides the window when it is visible.
    void closeWindow();
    // Fills the column's drop-down with the note categories; false after the message that
    // there are none (the window is then not shown).
    bool loadCategories(const QString &field);
    // Tells the user about a failure of a window's step through the error box, under the
    // window's module caption.
    void report(const Outcome &failure, const QString &procedure);

    // Every way out (Close, Escape, the frame's close) ends here.
    void done(int result) override;

    QString m_task;
    QString m_module;

private:
    Database *m_db;
    DataGrid *m_grid;
    RowsOnLeaving *m_leaving;
};

} // namespace Notes
