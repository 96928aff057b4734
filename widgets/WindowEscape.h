#pragma once

#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

// The Escape key of a window that gives it a meaning of its own (a Close command, a Close
// button) and takes the key wherever the focus is. Whatever is open in the window takes
// the key first, and the window's own Escape runs only when nothing is:
// - a dropped-down list, a menu or another pop-up closes;
// - a control that asks for the key gets it: a cell editor gives up what was typed in it,
//   an open pick list (dropDownList) closes;
// - a grid row edited with no cell editor open gives up the row's changes.
// The rule is this class's alone: every window with an Escape of its own goes through it.
class WindowEscape : public QObject
{
    Q_OBJECT

public:
    // `escape` is the window's own Escape; the object belongs to `window`.
    WindowEscape(QWidget *window, std::function<void()> escape);

    // Makes `list`, a list shown over its window to pick from, take Escape while it is
    // shown: the key runs `close`, not the window's Escape (nor a dialog's Cancel).
    static void dropDownList(QWidget *list, std::function<void()> close);

    // The window's shortcut, for a window that must let a key past it.
    QShortcut *shortcut() const { return m_shortcut; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressed();
    // Whether a grid row of the window being edited took the key and gave up its changes.
    bool gridRowTakes();

    QWidget *m_window;
    QShortcut *m_shortcut;
    std::function<void()> m_escape;
};
