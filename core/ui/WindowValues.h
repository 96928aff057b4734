#pragma once

#include <QString>

class QWidget;

// What a person changed in the program's dialogs: a reservation's fields until its OK, an
// input box's text (the name for the action log), a kiosk's code and end, a tick list. From a
// person's first key or click in a dialog, each of its fields whose value then changes is its
// entry among the held values (HeldValues), named by the dialog's caption, its record and the
// field's caption (a secret's value not shown); nothing stores them at an end, only the
// dialog's own OK or command. A dialog that goes out of sight holds nothing any more.
// The windows that keep their values in held values of their own (a record window, pbxlink's
// window) are no dialogs; a grid's cells are its own; boxes without fields and the file picker
// are not watched.
namespace WindowValues {

// Watches every dialog of the program from now on (once a process).
void install();
// The record `window` shows, as a reader knows it ("the reservation of Adams, Grace"): named
// with the window's values.
void nameRecord(QWidget *window, const QString &record);

} // namespace WindowValues
