#pragma once

#include <QString>
#include <QStringList>

#include <QTest>

class QWidget;

// What a user meets in a window, checked the way the user would find it: a control that is
// there to be used but cannot be seen or reached, a page that shows nothing, labels and
// boxes stacked on each other.
//
// A control counts as hidden on purpose when the window's code hid it (it, or a box holding
// it, isHidden()) or marked it with the property named by HiddenOnPurposeProperty; such a
// control is left alone. A control on a page that is not showing is checked with its page.
namespace WindowCheck {

// The dynamic property (bool) by which a window says that a control it shows is out of the
// user's way on purpose (e.g. kept at no size for the value it holds).
inline constexpr char HiddenOnPurposeProperty[] = "hiddenOnPurpose";

// Why `control` cannot be clicked or typed into now: not visible, disabled, no size, or not
// wholly inside its top-level window. Empty when a user can use it.
QString ControlFault(const QWidget *control);

// The faults of `window` as it shows now and on each page of its tab and page boxes and
// each tab of its own tab strips (each page is shown in turn, as a user would click its
// tab, and the pages showing before are put back): every enabled input control not hidden on purpose is visible, has a size and
// lies inside the window (a control in a scroll area: inside what can be scrolled to), and
// no two controls that show text or take input cover each other. Each fault names the
// control by its object name (or class and text) and the page it is on. Empty when none.
QStringList WindowFaults(QWidget *window);

// The same at the size the window has now and at its least size (the least its layout or
// its own minimum allows); the window is given back its size afterwards.
QStringList WindowFaultsAtBothSizes(QWidget *window);

// What a walk over a window's commands found.
struct WalkReport
{
    QStringList faults;   // "<window path>: <fault>" of every window opened (and the first)
    QStringList opened;   // the path of every window a command opened, "frmMain > Command > frmX"
    QStringList prompts;  // the messages shown meanwhile, each answered with its declining button
    QStringList closedBy; // commands after which the walked window had gone (walk them no more)
};

struct WalkOptions
{
    // Commands not to give, by the object name of their action or button or by their text
    // without the accelerator mark (e.g. "Exit", "cmdDelete"), and keys not to press.
    QStringList skip;
    // How many windows deep the walk goes: 1 checks the windows the commands of the first
    // open, 2 also gives the commands of those, and so on.
    int depth = 2;
};

// Checks `window` at both sizes, then gives each enabled command of its menus (and their
// submenus), tool bars and buttons in turn, checks every window the command opens (modal
// or not) at both sizes, walks that window's own commands while the depth allows (each kind
// of window once), and closes it again. In each kind of window it opens (and the first) it
// also presses every key of the window's shortcuts and actions with the focus on one control
// of each kind the window holds (grid, list, text box, combo box, check box, button; Esc
// last), closing what a key opens unchecked; a key that comes round to the window again and
// again is a fault (a key loop). Messages shown meanwhile are answered with their declining
// button (Cancel, No, Ignore) and recorded. Qt's own dialogs (files, printers) are closed
// unchecked. `skip` names keys, too, by their text ("Esc", "Del", "Ctrl+A").
WalkReport WalkWindow(QWidget *window, const WalkOptions &options = {});

// What an end at once left open: the main database while it is open. Empty when the end
// closed it. (Its windows stay as they are: the end closes none, and the process ends there.)
QString OpenAfterTheEnd();

} // namespace WindowCheck

// Fails the running test unless `control` is usable now (see WindowCheck::ControlFault).
#define QVERIFY_USABLE(control) \
    do { \
        const QString usableFault_ = WindowCheck::ControlFault(control); \
        QVERIFY2(usableFault_.isEmpty(), qPrintable(usableFault_)); \
    } while (false)
