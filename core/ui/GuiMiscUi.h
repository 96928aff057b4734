#pragma once

#include <QString>

#include <functional>

class QLabel;
class QMargins;
class QLineEdit;
class QPoint;
class QWidget;

// The window half of the small form and text utilities: centring a window, the text-box
// filters and the grid font choice. No error handling of their own; none touches the database.

// Where CenterForm puts a window; every length in twips.
struct CenterPlacement
{
    bool maximise = false; // the window does not fit the screen
    int left = 0;
    int top = 0;
};
// A window strictly wider or higher than the screen is maximised; otherwise it is centred,
// the free space halved by whole-number division.
CenterPlacement CenterFormPlacement(int screenWidth, int screenHeight, int formWidth, int formHeight);

// The frame the window manager puts around top-level `window`: its own once it is framed;
// before that, that of another framed window of the program; none when no window is framed
// (no window manager, or none shown yet).
QMargins ExpectedFrame(const QWidget *window);

// Centres `form`'s frame, title bar included, on its screen, or maximises the window when
// its frame is larger than the screen.
void CenterForm(QWidget *form);

// Puts the top-left corner of top-level window `window`'s frame (its title bar's corner) at
// `frameTopLeft`, whether or not the window is shown and framed yet, and whatever size it
// takes before the window manager frames it. Every placing of a program's window goes
// through here: a window manager that is asked for a window's own corner puts the title bar
// above it, off the screen when the corner is the screen's.
void PlaceWindow(QWidget *window, const QPoint &frameTopLeft);

// Selects the whole text of a box that is not empty.
void SelectAllText(QLineEdit *box);
// Cuts the box's text from the end, one beep per character, until it reads as a number or is empty.
void DigitsOnly(QLineEdit *box);
// Drops a double quote typed as the last character, with a beep; only the last character counts.
void NoDoubleQuote(QLineEdit *box);
// Lets the user choose the font of a grid (or any widget); a cancelled choice keeps the font.
void SetGridFont(QWidget *grid);

// The status line of a program that only shows what it is doing: a bold label named
// lblMessage filling `window`, its text wrapped at the window's width.
QLabel *AddMessageLabel(QWidget *window);
// Puts `message` on a program's status line: a label that wraps at its window's width, as
// AddMessageLabel makes it, in a window laid out by its layout (alone, or above the window's
// controls). A text too long for the window grows the window's height until the text shows
// whole and every control keeps the room it needs (its width stays, and it never shrinks: a
// status line that jumps with each message is hard to read). Whether the window grew: the
// window system takes the new size only once events are processed.
bool SetMessageText(QLabel *label, const QString &message);
// Shows a message on `label` at once, also while no event loop runs (SetMessageText).
std::function<void(const QString &)> ShowOnLabel(QLabel *label);
// Shows `window` and keeps it on the screen, painted, for a little over `seconds` by the
// clock, or until it is closed, taking no user input meanwhile: how a program that only shows
// what it is doing (pbxlink, callhop, callhopc) lets its last word, a refusal at its start, be
// read before it ends. Started from a desktop, its window is the only place a person looks.
inline constexpr int LastWordSeconds = 10;
void HoldOnScreen(QWidget *window, int seconds = LastWordSeconds);
