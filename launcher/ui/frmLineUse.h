#pragma once

#include "LineUse.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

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
    // Shows the window where it can be seen: beside `owner` (the monitor window, already
    // shown) where the screen has room, raised over it. A window the user has put on the
    // screen clear of the owner keeps its place. As its rows make it taller, shown or
    // hidden, it is put beside the owner again where it would reach over it or off the
    // screen.
    void showBeside(const QWidget *owner);
    // Where a window of `outer` size (frame included) stands beside `owner`'s frame inside
    // `screen`: right of it, else left, else below, else above; none when no side has room.
    static std::optional<QPoint> besidePlace(const QRect &screen, const QRect &owner, const QSize &outer);
    const LineUse &use() const { return m_use; }

private:
    void cmdReset_Click();
    void showShares();
    // Beside `owner` where the screen has room for the window as it is now.
    void placeBeside(const QWidget *owner);
    // Whether the window lies wholly on the screen and clear of the owner.
    bool inSight() const;

    LineUse m_use;
    QList<QLabel *> lblBusy;
    QList<QLabel *> lblPercent;
    QList<QLabel *> lblTicks; // hidden: the counters as the window shows them
    QPushButton *cmdReset;
    bool m_placed = false;           // shown once, at a place of its own
    QPointer<const QWidget> m_owner; // the window it was last shown beside
};

} // namespace Linewatch
