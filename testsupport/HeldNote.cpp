/*
 * Keeps one fixed note among the held values; storing it runs the caller's function first and then
 * clears the holder.
 */
#include "HeldNote.h"

HeldNote::HeldNote(std::function<void()> stored)
{
    m_held.hold(QStringLiteral("the window \"Notes\""), {QStringLiteral("Note \"Call back\"")});
    m_held.setStore([this, stored = std::move(stored)] {
        stored();
        m_held.clear();
        return Outcome::done();
    });
}

QString HeldNote::named()
{
    return QStringLiteral("the window \"Notes\": Note \"Call back\".");
}
