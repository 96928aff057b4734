#include "frmLineUse.h"

#include "GuiMiscUi.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace Linewatch {

frmLineUse::frmLineUse(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLineUse"));
    setWindowTitle(QStringLiteral("Line Use"));
    auto *grid = new QGridLayout;
    for (int column = 0; column < 2; ++column) {
        auto *busy = new QLabel(QStringLiteral("Busy Lines"), this);
        auto *percent = new QLabel(QStringLiteral("Percent Time"), this);
        grid->addWidget(busy, 0, column * 2);
        grid->addWidget(percent, 0, column * 2 + 1);
    }
    // Rows 0 to 12 in the left column, 13 to 25 in the right; the 26th is never counted.
    for (int row = 0; row <= LineUse::Rows; ++row) {
        auto *number = new QLabel(QString::number(row), this);
        number->setObjectName(QStringLiteral("lblBusy%1").arg(row));
        auto *share = new QLabel(this);
        share->setObjectName(QStringLiteral("lblPercent%1").arg(row));
        auto *ticks = new QLabel(QStringLiteral("0"), this);
        ticks->setObjectName(QStringLiteral("lblTicks%1").arg(row));
        number->hide();
        share->hide();
        ticks->hide();
        const int column = row <= 12 ? 0 : 2;
        grid->addWidget(number, 1 + row % 13, column);
        grid->addWidget(share, 1 + row % 13, column + 1);
        lblBusy.append(number);
        lblPercent.append(share);
        lblTicks.append(ticks);
    }
    cmdReset = new QPushButton(QStringLiteral("Reset"), this);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(cmdReset, 0, Qt::AlignRight);
    connect(cmdReset, &QPushButton::clicked, this, &frmLineUse::cmdReset_Click);
}

std::optional<QPoint> frmLineUse::besidePlace(const QRect &screen, const QRect &owner, const QSize &outer)
{
    const int top = qBound(screen.top(), owner.top(), qMax(screen.top(), screen.bottom() + 1 - outer.height()));
    const int left = qBound(screen.left(), owner.left(), qMax(screen.left(), screen.right() + 1 - outer.width()));
    const QPoint sides[] = {{owner.right() + 1, top},
                            {owner.left() - outer.width(), top},
                            {left, owner.bottom() + 1},
                            {left, owner.top() - outer.height()}};
    for (const QPoint &corner : sides) {
        if (screen.contains(QRect(corner, outer)))
            return corner;
    }
    return std::nullopt;
}

void frmLineUse::showBeside(const QWidget *owner)
{
    m_owner = owner;
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    // Rows shown while the window was hidden make it taller only as it is shown again: laid
    // out now, its frame where it stood is as tall as it will be.
    layout()->activate();
    // Over the monitor window it would be lost behind it as soon as that is raised.
    if (!m_placed || !inSight())
        placeBeside(owner);
    m_placed = true;
    show();
    raise();
}

void frmLineUse::placeBeside(const QWidget *owner)
{
    // Framed as the owner is framed.
    const QSize outer = size().grownBy(ExpectedFrame(owner));
    if (const std::optional<QPoint> place = besidePlace(owner->screen()->availableGeometry(), owner->frameGeometry(), outer))
        PlaceWindow(this, *place);
}

bool frmLineUse::inSight() const
{
    const QRect frame = frameGeometry();
    return m_owner->screen()->availableGeometry().contains(frame) && !frame.intersects(m_owner->frameGeometry());
}

void frmLineUse::sample(int busy)
{
    m_use.sample(busy);
    showShares();
}

void frmLineUse::cmdReset_Click()
{
    m_use.reset();
    showShares();
}

void frmLineUse::showShares()
{
    bool grown = false;
    for (int row = 0; row < LineUse::Rows; ++row) {
        lblTicks.at(row)->setText(QString::number(m_use.count(row)));
        lblPercent.at(row)->setText(m_use.share(row));
        if (m_use.shown(row) && !lblBusy.at(row)->isVisibleTo(this)) {
            lblBusy.at(row)->show();
            lblPercent.at(row)->show();
            grown = true;
        }
    }
    // A shown row makes the window taller: laid out now (Qt would do it only at the next turn
    // of the event loop), its size is the one it takes, and reaching over the owner or past the
    // screen's edge with it, it is put beside the owner again.
    if (!grown || !isVisible() || !m_owner)
        return;
    layout()->activate();
    if (!inSight())
        placeBeside(m_owner);
}

} // namespace Linewatch
