#include "CapsLockState.h"

namespace Desk::CapsLockState {

bool afterKey(bool current, int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_CapsLock)
        return !current;
    // Ctrl and Alt combinations send no typed text worth reading; nor do keys without case.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return current;
    if (text.size() != 1)
        return current;
    const QChar c = text.at(0);
    if (!c.isLetter() || c.toUpper() == c.toLower())
        return current;
    const bool shifted = modifiers & Qt::ShiftModifier;
    return c.isUpper() != shifted;
}

} // namespace Desk::CapsLockState
