/*
 * Opens, fills and reads the cell editors of a GridModel: a combo box, a line edit, or a line edit
 * beside a button, as the column asks. createEditor builds the widget, remembers it with its index
 * and has watch() pass its text changes on as editorChanged; setEditorData then fills it, and
 * setModelData hands a changed text back to the model. The later steps recognise an editor by its
 * widget class and the object name "cellEdit", so these must stay in step with createEditor.
 */
#include "GridDelegate.h"

#include "GridModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

GridDelegate::GridDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

namespace {

// Null when the index does not belong directly to a GridModel or its column is out of range;
// createEditor then falls back to Qt's own editor.
const GridColumn *columnOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    if (!model || index.column() < 0 || index.column() >= model->columnCount())
        return nullptr;
    return &model->column(index.column());
}

// The line edit of a cell editor: the editor itself, or the one beside the cell's button.
QLineEdit *lineEditOf(QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    return editor ? editor->findChild<QLineEdit *>(QStringLiteral("cellEdit")) : nullptr;
}

} // namespace

// A null editor, or one without a known text field, gives the same empty string as an empty cell.
QString GridDelegate::editorText(QWidget *editor)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    QLineEdit *edit = lineEditOf(editor);
    return edit ? edit->text() : QString();
}

void GridDelegate::setEditorText(QWidget *editor, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // An editable combo takes the text as it is. A fixed list can only show one of its items:
        // the search ignores case, and a text not found gives -1, which clears the choice.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
        return;
    }
    if (QLineEdit *edit = lineEditOf(editor))
        edit->setText(text);
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_editorIndex = index;
    const GridColumn *column = columnOf(index);
    if (!column) {
        m_editor = QStyledItemDelegate::createEditor(parent, option, index);
        watch(m_editor);
        return m_editor;
    }
    // A drop-down column with an empty list gets a line edit instead, so the cell can still be
    // typed in.
    if (column->dropDown && !column->valueItems.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cellDropDown"));
        combo->setEditable(!column->limitToList);
        // Without this, pressing Enter on a typed text would add it to the list as a new item.
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const GridValueItem &item : column->dropDownItems())
            combo->addItem(item.text, item.value);
        // A fixed list has no line edit, hence the null test. A maxLength of 0 or less sets no
        // limit.
        if (combo->lineEdit() && column->type == GridColumn::Type::Text && column->maxLength > 0)
            combo->lineEdit()->setMaxLength(column->maxLength);
        m_editor = combo;
        watch(combo);
        return combo;
    }
    // Made without a parent, because it goes either straight into the view or into the box, whose
    // layout adopts it.
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("cellEdit"));
    edit->setFrame(false);
    if (column->type == GridColumn::Type::Text && column->maxLength > 0)
        edit->setMaxLength(column->maxLength);
    if (!column->hasButton) {
        edit->setParent(parent);
        m_editor = edit;
        watch(edit);
        return edit;
    }
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("cellEditWithButton"));
    box->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit);
    auto *button = new QToolButton(box);
    button->setObjectName(QStringLiteral("cellButton"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(button);
    // The view focuses the editor it was given, the box; the proxy passes that focus to the text
    // field.
    box->setFocusProxy(edit);
    // A persistent index follows its cell when rows are inserted or removed above it, and turns
    // invalid when its own row goes, in which case the press is not reported.
    const QPersistentModelIndex where(index);
    // createEditor is const, but the press is reported later through this delegate's signal.
    auto *self = const_cast<GridDelegate *>(this);
    connect(button, &QToolButton::clicked, self, [self, where] {
        if (where.isValid())
            emit self->buttonClicked(where);
    });
    m_editor = box;
    watch(box);
    return box;
}

// Connected before setEditorData runs, so filling the editor with a different text is reported
// too, not just typing.
void GridDelegate::watch(QWidget *editor) const
{
    // A const member of Qt's interface makes the editor; its changes are reported later.
    auto *self = const_cast<GridDelegate *>(this);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        connect(combo, &QComboBox::currentTextChanged, self, &GridDelegate::editorChanged);
    else if (QLineEdit *edit = lineEditOf(editor))
        connect(edit, &QLineEdit::textChanged, self, &GridDelegate::editorChanged);
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const GridColumn *column = columnOf(index);
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && column) {
        const QVariant stored = index.data(GridModel::StoredValueRole);
        const int item = column->itemOfValue(stored);
        // The position in valueItems is not used as the combo's row, because the combo was filled
        // from dropDownItems(); the item's text links the two.
        const int at = item >= 0 ? combo->findText(column->valueItems.at(item).text, Qt::MatchFixedString) : -1;
        if (at >= 0)
            combo->setCurrentIndex(at);
        else if (combo->isEditable())
            combo->setEditText(index.data(Qt::EditRole).toString());
        else
            combo->setCurrentIndex(-1);
        return;
    }
    if (QLineEdit *edit = lineEditOf(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The texts the user sees are handed to the model, which maps listed texts to their values.
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // No choice in a fixed list means the stored value matched no item; returning keeps that
        // value from being overwritten by an empty text.
        if (combo->currentIndex() < 0 && !combo->isEditable())
            return;
        if (combo->currentText() != index.data(Qt::DisplayRole).toString())
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (QLineEdit *edit = lineEditOf(editor)) {
        // An unchanged text writes nothing, so merely opening a cell does not start a row edit.
        if (edit->text() != index.data(Qt::EditRole).toString())
            model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // A newer editor may already be remembered, and it must not be forgotten when an older one
    // closes.
    if (m_editor == editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
    // Sent last, once m_editor no longer names the closing widget, so that listeners do not read a
    // text from it.
    emit const_cast<GridDelegate *>(this)->editorChanged();
}
