#pragma once

#include <QString>

// How far a long piece of work got, told to whatever shows it: the progress window of the
// desk programs, a window's status line and bar, a dialog with a Cancel button. Work the user
// may stop asks between its steps whether to go on.
class Progress
{
public:
    virtual ~Progress();

    // The work is at `text` with `done` of `total` steps finished; a total of 0 or less gives
    // no amount. An empty text leaves nothing to show (a window hides).
    virtual void showProgress(const QString &text, int done, int total) = 0;
    // Asked between steps: true when the user asked the work to stop. Nothing stops by default.
    virtual bool stopRequested() { return false; }
    // The work ended, finished or stopped.
    virtual void finish() {}

    // `done` of `total` as a whole percentage (cut, not rounded) of at most 100; -1 when the
    // total gives no amount.
    static int percentOf(int done, int total);
};

// Where ShowProgress sends its text. The progress window of the desk programs is one;
// programs without one (unattended gateways) install nothing and nothing is shown.
// Installs `display` (not owned); nullptr removes it.
void SetProgressDisplay(Progress *display);
Progress *CurrentProgressDisplay();

// Shows, updates or hides the progress message. -1 = no percentage (the bar is hidden);
// an empty text hides the window. Never fails.
void ShowProgress(const QString &text, int percent = -1);

// What the progress window does with each ShowProgress call, kept apart from the window so
// the rules can be checked without one. The window calls update() and applies the result.
//
// The bar follows every call (shown with the percentage, or hidden when none is given).
// A new non-empty text goes into the label, shows the window when it is hidden and
// repaints it at once; an empty new text empties the label and hides the window; the same
// text again changes nothing but the bar, so a rising percentage does not repaint the
// window each time, and a window the user hid by a click stays hidden.
class ProgressState
{
public:
    struct Update
    {
        bool barVisible = false;
        int percent = 0; // the bar's value when visible
        bool textChanged = false;
        QString text;         // the label's text after the call
        bool show = false;    // the window must be shown
        bool hide = false;    // the window must be hidden
        bool repaint = false; // the window must be repainted at once
    };

    Update update(const QString &text, int percent = -1);
    // A mouse click hid the window.
    void hiddenByUser() { m_visible = false; }

    QString text() const { return m_text; }
    bool isVisible() const { return m_visible; }
    bool barVisible() const { return m_barVisible; }
    int percent() const { return m_percent; }

private:
    QString m_text;
    bool m_visible = false;
    bool m_barVisible = false;
    int m_percent = 0;
};
