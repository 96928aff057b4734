#pragma once

#include "Outcome.h"

#include <QLockFile>
#include <QString>

// A lock file (QLockFile) that programs take in turn around their work on a shared file or
// folder. A program that waits for it looks again at short, fixed intervals, so it gets the
// lock soon after the last holder lets it go, however busy the other holders are (a wait that
// doubles its pauses looks only a few times in seconds, and busy holders take the lock between
// its looks). A refusal tells who holds the lock, as far as the lock file tells it (process,
// program, computer), or why no lock file can be made (the folder may not be written, the disk
// is full).
class WriterLock
{
public:
    // QLockFile's own: a lock whose holder lives (it keeps the lock file locked) is never
    // taken, however old.
    static constexpr int DefaultStaleMs = 30000;

    // A lock older than `staleMs` is taken from its holder as left by a program that ended
    // (0: only when its process is gone).
    WriterLock(const QString &path, int staleMs);

    // Done once the lock is held. Refused, naming the holder, when another program held it
    // for all of `waitMs`; Failed, with why, when the lock file cannot be made. The reason is
    // said of the lock ("another program keeps it locked: …"); the caller names what it
    // locks.
    Outcome take(int waitMs);
    // Lets the lock go (also done when the WriterLock ends).
    void unlock() { m_lock.unlock(); }

private:
    QString m_path;
    QLockFile m_lock;
};
