#pragma once

#include <QObject>

class QFrame;
class QLabel;
class QWidget;

// How a kiosk shows each of its windows: without the window manager's frame, so that no title
// bar offers a passer-by to close, minimise or maximise it. Its caption stands inside it
// instead, in bold at its top (the label lblCaption, which keeps the window's title and which
// the window's layout places), and a line along its edge sets it off from the window behind.
// Framed, the window shows neither: the window manager's title bar has its caption.
//
// What keeps a bare window on the screen is what keeps every window of a kiosk there, dressed
// or not (ScreenKeeper::keepEveryWindow): it shows on every desktop, and moved it goes back to
// the place the program gave it.
class BareWindow : public QObject
{
public:
    // Watches `window`, whose child it becomes; the window stays framed until setBare.
    explicit BareWindow(QWidget *window);

    // To be called before the window is shown.
    void setBare(bool bare);
    bool isBare() const { return m_bare; }
    QLabel *caption() const { return m_caption; }

    // Makes `window`, whose controls are laid out, bare with its caption above them all.
    static void dress(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QLabel *m_caption = nullptr;
    QFrame *m_edge = nullptr;
    bool m_bare = false;
};
