#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <optional>

class QFrame;
class QLabel;
class QTimer;
class QWidget;

// How a kiosk shows each of its windows: without the window manager's frame, so that no title
// bar offers a passer-by to close, minimise or maximise it. Its caption stands inside it
// instead, in bold at its top (the label lblCaption, which keeps the window's title and which
// the window's layout places), and a line along its edge sets it off from the window behind.
// Framed, the window shows neither: the window manager's title bar has its caption.
//
// Nor can the window manager take a bare window away from the screen: it shows on every
// desktop, and moved (an Alt+drag, a pager's move) it goes back within seconds, once the move
// has ended, to the place the program gave it when it was first shown; every later showing
// finds it there too. A modal box dragged into a corner would leave its OK off the screen
// and every touch of the kiosk refused.
class BareWindow : public QObject
{
public:
    // Watches `window`, whose child it becomes; the window stays framed until setBare.
    explicit BareWindow(QWidget *window);

    // To be called before the window is shown.
    void setBare(bool bare);
    bool isBare() const { return m_bare; }
    QLabel *caption() const { return m_caption; }

    // How long a window stands still after being moved before it is put back: a drag still
    // under way is not fought.
    static constexpr int MoveSettlesMs = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Keeps the shown window where it belongs: on every desktop, at its place.
    void keep();

    QWidget *m_window;
    QLabel *m_caption = nullptr;
    QFrame *m_edge = nullptr;
    QTimer *m_keeper = nullptr;
    std::optional<QPoint> m_place; // the corner the program gave the window at its first showing
    QElapsedTimer m_sinceMove;
    bool m_bare = false;
};
