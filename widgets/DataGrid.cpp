#include "DataGrid.h"

#include "Database.h"
#include "ErrorBox.h"
#include "GridDelegate.h"
#include "GridModel.h"
#include "GuiMiscUi.h"
#include "GridView.h"
#include "Translate.h"
#include "Prompt.h"
#include "Shutdown.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSet>
#include <QVBoxLayout>

namespace {
// The band along the grid's edge in which a press selects every row.
constexpr int SelectAllBandTwips = 225;
const QString KeyboardTrap = QStringLiteral("Keyboard Trap");
} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new GridView(this)), m_caption(new QLabel(this)),
      m_fontChooser([](QWidget *grid) { SetGridFont(grid); }), m_held(this)
{
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Raised);
    m_caption->hide();

    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->horizontalHeader()->setHighlightSections(false);
    setBehaviour(m_behaviour);
    // The record selectors: a narrow strip that marks the new-row line and the row being edited.
    QHeaderView *selectors = m_view->verticalHeader();
    selectors->setSectionResizeMode(QHeaderView::Fixed);
    selectors->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    selectors->setFixedWidth(Twips::toPixels(SelectAllBandTwips));
    selectors->setDefaultAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view);

    m_view->setKeyTrap([this](QKeyEvent *e) { return handleKey(e->key(), e->modifiers()); });
    for (QWidget *w : {static_cast<QWidget *>(m_caption), m_view->viewport(), m_view->horizontalHeader()->viewport(),
                       m_view->verticalHeader()->viewport()})
        w->installEventFilter(this);
    m_corner = m_view->findChild<QAbstractButton *>();
    if (m_corner)
        m_corner->installEventFilter(this);

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DataGrid::onSelectionChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // A bound grid writes a row when the user leaves it. A write that fails is
                // told once the change of row is over, with the user back on the row.
                if (previous.isValid() && m_model->pendingRow() == previous.row() && current.row() != previous.row())
                    m_view->writeLeftRow(previous);
            });
    connect(m_model, &GridModel::modelReset, this, [this] { m_selectedKeys.clear(); });
    connect(m_model, &GridModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        for (int r = first; r <= last; ++r)
            m_selectedKeys.removeAll(m_model->rowKey(r));
    });
    connect(m_model, &GridModel::editRefused, m_view, &GridView::refuse);
    connect(m_view, &GridView::editRefused, this, &DataGrid::tellUser);
    connect(m_view->gridDelegate(), &GridDelegate::buttonClicked, this,
            [this](const QModelIndex &index) { emit buttonClicked(index.row(), index.column()); });

    // What the grid holds is kept for an end that may not touch it, as it changes.
    m_held.setStore([this] { return storeAtEnd(); });
    connect(m_view->gridDelegate(), &GridDelegate::editorChanged, this, &DataGrid::refreshHeld);
    connect(m_model, &GridModel::dataChanged, this, &DataGrid::refreshHeld);
    connect(m_model, &GridModel::rowsInserted, this, &DataGrid::refreshHeld);
    connect(m_model, &GridModel::rowsRemoved, this, &DataGrid::refreshHeld);
    connect(m_model, &GridModel::modelReset, this, &DataGrid::refreshHeld);
}

DataGrid::~DataGrid()
{
    // The view and the model go after this object: what they report on the way is not heard.
    disconnect(m_view->gridDelegate(), nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
}

QTableView *DataGrid::view() const { return m_view; }

void DataGrid::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

QString DataGrid::caption() const { return m_caption->text(); }

void DataGrid::setBehaviour(const Behaviour &behaviour)
{
    m_behaviour = behaviour;
    QHeaderView *captions = m_view->horizontalHeader();
    captions->setSectionsMovable(behaviour.columnsMovable);
    // A caption that selects nothing does not act as a button; its edges still size the column.
    captions->setSectionsClickable(behaviour.columnsSelectable);
}

void DataGrid::setAllowAddNew(bool allow) { m_model->setAllowAddNew(allow); }
void DataGrid::setAllowUpdate(bool allow) { m_model->setAllowUpdate(allow); }

void DataGrid::setDatabase(Database *database) { m_model->setDatabase(database); }

bool DataGrid::setSource(const GridSource &source, bool read)
{
    m_view->discardOpenEditor(GridView::RefusedText::Keep);
    m_model->setSource(source);
    applyColumns();
    return !read || refresh();
}

void DataGrid::applyColumns()
{
    const QList<GridColumn> &columns = m_model->source().columns();
    QHeaderView *header = m_view->horizontalHeader();
    header->ensurePolished();
    for (int c = 0; c < columns.size(); ++c) {
        m_view->setColumnHidden(c, columns.at(c).hidden);
        // A column is never narrower than its caption: a cut caption leaves the user guessing.
        const int width = columns.at(c).widthTwips > 0 ? Twips::toPixels(columns.at(c).widthTwips)
                                                       : header->defaultSectionSize();
        m_view->setColumnWidth(c, qMax(width, header->sectionSizeHint(c)));
    }
}

Outcome DataGrid::reread(KeptRow kept)
{
    m_view->discardOpenEditor(GridView::RefusedText::Keep);
    // Never with a refused text waiting in its cell: the row would go without it.
    if (kept == KeptRow::WrittenWhenItCan && m_model->pendingRow() >= 0 && !m_telling
        && !m_view->refusedTextWaits()) {
        if (const Outcome written = m_model->submitPending(); !written && m_model->lastFailureWasConflict())
            tellUser(written.reason());
    }
    const Outcome read = m_model->refresh();
    m_selectedKeys.clear();
    return read;
}

bool DataGrid::refresh(KeptRow kept)
{
    const Outcome read = reread(kept);
    if (!read)
        tellUser(InUsersWords(read));
    return read.isDone();
}

void DataGrid::setValueItems(const QString &field, const QList<GridValueItem> &items)
{
    m_model->setValueItems(field, items);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    for (const QVariant &key : m_selectedKeys)
        rows.append(m_model->rowOfKey(key));
    return rows;
}

void DataGrid::selectRows(const QList<int> &rows)
{
    QSet<int> already;
    for (int r : selectedRows())
        already.insert(r);
    for (int r : rows) {
        const QVariant key = m_model->rowKey(r);
        if (!key.isNull() && !already.contains(r)) {
            m_selectedKeys.append(key);
            already.insert(r);
        }
    }
    showSelectedRows();
}

void DataGrid::clearSelectedRows()
{
    m_selectedKeys.clear();
    showSelectedRows();
}

void DataGrid::selectAllRows()
{
    const int rows = m_model->storedRowCount();
    if (rows == 0)
        return;
    m_selectedKeys.clear();
    for (int r = 0; r < rows; ++r)
        if (!m_model->rowKey(r).isNull())
            m_selectedKeys.append(m_model->rowKey(r));
    showSelectedRows();
}

QItemSelection DataGrid::pickedRowsSelection() const
{
    // Whole rows; neighbouring rows make one range.
    QList<int> rows = selectedRows();
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = m_model->columnCount() - 1;
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        if (rows.at(i) >= 0 && lastColumn >= 0)
            selection.select(m_model->index(rows.at(i), 0), m_model->index(rows.at(j), lastColumn));
        i = j + 1;
    }
    return selection;
}

void DataGrid::showSelectedRows()
{
    m_trackSelection = false;
    m_view->selectionModel()->select(pickedRowsSelection(), QItemSelectionModel::ClearAndSelect);
    m_trackSelection = true;
    onSelectionChanged();
}

void DataGrid::keepPickedRowsShown()
{
    m_trackSelection = false;
    m_view->selectionModel()->select(pickedRowsSelection(), QItemSelectionModel::Select);
    m_trackSelection = true;
}

void DataGrid::pressRecordSelector(int row, Qt::KeyboardModifiers modifiers)
{
    // The record selectors pick whole rows: a press picks one, Ctrl adds or removes one,
    // Shift adds the rows from the last one picked.
    const QVariant key = m_model->rowKey(row);
    if (key.isNull())
        return;
    if (modifiers & Qt::ControlModifier) {
        if (!m_selectedKeys.removeAll(key))
            m_selectedKeys.append(key);
    } else if ((modifiers & Qt::ShiftModifier) && m_anchorRow >= 0 && m_anchorRow < m_model->storedRowCount()) {
        const int step = row >= m_anchorRow ? 1 : -1;
        for (int r = m_anchorRow;; r += step) {
            const QVariant k = m_model->rowKey(r);
            if (!k.isNull() && !m_selectedKeys.contains(k))
                m_selectedKeys.append(k);
            if (r == row)
                break;
        }
    } else {
        m_selectedKeys = {key};
    }
    if (!(modifiers & Qt::ShiftModifier))
        m_anchorRow = row;
    setCurrentRow(row);
    showSelectedRows();
}

void DataGrid::onSelectionChanged()
{
    if (m_trackSelection && m_columnPress) {
        // A press on a column's caption selects the column beside the picked rows: what the
        // user picked row by row stays picked.
        keepPickedRowsShown();
    } else if (m_trackSelection) {
        // The view changed its selection by itself (a press on a cell, a key): rows that are
        // no longer wholly selected leave the selected rows. Rows join only through the
        // record selectors and the select-all.
        QList<QVariant> kept;
        for (const QVariant &key : std::as_const(m_selectedKeys)) {
            const int r = m_model->rowOfKey(key);
            if (r >= 0 && m_view->selectionModel()->isRowSelected(r, QModelIndex()))
                kept.append(key);
        }
        m_selectedKeys = kept;
    }
    if (m_behaviour.focusOnSelectionChange)
        m_view->setFocus();
}

int DataGrid::currentRow() const { return m_view->currentIndex().row(); }

void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int column = qMax(0, m_view->currentIndex().column());
    const QModelIndex index = m_model->index(row, column);
    // Moving the current row leaves the selected rows as they are.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_view->scrollTo(index);
}

void DataGrid::tellUser(const QString &text)
{
    if (text.isEmpty())
        return;
    const QString told = m_ending ? text + QStringLiteral("\n\nThe row is not stored.") : text;
    // The program ends at once (Abort, the shutdown check): nothing more is asked.
    if (Aborting()) {
        LogPassedOver(told);
        return;
    }
    const QScopedValueRollback telling(m_telling, true);
    // While the box is up, an end at once names the row rather than write it again.
    const HeldValues::UnderWay waiting(
        m_held, Translate(QStringLiteral("Its box was up as the program ended, saying: %1"))
                    .arg(QString(told).replace(QStringLiteral("\n\n"), QStringLiteral(" "))));
    Prompt::instance().message(told, Prompt::Ok, Prompt::Exclamation);
}

bool DataGrid::commit()
{
    return toldUnlessWritten(writePending());
}

Outcome DataGrid::writePending()
{
    // The box that tells of a write takes the window's activation, and the window's
    // deactivation commits: that commit is the one the box is about, not another.
    if (m_telling || EndStoresNothing())
        return Outcome::refused(QString());
    if (!Unloading())
        return writeRow();
    // The program is ending and nothing keeps a window open for its row: one that cannot be
    // written is told once, with the word that it is not stored, and given up.
    const QScopedValueRollback ending(m_ending, true);
    if (!toldUnlessWritten(writeRow()))
        giveUpPending();
    return Outcome::done();
}

bool DataGrid::toldUnlessWritten(const Outcome &written)
{
    if (written.isFailed()) {
        const AppError error = FromDatabaseFailure(written);
        LogErrorDetail(error, m_behaviour.moduleCaption, KeyboardTrap, *m_task);
        tellUser(error.description);
    }
    return written.isDone();
}

Outcome DataGrid::writeRow()
{
    // An end that stores nothing: the row stays as typed, for the end to name.
    if (EndStoresNothing())
        return Outcome::refused(QString());
    // Without the refused cell's value the row would be stored with one the user never gave.
    if (!m_view->commitOpenEditor())
        return Outcome::refused(QString());
    const Outcome written = m_model->submitPending();
    if (written.isRefused()) {
        tellUser(written.reason());
        return Outcome::refused(QString());
    }
    return written;
}

void DataGrid::writeOrGiveUp()
{
    // A refused cell text without a row of its own holds nothing to store (it was told as
    // the window was left).
    if (m_model->pendingRow() >= 0) {
        const QScopedValueRollback ending(m_ending, true);
        if (toldUnlessWritten(writeRow()))
            return;
    }
    giveUpPending();
}

void DataGrid::refreshHeld()
{
    const GridDelegate *cells = m_view->gridDelegate();
    const QModelIndex open = cells->openIndex();
    const QString typed = open.isValid() ? GridDelegate::editorText(cells->openEditor()) : QString();
    // An editor shows the cell's text to edit, which may differ from the text the cell shows.
    const bool typedOwn = open.isValid() && typed != open.data(Qt::EditRole).toString()
                          && typed != open.data(Qt::DisplayRole).toString();
    int row = m_model->pendingRow();
    if (row < 0 && typedOwn)
        row = open.row();
    QStringList values;
    for (int column = 0; row >= 0 && column < m_model->columnCount(); ++column) {
        if (m_view->isColumnHidden(column))
            continue;
        const bool inEditor = typedOwn && open.row() == row && open.column() == column;
        const QString text = inEditor ? typed : m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
        if (!text.isEmpty())
            values.append(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() + QStringLiteral(" \"")
                          + text + QLatin1Char('"'));
    }
    const QString grid = caption().isEmpty() ? Translate(QStringLiteral("the grid"))
                                             : Translate(QStringLiteral("the grid \"%1\"")).arg(caption());
    const bool added = row >= m_model->storedRowCount();
    m_held.hold((added ? Translate(QStringLiteral("the new row of %1 in the window \"%2\""))
                       : Translate(QStringLiteral("a row of %1 in the window \"%2\"")))
                    .arg(grid, window()->windowTitle()),
                values);
}

Outcome DataGrid::storeAtEnd()
{
    Outcome written = Outcome::refused(Translate(QStringLiteral("The grid did not take what was typed in its cell.")));
    if (m_view->commitOpenEditor())
        written = m_model->submitPending();
    if (written.isDone())
        return written;
    if (written.isFailed()) {
        LogErrorDetail(FromDatabaseFailure(written.asFailure()), m_behaviour.moduleCaption, KeyboardTrap, *m_task);
        written = Outcome::refused(
            Translate(QStringLiteral("The write failed: %1")).arg(DatabaseFailureCause(written.asFailure())));
    }
    giveUpPending();
    return written;
}

void DataGrid::giveUpPending()
{
    m_view->discardOpenEditor(GridView::RefusedText::Forget);
    m_model->revertPending();
}

bool DataGrid::setCellValue(int row, const QString &field, const QVariant &value)
{
    m_view->discardOpenEditor();
    const Outcome set = m_model->setValue(row, field, value);
    if (set)
        return true;
    tellUser(InUsersWords(set));
    return false;
}

bool DataGrid::submitWithErrorBox()
{
    if (EndStoresNothing())
        return false;
    for (Outcome written = m_model->submitPending(); !written; written = m_model->submitPending()) {
        if (written.isRefused()) {
            // Another user's change, a name taken, a locked database, a note without its
            // category: the user acts on it, and the row waits with what was typed (Ignore
            // would give it up).
            tellUser(written.reason());
            return false;
        }
        const QScopedValueRollback telling(m_telling, true);
        const HeldValues::UnderWay waiting(
            m_held, Translate(QStringLiteral("The write failed: %1 Its error box was up as the program ended."))
                        .arg(DatabaseFailureCause(written.asFailure())));
        const Prompt::Answer answer =
            HandleError(FromDatabaseFailure(written.asFailure()), m_behaviour.moduleCaption, KeyboardTrap, *m_task);
        if (answer == Prompt::AnswerIgnore) {
            // Ignore goes on without the write: the row shows again what the table holds.
            m_model->revertPending();
            return true;
        }
        if (answer != Prompt::AnswerRetry) // Retry runs the write again; Abort ends the program
            return false;
    }
    return true;
}

bool DataGrid::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shifted = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Delete && m_behaviour.deleteKeyDeletes)
        return deleteSelectedRows();
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && shifted)
        return jump(key == Qt::Key_PageDown);
    if (key == Qt::Key_Escape && !m_view->gridDelegate()->openEditor() && m_model->pendingRow() >= 0) {
        // Escape outside a cell editor cancels the row's changes, as a bound grid does.
        giveUpPending();
        return true;
    }
    return false;
}

bool DataGrid::deleteSelectedRows()
{
    *m_task = QStringLiteral("Delete Rows");
    if (m_selectedKeys.isEmpty()) {
        m_task->clear();
        return false;
    }
    const QString question = Translate(QStringLiteral("Delete")) + QLatin1Char(' ')
                             + QString::number(m_selectedKeys.size()) + QLatin1Char(' ')
                             + Translate(QStringLiteral("Rows")) + QLatin1Char('?');
    Prompt::Answer asked = Prompt::AnswerNo;
    {
        // The question takes the window's activation, and leaving the window writes the row
        // being edited: the answer decides what becomes of it first.
        const QScopedValueRollback asking(m_telling, true);
        asked = Prompt::instance().message(question, Prompt::YesNo, Prompt::Question);
    }
    if (asked == Prompt::AnswerYes) {
        // A row being edited that is to go loses its changes; another one is written first.
        m_view->discardOpenEditor();
        const QVariant pendingKey = m_model->rowKey(m_model->pendingRow());
        if (m_model->pendingRow() >= 0 && !pendingKey.isNull() && m_selectedKeys.contains(pendingKey))
            m_model->revertPending();
        else if (m_model->pendingRow() >= 0 && !submitWithErrorBox()) {
            m_task->clear();
            return true;
        }
        bool aborted = false;
        m_trackSelection = false;
        while (!m_selectedKeys.isEmpty() && !aborted) {
            const QVariant key = m_selectedKeys.takeFirst();
            setCurrentRow(m_model->rowOfKey(key));
            for (Outcome deleted = m_model->deleteKey(key); !deleted; deleted = m_model->deleteKey(key)) {
                if (m_model->lastFailureWasConflict()) {
                    // The rows were read again: the user chooses anew what to delete.
                    tellUser(deleted.reason());
                    aborted = true;
                    break;
                }
                const Prompt::Answer answer = HandleError(FromDatabaseFailure(deleted),
                                                          m_behaviour.moduleCaption, KeyboardTrap, *m_task);
                if (answer == Prompt::AnswerRetry)
                    continue;
                aborted = answer == Prompt::AnswerAbort;
                break;
            }
        }
        m_trackSelection = true;
        if (!aborted) {
            for (Outcome read = m_model->refresh(); !read; read = m_model->refresh()) {
                if (HandleError(FromDatabaseFailure(read), m_behaviour.moduleCaption,
                                KeyboardTrap, *m_task)
                    != Prompt::AnswerRetry)
                    break;
            }
            m_selectedKeys.clear();
        }
    }
    m_task->clear();
    return true;
}

bool DataGrid::jump(bool toLast)
{
    *m_task = toLast ? QStringLiteral("Shift Page Down") : QStringLiteral("Shift Page Up");
    bool go = true;
    switch (m_behaviour.commitMode) {
    case CommitMode::Grid:
        // A refused cell keeps the user in it: no jump.
        go = m_view->commitOpenEditor() && submitWithErrorBox();
        break;
    case CommitMode::RecordSet:
        if (m_model->editState() != GridModel::EditState::None)
            go = submitWithErrorBox();
        break;
    case CommitMode::None:
        break;
    }
    if (go && m_model->storedRowCount() > 0)
        setCurrentRow(toLast ? m_model->storedRowCount() - 1 : 0);
    m_task->clear();
    return true;
}

bool DataGrid::handleMousePress(const QPoint &position, Qt::MouseButton button)
{
    const int band = Twips::toPixels(SelectAllBandTwips);
    bool inBand = m_behaviour.selectAllArea == SelectAllArea::Caption ? position.y() < band : position.x() < band;
    if (inBand && m_behaviour.selectAllArea == SelectAllArea::RowSelectors && button == Qt::LeftButton) {
        // A left press on a row's own selector picks that row (with Ctrl or Shift, more rows);
        // selecting everything there would make picking single rows impossible. The strip's
        // select-all is the right press, and the left press above the rows.
        QWidget *strip = m_view->verticalHeader()->viewport();
        const QPoint at = strip->mapFrom(this, position);
        const int row = m_view->verticalHeader()->logicalIndexAt(at);
        if (strip->rect().contains(at) && row >= 0 && row < m_model->storedRowCount())
            inBand = false;
    }
    if (inBand) {
        // On an empty grid a press on the band does nothing at all, not even the font choice.
        if (m_model->storedRowCount() == 0)
            return button == Qt::RightButton;
        selectAllRows();
    }
    if (button == Qt::RightButton) {
        if (m_fontChooser)
            m_fontChooser(this);
        return true;
    }
    return false;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_columnPress = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_columnPress = false;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !(widget == this || isAncestorOf(widget)))
        return QWidget::eventFilter(watched, event);
    auto *press = static_cast<QMouseEvent *>(event);
    QHeaderView *selectors = m_view->verticalHeader();
    const bool onSelectors = widget == selectors->viewport();
    const bool onCorner = widget == m_corner;
    if (event->type() == QEvent::MouseButtonDblClick)
        return onSelectors || onCorner; // the record selectors have no double-click action
    if (handleMousePress(widget->mapTo(this, press->position().toPoint()), press->button()))
        return true;
    if (press->button() != Qt::LeftButton)
        return false;
    if (onCorner) {
        selectAllRows();
        return true;
    }
    if (onSelectors) {
        const int row = selectors->logicalIndexAt(press->position().toPoint());
        if (row >= 0 && row < m_model->storedRowCount())
            pressRecordSelector(row, press->modifiers());
        return true;
    }
    return false;
}
