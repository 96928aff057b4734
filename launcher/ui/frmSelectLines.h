#pragma once

#include <QDialog>
#include <QList>
#include <QSet>

class QCheckBox;
class QPushButton;

namespace Linewatch {

// The choice of the lines to start a call flow on: a box for each line 1 to 24, the boxes of
// lines in use disabled. Cancel clears every box; OK keeps the ticks. No close box.
class frmSelectLines : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Lines = 24;

    explicit frmSelectLines(const QSet<int> &linesInUse, QWidget *parent = nullptr);

    // The ticked lines in ascending order.
    QList<int> chosenLines() const;
    QCheckBox *box(int line) const { return chkLine.at(line - 1); }

private:
    void cmdSelectAll_Click();
    void cmdCancel_Click();

    QList<QCheckBox *> chkLine;
    QPushButton *cmdSelectAll;
    QPushButton *cmdCancel;
    QPushButton *cmdOK;
};

} // namespace Linewatch
