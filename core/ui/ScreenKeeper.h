#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <optional>

class QTimer;
class QWidget;

// Keeps a kiosk's top-level window where a passer-by finds it, whatever the window manager
// does to it: on every desktop (a desktop switch leaves it on the screen, and sent to one
// desktop alone it comes back), and at its place on the screen. It looks at the shown window
// twice a second and mends what no event told.
//
// The place is one of two:
// - Place: the window stands where the program put it at its first showing. Moved (an
//   Alt+drag, a pager's move) it goes back once the move has ended, and every later showing
//   finds it there too: a modal box dragged into a corner would leave its OK off the screen
//   and every touch of the kiosk refused. Only a window without the window manager's frame
//   is moved back; a framed one is kept on every desktop alone.
// - Screen: the window fills the screen, or stands as the program asked it last (showAs):
//   minimised by the window manager, or made smaller than the screen, it takes that state
//   again; hidden under the desktop's showing, it asks to be shown again.
class ScreenKeeper : public QObject
{
public:
    enum class Hold {
        Place,
        Screen
    };

    // Keeps `window` (a top-level window), whose child it becomes, from its next showing on,
    // or from now when it is shown already.
    ScreenKeeper(QWidget *window, Hold hold);

    // The keeper of `window`; none when it has none.
    static ScreenKeeper *of(const QWidget *window);

    // From now on every top-level window the program shows (a dialog, a box, a tool window;
    // bare or framed, dressed by the program or by no one, such as a box of Qt's own file
    // dialog) is kept at its place when it has no keeper of its own; off again with false.
    // The one way a kiosk keeps its windows: only its main window gets a keeper of its own.
    static void keepEveryWindow(bool keep);

    // Screen: shows the window minimised, maximised or normal as the program asks it, the
    // state the window then keeps.
    void showAs(Qt::WindowState state);
    Qt::WindowState asked() const { return m_asked; }

    // How many times the keeper has looked at the window since it was made: a look that
    // found something amiss has mended it (or, for a shortfall seen once, a second look
    // will), so what stands after two further looks is what the keeper leaves.
    int looks() const { return m_looks; }

    // How often the keeper looks.
    static constexpr int LookIntervalMs = 500;
    // How long a window stands still after being moved before it is put back: a drag still
    // under way is not fought.
    static constexpr int MoveSettlesMs = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void look();
    void keepPlace();
    void keepScreen();
    // Undoes what the window system did to the window: minimised, or made smaller than the
    // screen, it takes again the state asked last.
    void takeAskedState();
    // Whether the window is maximised and covers its screen's available area.
    bool fillsScreen() const;
    void started();

    QWidget *m_window;
    Hold m_hold;
    QTimer *m_timer;
    int m_looks = 0;
    // Place: the corner the program gave the window at its first showing.
    std::optional<QPoint> m_place;
    QElapsedTimer m_sinceMove;
    // Screen: the state the program asked last, maximised at its start; the looks in a row
    // at which the window fell short of the screen.
    Qt::WindowState m_asked = Qt::WindowMaximized;
    int m_shortLooks = 0;
};
