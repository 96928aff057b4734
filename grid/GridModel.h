#pragma once

#include "GridSource.h"
#include "Outcome.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariant>

#include <functional>

class Database;

// The rows of a grid, read whole from the database (no statement stays open while the
// window waits for the user), and the editing state of a bound record set: at most one row
// has pending changes at a time; it is written when the caller submits it (the grid does
// so when the current row changes, before its jumps and when its window closes).
//
// With adding allowed the model ends with a new-row line: typing into it makes it a new
// row (a new, empty line appears below) whose cells start from the columns' new-row values;
// it is inserted into the table when submitted. The model holds no window and no
// connection of its own: the window owns the Database and hands it in.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        StoredValueRole = Qt::UserRole + 1, // the value as the table holds it
        KeyRole,                            // the row's key (its bookmark); Null on new rows
    };
    enum class EditState {
        None,
        Editing,
        Adding
    };

    explicit GridModel(QObject *parent = nullptr);

    // Not owned. A row being edited belongs to the database it was typed for: another one
    // (the connection closed, or another data location) gives it up.
    void setDatabase(Database *database);
    Database *database() const { return m_db; }
    // Takes a new source; refresh() reads its rows. A source of other rows (another
    // reservation's notes, another table) drops the rows and any pending changes; one of the
    // same rows (a window shown again for them, its lists filled anew) keeps the row being
    // edited, which refresh() keeps as typed. To change only which rows are shown, change
    // source().filter and refresh().
    void setSource(const GridSource &source);
    const GridSource &source() const { return m_source; }
    GridSource &source() { return m_source; }
    const GridColumn &column(int column) const { return m_source.columns().at(column); }
    int columnIndex(const QString &field) const { return m_source.columnIndex(field); }
    // Replaces a column's value list (the drop-downs filled when a window activates).
    void setValueItems(const QString &field, const QList<GridValueItem> &items);

    void setAllowAddNew(bool allow);
    bool allowAddNew() const { return m_allowAddNew; }
    void setAllowUpdate(bool allow) { m_allowUpdate = allow; }
    bool allowUpdate() const { return m_allowUpdate; }

    // Called before a pending row is written; it may set further values of the row with
    // setValue() (a notes grid writes the reservation's number into every row).
    void setBeforeUpdate(std::function<void(GridModel &, int row)> hook) { m_beforeUpdate = std::move(hook); }
    // Called before a pending row is written, ahead of the before-update hook: false drops
    // the row's changes without a word (a new row is then not stored), as a check that
    // clears the save flag does.
    void setValidate(std::function<bool(const GridModel &, int row)> check) { m_validate = std::move(check); }
    // Called before a pending row is written, ahead of both hooks above: a reason refuses
    // the write, which fails with that reason while the row keeps what the user typed, for
    // the user to complete or cancel; an empty text lets the write go on.
    void setRefusal(std::function<QString(const GridModel &, int row)> check) { m_refusal = std::move(check); }

    // Whether the last failed write or delete failed because another user had changed or
    // removed the row (the rows were then read again; see submitPending()).
    bool lastFailureWasConflict() const { return m_conflict; }

    // Reads every row of the source again. A row being edited stays as the user typed it:
    // found again by its key it takes its place among the rows read; a new row, or one no
    // longer among them, comes after them (its write finds out what became of it). When the
    // rows cannot be read, that row alone remains.
    Outcome refresh();

    // Rows of the table (the new-row line not counted).
    int storedRowCount() const { return int(m_rows.size()); }
    // Row of the new-row line, or -1 when adding is not allowed.
    int newRowLine() const { return m_allowAddNew ? int(m_rows.size()) : -1; }
    QVariant rowKey(int row) const;
    int rowOfKey(const QVariant &key) const;
    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int column) const;

    // Sets a cell from what a user entered (see GridColumn::toStored). Starting an edit on
    // another row first writes the pending row; refused, with a text for the user, when the
    // value does not fit the column, and answers as that write does when it does not succeed.
    Outcome setValue(int row, int column, const QVariant &entered);
    Outcome setValue(int row, const QString &field, const QVariant &entered);

    EditState editState() const;
    int pendingRow() const { return m_pending; }
    // Writes the pending row, if any. When the refusal check refuses it, or a statement
    // fails, the changes stay pending and the answer says why. What the database refuses for
    // a reason the user can act on is a refusal in the user's words: a key that another row
    // holds (the source's row noun names the kind of row).
    //
    // Where another user changed or removed the row since it was read, nothing is written and
    // nothing the user typed is lost: the rows are read again and the row stays pending. Its
    // cells the user did not change take the other user's values; a cell both changed keeps
    // what the user typed, and the refusal names it; a row another user removed becomes a
    // new row with what it showed. The next write stores it (against the row as it now is),
    // unless the user gives it up.
    Outcome submitPending();
    // Forgets the pending changes (a new row that was never written disappears).
    void revertPending();
    // Deletes the row with this key from the table and from the model, provided the table's
    // row still holds what the grid read; otherwise nothing is deleted, the rows are read
    // again and the refusal tells the user that another user changed or removed the row.
    Outcome deleteKey(const QVariant &key);

    // The rows as an HTML table with the visible columns' captions and shown texts, for printing.
    QString htmlTable(const QList<int> &rows, const QString &title) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // An edit through the view was refused; the grid tells the user.
    void editRefused(const QString &why);

private:
    struct Row
    {
        QVariant key;
        QList<QVariant> values;
        QList<QVariant> original; // values as read, while the row has pending changes
        bool added = false;       // never written yet
    };

    bool readRow(const QVariant &key, Row *row, bool withinFilter = false);
    // A failed write of these fields of row `r` as the user is to be told of it.
    Outcome inUsersWords(const Outcome &failure, int r, const QStringList &fields);
    void forgetKeyIndex() { m_keyIndex.clear(); }
    Row blankRow() const;
    static bool sameValue(const QVariant &a, const QVariant &b);
    // The loaded values a write of these fields of a row requires: the fields' own where the
    // table has a key, every column where the row is known by its rowid alone.
    QStringList loadedFields(const QStringList &fields) const;
    void bindLoaded(const QStringList &fields, const QList<QVariant> &loaded, QVariantMap *params) const;
    // What the merge of the row being edited with the row as stored met: the captions of the
    // cells both users changed, and whether the row was gone.
    struct Merge
    {
        QStringList clashes;
        bool gone = false;
    };
    // Reads every row again. The row being edited is kept as typed; with `merge` (a write
    // found the row changed or removed) it is merged with the row as stored, which `merge`
    // tells of. Rows that cannot be read merge nothing: the row stays as it was.
    Outcome readAll(Merge *merge = nullptr);
    // Reads the rows again after another user changed or removed a row; the refusal says so
    // (and, after a write, with `merge`, what became of the row being edited). When the rows
    // cannot be read, the failure comes back and the row stays pending as it was.
    Outcome conflictRefresh(Merge *merge = nullptr);

    Database *m_db = nullptr;
    GridSource m_source;
    QList<Row> m_rows;
    mutable QHash<QString, int> m_keyIndex; // key text -> row; rebuilt when empty
    int m_pending = -1;
    bool m_allowAddNew = false;
    bool m_allowUpdate = true;
    bool m_conflict = false;
    std::function<void(GridModel &, int)> m_beforeUpdate;
    std::function<bool(const GridModel &, int)> m_validate;
    std::function<QString(const GridModel &, int)> m_refusal;
};
