#pragma once

#include <QDialog>

class DataGrid;
class GridSource;
class Outcome;
class Database;
class QLabel;
class QToolButton;

namespace Notes {

// What the notes grid windows share: the grid bound to one table of DKR.MDB, an optional
// label over it, the print picture that prints the selected rows through the grid print,
// the database (the program's main connection at each activation unless one was handed
// in), the pending row written when the window closes, and the "no categories" rule.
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
    // the error box) when they could not be read, or when there is no database.
    bool readRows(const GridSource &source);
    // The Close button: hides the window when it is visible.
    void closeWindow();
    // Fills the column's drop-down with the note categories; false after the message that
    // there are none (the window is then not shown).
    bool loadCategories(const QString &field);
    // Tells the user about a failure of a window's step through the error box, under the
    // window's module caption.
    void report(const Outcome &failure, const QString &procedure);

    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

    QString m_task;
    QString m_module;

private:
    Database *m_db;
    DataGrid *m_grid;
};

} // namespace Notes
