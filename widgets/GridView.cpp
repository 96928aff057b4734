#include "GridView.h"

#include "GridDelegate.h"

#include <QKeyEvent>

GridView::GridView(QWidget *parent) : QTableView(parent), m_delegate(new GridDelegate(this))
{
    setItemDelegate(m_delegate);
}

void GridView::commitOpenEditor()
{
    if (QWidget *editor = m_delegate->openEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridView::discardOpenEditor()
{
    if (QWidget *editor = m_delegate->openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (m_keyTrap && m_keyTrap(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
