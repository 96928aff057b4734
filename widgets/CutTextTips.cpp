#include "CutTextTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

int WholeCellWidth(const QAbstractItemView *view, const QModelIndex &index)
{
    // As the view lays the cell out and draws it: its own item options and delegate.
    return view && index.isValid() ? view->sizeHintForIndex(index).width() : 0;
}

namespace {

class CutTextTips : public QObject
{
public:
    explicit CutTextTips(QAbstractItemView *view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
            return false;
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!index.isValid() || text.isEmpty() || !index.data(Qt::ToolTipRole).toString().isEmpty())
            return false; // nothing to read, or the cell's own tooltip, which the view shows
        const QRect cell = m_view->visualRect(index);
        if (WholeCellWidth(m_view, index) > cell.width())
            QToolTip::showText(help->globalPos(), text, m_view->viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView *m_view;
};

} // namespace

void ShowCutTextAsToolTip(QAbstractItemView *view)
{
    if (view)
        view->viewport()->installEventFilter(new CutTextTips(view));
}
