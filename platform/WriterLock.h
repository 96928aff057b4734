#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

// A lock that programs take in turn around their work on a shared file or folder, of any
// user of the site: a lock (flock) on a lock file that stays where it is. The system lets it go
// when its holder ends, however it ends, so a holder that was killed never keeps anyone out.
// The lock file is made with the group and access of what it guards, whatever the maker's
// umask, so that whoever may work on that may take its lock. A program that waits for it looks
// again at short, fixed intervals, so it gets the lock soon after the last holder lets it go,
// however busy the other holders are (a wait that doubles its pauses looks only a few times in
// seconds, and busy holders take the lock between its looks). Its holder writes who it is
// into the lock file (process, program, computer), and a refusal tells it; a lock file that
// cannot be made is told as what keeps it from being made (the folder may not be written, the
// disk is full).
class WriterLock
{
public:
    // How long a lock file that this user may not even open (one an older program made with
    // its maker's umask) must have stood unchanged before it is taken for a leftover and
    // removed: the system's lock on it cannot be tested.
    static constexpr int DefaultStaleMs = 30000;

    // The lock file `path` for the file or folder `guarded`: the lock file gets its group and
    // access (those of the folder `guarded` lies in while it does not exist).
    WriterLock(const QString &path, const QString &guarded, int staleMs);
    ~WriterLock();
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

    // Done once the lock is held. Refused, naming the holder, when another program held it
    // for all of `waitMs`; Failed, with why, when the lock file cannot be made. The reason is
    // said of the lock ("another program keeps it locked: …"); the caller names what it
    // locks.
    Outcome take(int waitMs);
    // Lets the lock go (also done when the WriterLock ends).
    void unlock();
    // Once take() is done: whether the holder before this one ended without letting the lock go
    // (it was killed, perhaps halfway through its work), as far as the lock file tells.
    bool previousHolderEnded() const { return m_previousHolderEnded; }

private:
    enum class Look {
        Taken,
        Held,
        Again, // the lock file went or came meanwhile
        Failed,
    };
    Look lookOnce();
    // Opens the lock file, making it when there is none; -1 with errno set.
    int open();
    // Who holds the lock, as its lock file tells.
    QString holder() const;

    QString m_path;
    QByteArray m_native;
    QString m_guarded;
    int m_staleMs = 0;
    int m_fd = -1;
    bool m_writable = false;
    bool m_held = false;
    bool m_previousHolderEnded = false;
    int m_error = 0;
};
