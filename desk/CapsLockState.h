#pragma once

#include <QString>
#include <Qt>

namespace Desk {

// The caps-lock state that the main window's status bar shows. Qt has no query for the
// lock itself, so the state is read from what the keyboard sends: the lock key flips it,
// and a typed letter whose case is not the one Shift asks for shows that the lock is on
// (one in the case Shift asks for shows that it is off).
namespace CapsLockState {

// The state after one key press, given the state before it.
bool afterKey(bool current, int key, const QString &text, Qt::KeyboardModifiers modifiers);

} // namespace CapsLockState

} // namespace Desk
