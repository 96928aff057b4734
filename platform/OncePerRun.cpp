/*
 * Looks up and records a key under one lock, so racing threads get a single true.
 */
#include "OncePerRun.h"

#include <QMutexLocker>

bool OncePerRun::first(const QString &key)
{
    const QMutexLocker locker(&m_mutex);
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    return true;
}
