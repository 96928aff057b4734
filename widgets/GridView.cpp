#include "GridView.h"

#include "ErrorBox.h"
#include "GridDelegate.h"
#include "GridModel.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>

#include <utility>

GridView::GridView(QWidget *parent) : QTableView(parent), m_delegate(new GridDelegate(this))
{
    setItemDelegate(m_delegate);
}

void GridView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    // Rows read again close the editor without a word; a refused text comes back once the
    // reading is over (the window's activation reads its pages to the end first).
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_refused)
            QMetaObject::invokeMethod(this, &GridView::reopenRefused, Qt::QueuedConnection);
    });
}

GridModel *GridView::gridModel() const { return qobject_cast<GridModel *>(model()); }

bool GridView::isRefusedCell(const QModelIndex &cell) const
{
    return m_refused && cell.isValid() && cellOf(*m_refused) == cell;
}

QModelIndex GridView::refusedCell() const
{
    return m_refused ? cellOf(*m_refused) : QModelIndex();
}

bool GridView::commitOpenEditor()
{
    QWidget *editor = m_delegate->openEditor();
    if (!editor) {
        if (!refusedCell().isValid())
            return true;
        // Its box is on its way or up, and the cell opens again after it; otherwise the user
        // is told again why the row cannot go yet, and is back in the cell.
        if (!m_telling && m_untold.isEmpty()) {
            m_untold.append(m_refused->why);
            tellRefusal();
        }
        return false;
    }
    if (m_committing || m_telling)
        return false;
    const qsizetype untold = m_untold.size();
    commitData(editor);
    const bool refused = m_untold.size() > untold;
    const QScopedValueRollback closing(m_closing, true);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (refused)
        tellRefusal();
    return !refused;
}

void GridView::discardOpenEditor(RefusedText refused)
{
    if (refused == RefusedText::Forget)
        m_refused.reset();
    if (QWidget *editor = m_delegate->openEditor()) {
        const QScopedValueRollback discarding(m_discarding, true);
        const QScopedValueRollback closing(m_closing, true);
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

void GridView::refuse(const QString &why)
{
    if (m_committing)
        m_refusal = why;
    else
        emit editRefused(why);
}

void GridView::commitData(QWidget *editor)
{
    // Only the open editor, and once: a commit queued by an editor's Return may come after
    // the editor went, and one asked for while the editor is being written would write it
    // (and close it) beneath the first.
    if (!editor || editor != m_delegate->openEditor() || m_committing)
        return;
    const QModelIndex cell = m_delegate->openIndex();
    const QString typed = GridDelegate::editorText(editor);
    m_refusal.clear();
    m_committing = true;
    QTableView::commitData(editor);
    m_committing = false;
    const QString why = std::exchange(m_refusal, QString());
    if (why.isEmpty()) {
        if (isRefusedCell(cell))
            m_refused.reset();
        return;
    }
    m_refused = entryOf(cell, typed);
    m_refused->why = why;
    tellLater(why);
}

void GridView::writeLeftRow(const QModelIndex &left)
{
    GridModel *grid = gridModel();
    if (!grid)
        return;
    // A cell of the row refused what the user typed: the row waits with it (the refusal is
    // told, and the user taken back to the cell, once the change of row is over).
    if (refusedCell().isValid() && refusedCell().row() == left.row())
        return;
    const Outcome written = grid->submitPending();
    if (written)
        return;
    // The row stays pending, also where another user's change had the rows read again
    // (a row that user removed is a new one now, without its key).
    const int pending = grid->pendingRow();
    m_leftRow = entryOf(pending >= 0 ? grid->index(pending, left.column()) : left);
    tellLater(InUsersWords(written));
}

GridView::RefusedEntry GridView::entryOf(const QModelIndex &cell, const QString &text) const
{
    const GridModel *grid = gridModel();
    return RefusedEntry{grid ? grid->rowKey(cell.row()) : QVariant(), cell.row(), cell.column(), text, QString()};
}

QModelIndex GridView::cellOf(const RefusedEntry &entry) const
{
    const GridModel *grid = gridModel();
    if (!grid || entry.column < 0)
        return {};
    const int row = entry.rowKey.isNull() ? entry.row : grid->rowOfKey(entry.rowKey);
    return row >= 0 ? grid->index(row, entry.column) : QModelIndex();
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!editor || editor != m_delegate->openEditor() || m_committing)
        return;
    // The user's Escape ends the refused text; the grid's own discards keep it (see above).
    if (hint == QAbstractItemDelegate::RevertModelCache && !m_discarding)
        m_refused.reset();
    QTableView::closeEditor(editor, hint);
}

bool GridView::focusNextPrevChild(bool next)
{
    // An editor the grid closes while its window is not active (the window's deactivation
    // commits it) still holds the program's focus; hidden, it hands the focus on, which the
    // view takes as a Tab and moves the current cell, onto the next row past the last column.
    // The user stays in the cell.
    if (m_closing)
        return true;
    return QTableView::focusNextPrevChild(next);
}

void GridView::tellLater(const QString &why)
{
    // One telling for all that is met before it runs.
    if (m_untold.isEmpty())
        QMetaObject::invokeMethod(this, &GridView::tellRefusal, Qt::QueuedConnection);
    m_untold.append(why);
}

void GridView::tellRefusal()
{
    QStringList untold = std::exchange(m_untold, QStringList());
    untold.removeDuplicates();
    if (untold.isEmpty())
        return;
    // No editor is open while the box is up: the window's deactivation would write it.
    discardOpenEditor(RefusedText::Keep);
    // The user is back on the row the write was refused for (unless it went meanwhile).
    if (const std::optional<RefusedEntry> left = std::exchange(m_leftRow, std::nullopt)) {
        const QModelIndex cell = cellOf(*left);
        if (cell.isValid()) {
            selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
            scrollTo(cell);
        }
    }
    const QPointer<GridView> self(this);
    m_telling = true;
    for (const QString &why : std::as_const(untold)) {
        emit editRefused(why);
        if (!self)
            return;
    }
    m_telling = false;
    reopenRefused();
}

void GridView::reopenRefused()
{
    GridModel *grid = gridModel();
    if (!m_refused || !grid || m_telling || !m_untold.isEmpty())
        return;
    const RefusedEntry entry = *m_refused;
    const QModelIndex cell = cellOf(entry);
    if (!cell.isValid() || !(grid->flags(cell) & Qt::ItemIsEditable)) {
        m_refused.reset(); // the row went, or the grid shows other rows now
        return;
    }
    if (m_delegate->openEditor() && m_delegate->openIndex() == cell)
        return;
    discardOpenEditor(RefusedText::Keep);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    scrollTo(cell);
    edit(cell);
    QWidget *editor = m_delegate->openEditor();
    if (!editor || m_delegate->openIndex() != cell)
        return;
    GridDelegate::setEditorText(editor, entry.text);
    editor->setFocus();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (m_keyTrap && m_keyTrap(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
