#pragma once

#include "LineUse.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Linewatch {

// The line-use window: for each number of busy lines that has occurred, its share of the
// timer's samples. It holds the counters, as long as it lives; hiding it keeps them.
// No close box: the main window's "Line Use" item shows and hides it.
class frmLineUse : public QWidget
{
    Q_OBJECT

public:
    explicit frmLineUse(QWidget *parent = nullptr);

    void sample(int busy);
    const LineUse &use() const { return m_use; }

private:
    void cmdReset_Click();
    void showShares();

    LineUse m_use;
    QList<QLabel *> lblBusy;
    QList<QLabel *> lblPercent;
    QList<QLabel *> lblTicks; // hidden: the counters as the window shows them
    QPushButton *cmdReset;
};

} // namespace Linewatch
