/*
 * Puts up a modal dialog with a tick box per line and hands the ticks back as line numbers. The
 * constructor appends the boxes in ascending order, so line n sits at index n - 1 of chkLine,
 * which the lookups by line rely on. The ticks live only in the boxes: chosenLines() reads them at
 * the moment it is called, and is empty after the Cancel button just as after OK with nothing
 * ticked.
 */
#include "frmSelectLines.h"

#include "GuiMiscUi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Linewatch {

frmSelectLines::frmSelectLines(const QSet<int> &linesInUse, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSelectLines"));
    setWindowTitle(QStringLiteral("Select Lines to Start On"));
    setModal(true);
    auto *grid = new QGridLayout;
    for (int line = 1; line <= Lines; ++line) {
        auto *box = new QCheckBox(QString::number(line), this);
        box->setObjectName(QStringLiteral("chkLine%1").arg(line));
        box->setEnabled(!linesInUse.contains(line));
        grid->addWidget(box, (line - 1) % 8, (line - 1) / 8);
        chkLine.append(box);
    }
    cmdSelectAll = new QPushButton(QStringLiteral("Select All"), this);
    cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSelectAll);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(cmdSelectAll, &QPushButton::clicked, this, &frmSelectLines::cmdSelectAll_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectLines::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    adjustSize();
    CenterForm(this);
}

QList<int> frmSelectLines::chosenLines() const
{
    QList<int> lines;
    for (int line = 1; line <= Lines; ++line) {
        if (chkLine.at(line - 1)->isChecked())
            lines.append(line);
    }
    return lines;
}

void frmSelectLines::cmdSelectAll_Click()
{
    for (QCheckBox *box : std::as_const(chkLine)) {
        // setChecked() works on a disabled box too, so without this test a line in use would be
        // ticked and returned as chosen.
        if (box->isEnabled())
            box->setChecked(true);
    }
}

void frmSelectLines::cmdCancel_Click()
{
    for (QCheckBox *box : std::as_const(chkLine))
        box->setChecked(false);
    reject();
}

} // namespace Linewatch
