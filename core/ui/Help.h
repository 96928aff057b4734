#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Help as HTML pages in the help directory, opened with the desktop's browser.

// The help command numbers the Help menus pass.
namespace HelpCommand {
constexpr int Contents = 3;
constexpr int HelpOnHelp = 4;
constexpr int PartialKey = 261; // the index
} // namespace HelpCommand

// The program's current help file (its page in the help directory); the main window sets
// it at start. Until then it is "<application name>.html" in HelpDirectory().
void SetHelpFile(const QString &path);
QString HelpFile();

// The address a help command opens: the page itself for the contents and any other
// command, its "index" part for the index, its "help-on-help" part for help on help.
QUrl HelpUrl(const QString &helpFile, int command, int data = 0);

// Opens the program's help page for `command`. When no browser opens it (none is set up,
// or the page is missing) a box says so and names the page's file; the result is false.
bool ShowHelp(int command, int data = 0);
// Opens the program's help page at one of its sections (the id of its heading), as ShowHelp
// opens the page: what F1 in a window with a section of its own shows.
bool ShowHelpSection(const QString &section);
// F1 in `window`, wherever its focus is, opens the program's help page at `section`: the
// window's own F1, which goes before the program's (UseHelpPage).
void UseHelpSection(QWidget *window, const QString &section);
// Makes `fileName` in the help directory the program's help page, and F1 open it in every
// window of the program that does not give F1 a meaning of its own (a window's own shortcut
// for F1 goes first).
void UseHelpPage(const QString &fileName);
// Replaces the desktop's opener of help addresses (tests); an empty one restores it.
void SetHelpOpener(std::function<bool(const QUrl &)> opener);
