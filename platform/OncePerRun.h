#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

// What a program tells once a run, whichever thread comes to it (a log that cannot be written,
// a side file that cannot be mended): whether each key comes for the first time. Kept for the
// process (ProcessLived), as every object a thread uses is.
class OncePerRun
{
public:
    // True the first time `key` is asked in this run.
    bool first(const QString &key);

private:
    QMutex m_mutex;
    QSet<QString> m_seen;
};
