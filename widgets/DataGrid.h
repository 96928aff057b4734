#pragma once

#include "GridSource.h"
#include "HeldValues.h"
#include "Outcome.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include <functional>

class Database;
class GridModel;
class GridView;
class QItemSelection;
class QLabel;
class QTableView;

// The grid control every grid window shares: a caption band over a table view of a
// GridModel, with the keys and mouse actions all grid windows give their grids:
// - Delete deletes the selected rows (in the order they were selected) after one question;
// - Shift, Ctrl or Alt with Page Up / Page Down commits the row being edited and jumps to
//   the first or last row;
// - a press on the select-all band (the caption, or the row-selector strip) selects all
//   rows; a right press lets the user choose the grid's font;
// - a change of the selection leaves the keyboard focus in the grid.
// Rows are written when the current row changes, before the jumps and through commit(),
// which a window calls when it closes or loses the focus. The row being edited, with what its
// open cell editor shows, is the grid's entry among the values a person left (HeldValues): an
// end at once writes it as commit() does, and names it where it cannot.
//
// The window owns the Database and hands it in; the grid never keeps a statement open.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    // How a pending row edit is written before the Shift+Page Up/Down jumps.
    enum class CommitMode {
        Grid,      // the open cell editor's text, then the row
        RecordSet, // the row's changes the model already holds
        None,      // nothing (a read-only grid)
    };
    // Where a press selects all rows: a band 225 twips high along the grid's top edge
    // (its caption), or 225 twips wide along its left edge (the row selectors).
    enum class SelectAllArea {
        Caption,
        RowSelectors
    };

    struct Behaviour
    {
        bool deleteKeyDeletes = true;
        CommitMode commitMode = CommitMode::Grid;
        bool focusOnSelectionChange = true;
        SelectAllArea selectAllArea = SelectAllArea::Caption;
        // A press on a column's caption selects the column, beside the rows picked with the
        // record selectors; a drag on it moves the column to another place.
        bool columnsSelectable = true;
        bool columnsMovable = true;
        QString moduleCaption; // the error box's module caption
    };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    GridModel *model() const { return m_model; }
    QTableView *view() const;
    QLabel *captionLabel() const { return m_caption; }

    // The grid caption; empty text hides the caption band.
    void setCaption(const QString &caption);
    QString caption() const;
    void setBehaviour(const Behaviour &behaviour);
    const Behaviour &behaviour() const { return m_behaviour; }
    void setAllowAddNew(bool allow);
    void setAllowUpdate(bool allow);

    // What a reading of the rows does first with a row being edited (see GridModel::refresh()
    // for how it stays): nothing, or (its window shown again for the same rows) writes it when
    // it can be written now. A write that fails again is not told (the user was told as the row
    // was left, and is told when it is next left), except another user's change, which is news.
    enum class KeptRow {
        AsTyped,
        WrittenWhenItCan
    };

    // The data control: its database (not owned) and what it shows. setSource sets the
    // columns' widths and visibility and, unless `read` is false, reads the rows; a source of
    // the same rows keeps the row being edited (GridModel::setSource()).
    void setDatabase(Database *database);
    bool setSource(const GridSource &source, bool read = true);
    // Reads the rows again (the data control's refresh); the selected rows are emptied, the
    // row being edited stays. A failure is handed to the caller.
    Outcome reread(KeptRow kept = KeptRow::AsTyped);
    // The same, with a failure shown to the user.
    bool refresh(KeptRow kept = KeptRow::AsTyped);
    // Rebuilds a column's drop-down list.
    void setValueItems(const QString &field, const QList<GridValueItem> &items);

    // The window's current-task text, shown by the error box; by default the grid's own.
    void setTaskText(QString *shared) { m_task = shared ? shared : &m_ownTask; }
    QString taskText() const { return *m_task; }

    // Selected rows as bookmarks (row keys), in the order they were selected.
    QList<QVariant> selectedKeys() const { return m_selectedKeys; }
    int selectedCount() const { return int(m_selectedKeys.size()); }
    QList<int> selectedRows() const;
    // Adds the rows to the selection, in the order given.
    void selectRows(const QList<int> &rows);
    void clearSelectedRows();
    // Every row, in row order (the select-all of the caption); nothing when there are none.
    void selectAllRows();

    int currentRow() const;
    void setCurrentRow(int row);
    // Writes the pending row edit (the open cell editor first). A failure is shown to the
    // user and the edit stays pending. A row is written whole or not at all: while a cell
    // text the model refuses waits in its cell, nothing of its row is written; the refusal is
    // told, the cell opens again with the text and the answer is false, until the user puts
    // it right or gives it up with Escape. While a box of the grid's own is up, it does
    // nothing and answers false. While the program ends (its windows unloaded), a row that
    // cannot be written is told as not stored and given up, and the answer is true. At an end
    // that stores nothing, nothing is written and the row stays for the end to name.
    bool commit();
    // The same for a window that answers a failed write itself (its error box offers Retry
    // and Ignore): Done when written or nothing was pending; Refused, with no reason, when
    // the grid kept the row and told the user why; a failure of the database comes back
    // untold, the row still pending. While the program ends, the row is written or told as
    // not stored and given up, and the answer is Done.
    Outcome writePending();
    // Gives up the row being edited, and a refused cell text with it (the grid is to show
    // other rows).
    void giveUpPending();
    // The rows go (the grid is to show others): the row being edited is written if it can be
    // now, otherwise told once as not stored and given up, as when the program ends.
    void writeOrGiveUp();
    // Sets a cell of a row from code (the cell's button choosing a value, for instance),
    // dropping the text of an editor open on that cell.
    bool setCellValue(int row, const QString &field, const QVariant &value);

    // The key handler (Delete, Shift+Page Up/Down). Returns true when it consumed the key.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // The mouse handler, with the press position in the grid's own pixels. Returns true
    // when the press is consumed (a right press; the view does not also act on it).
    bool handleMousePress(const QPoint &position, Qt::MouseButton button);

    // What a right press calls to let the user choose the grid's font (SetGridFont by default).
    void setFontChooser(std::function<void(QWidget *)> chooser) { m_fontChooser = std::move(chooser); }

signals:
    // The button of the cell editor of this row and column was pressed.
    void buttonClicked(int row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool deleteSelectedRows();
    bool jump(bool toLast);
    Outcome writeRow();
    // Tells a failure of the database in the grid's box; answers whether the row was written.
    bool toldUnlessWritten(const Outcome &written);
    bool submitWithErrorBox();
    void onSelectionChanged();
    QItemSelection pickedRowsSelection() const;
    void showSelectedRows();
    void keepPickedRowsShown();
    void pressRecordSelector(int row, Qt::KeyboardModifiers modifiers);
    void applyColumns();
    void tellUser(const QString &text);
    // Tells the grid's entry among the held values what it holds now: the row being edited,
    // or the typed text of a cell editor open on another row.
    void refreshHeld();
    // An end at once's store: the row written as commit() writes it, or given up, since
    // nothing keeps it for the user any more; what the end is to say comes back.
    Outcome storeAtEnd();

    GridModel *m_model;
    GridView *m_view;
    QLabel *m_caption;
    QWidget *m_corner = nullptr; // the view's select-all button
    Behaviour m_behaviour;
    QList<QVariant> m_selectedKeys;
    bool m_trackSelection = true;
    bool m_telling = false;     // a box of this grid's own is up (a write told, a question)
    bool m_ending = false;      // the row is given up when it cannot be written: the program ends
    bool m_columnPress = false; // the mouse is down on a column's caption
    int m_anchorRow = -1;
    QString m_ownTask;
    QString *m_task = &m_ownTask;
    std::function<void(QWidget *)> m_fontChooser;
    HeldValues::Holder m_held;
};
