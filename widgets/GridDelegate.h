#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

// Cell editors of the grid: a drop-down for columns with a value list, a line edit that
// takes no more characters than the column holds, and a button beside the text for columns
// that have one. It remembers the editor that is open, so the grid can commit it on demand.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    QWidget *openEditor() const { return m_editor; }
    // The cell of the open editor.
    QModelIndex openIndex() const { return m_editor ? QModelIndex(m_editorIndex) : QModelIndex(); }

    // The text the user sees in a cell editor, and the same text put back into one.
    static QString editorText(QWidget *editor);
    static void setEditorText(QWidget *editor, const QString &text);

signals:
    // The button of a cell editor was pressed.
    void buttonClicked(const QModelIndex &index);
    // The open editor's text changed, or the editor closed.
    void editorChanged();

private:
    // Reports the editor's changes through editorChanged().
    void watch(QWidget *editor) const;

    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
};
