#pragma once

#include <QStringList>
#include <QTableView>

#include <functional>
#include <optional>

class GridDelegate;
class GridModel;

// The table view inside a DataGrid. It lets the grid see each key first (the grid consumes
// the keys it handles) and commit or drop the cell editor that is open.
//
// A value the model refuses is never told from inside the commit of its editor: the box
// that tells it deactivates the window, whose save commits and closes editors itself, and
// the editor the commit works on would be gone beneath it. The refusal is told once the
// commit is over, with no editor open; then the cell opens again with what the user typed,
// for a correction or Escape. Until then the grid keeps the typed text, also through a
// reading of the rows again (the record window reads its pages as it comes back).
//
// A row whose write fails as the user leaves it is told the same way: the change of row
// runs inside Qt's close of the editor (a Tab that wraps, an arrow, a click on another row),
// which goes on to open an editor on the next row once the change is over. Once it is over
// the next row's editor goes, the user is back on the row left, and then is told.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    GridDelegate *gridDelegate() const { return m_delegate; }
    // Returns true when it handled the key; the view then does nothing more with it.
    void setKeyTrap(std::function<bool(QKeyEvent *)> trap) { m_keyTrap = std::move(trap); }

    // Writes the open cell editor's text into the model and closes the editor. False when
    // the model refused the text (the user has been told and is back in the cell with it),
    // when the editor is being written already, or when a refused text waits for its cell
    // with no editor open (told now unless its telling is under way); true otherwise, also
    // with no editor open. While it answers false, the cell's row is not to be written: the
    // cell would go with a value the user did not give.
    bool commitOpenEditor();
    // What a discard does with a refused text the user has not corrected yet: forgets it
    // (the cell is given another value, its row goes), or keeps it for the cell when the rows
    // are read again (the refusal's box took the window's activation, and its return reads
    // the record's pages again).
    enum class RefusedText {
        Forget,
        Keep
    };
    // Closes the open cell editor without writing its text.
    void discardOpenEditor(RefusedText refused = RefusedText::Forget);
    // Whether a refused text waits for its cell (its row is not to be written yet).
    bool refusedTextWaits() const { return refusedCell().isValid(); }

    // A change of a cell the model refused, with the text for the user: told at once, or
    // when the commit of the cell's editor that met it is over.
    void refuse(const QString &why);
    // Writes the model's pending row, which the user left from the cell `left` for another
    // row. A write that fails is told once the change of row is over, the user back in `left`.
    void writeLeftRow(const QModelIndex &left);

signals:
    // A refusal to tell the user now; the view waits for the answer.
    void editRefused(const QString &why);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A cell whose typed text was refused: its row by key (by position for a row without
    // one), its column and the text.
    struct RefusedEntry
    {
        QVariant rowKey;
        int row = -1;
        int column = -1;
        QString text;
        QString why;
    };

    GridModel *gridModel() const;
    bool isRefusedCell(const QModelIndex &cell) const;
    // The cell of a refused text that waits for the user; invalid when none does.
    QModelIndex refusedCell() const;
    // Queues `why` to be told once the commit or change of row under way is over.
    void tellLater(const QString &why);
    void tellRefusal();
    void reopenRefused();
    // A cell taken by its row's key (by position for a row without one), and found again
    // in the rows as they are now; invalid when its row went.
    RefusedEntry entryOf(const QModelIndex &cell, const QString &text = QString()) const;
    QModelIndex cellOf(const RefusedEntry &entry) const;

    GridDelegate *m_delegate;
    std::function<bool(QKeyEvent *)> m_keyTrap;
    bool m_committing = false;
    bool m_telling = false;
    bool m_discarding = false;
    bool m_closing = false; // the grid closes an editor itself, not the user's Tab
    QString m_refusal;      // met by the commit under way
    QStringList m_untold;   // waiting to be told
    std::optional<RefusedEntry> m_refused;
    std::optional<RefusedEntry> m_leftRow; // a row whose write failed as the user left it
};
