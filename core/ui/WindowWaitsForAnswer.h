#pragma once

// Whether a window of the program waits for a person's answer: a modal window (a dialog, a
// file dialog, an input box, a message box), an open pop-up (a menu, a dropped-down list), a
// dialog that has the keyboard (the reservation dialog shown beside its record window) or an
// error box. A check that runs on a timer, and may need a box of its own, waits for its next
// turn while one is up: its box would come over that window and take the keys typed for it.
bool WindowWaitsForAnswer();
