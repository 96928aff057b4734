#pragma once

#include <QString>

// Sets a text for the length of a scope and puts the old one back on every way out: the
// procedure caption a nested step reports under, or an event type replaced for one check.
class ScopedText
{
public:
    ScopedText(QString &target, const QString &value)
        : m_target(target), m_old(target)
    {
        m_target = value;
    }
    ~ScopedText() { m_target = m_old; }
    ScopedText(const ScopedText &) = delete;
    ScopedText &operator=(const ScopedText &) = delete;

private:
    QString &m_target;
    QString m_old;
};
