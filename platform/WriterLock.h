#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <sys/types.h>

struct stat;

// A lock that programs take in turn around their work on a shared file or folder, of any
// user of the site: a lock (flock) on a lock file that stays where it is. The system lets it go
// when its holder ends, however it ends, so a holder that was killed never keeps anyone out.
// Only a user who may write what the lock guards takes it (one who may only read it is refused
// at once, as the system refuses it the write), and only through a lock file that its writers
// alone may open: the lock file gets the group of what it guards, read and write for the classes
// (owner, group, others) that may write that, and nothing for the rest, whatever the maker's
// umask (root's goes to the owner of what it guards). Whatever else is at its name is no lock
// of the writers and is put out of the way, never opened for writing: a link, a pipe, a second
// name of another file, a file of a user who may not write what it guards, or one that lets
// others open it, who could hold it against the writers. It is removed and made anew (one that
// its holder keeps held is seen held twice first, so that a writer just replacing it finishes);
// where this user may not remove it (a sticky folder, another user's file) the lock is refused,
// naming the lock file, what is wrong with it and its owner. A program that waits for it looks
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
    // The lock file `name` for the file `guarded`, both of the folder open at `folder` (O_PATH
    // will do; a descriptor of its own is kept): every look at, making and removal of the lock
    // file goes through that descriptor, never by a path, so a folder put in its place on the
    // path changes nothing. `path` names the lock file in messages.
    WriterLock(int folder, const QByteArray &name, const QByteArray &guarded, const QByteArray &path, int staleMs);
    ~WriterLock();
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

    // Done once the lock is held. Refused, naming the holder, when another program held it
    // for all of `waitMs`, and naming the lock file and its owner when something that is no
    // lock of the writers is at its name and this user may not put it out of the way; Failed,
    // with why, when the lock file cannot be made, and with the system's "Permission denied"
    // when this user may not write what it guards. The reason is said of the lock ("another
    // program keeps it locked: …"); the caller names what it locks.
    Outcome take(int waitMs);
    // Lets the lock go (also done when the WriterLock ends).
    void unlock();
    // How many times a take() of this process waited all its time for another holder and was
    // refused: what the waits cost, for those who count them.
    static quint64 waitsRunOut();
    // Once take() is done: whether the holder before this one ended without letting the lock go
    // (it was killed, perhaps halfway through its work), as far as the lock file tells.
    bool previousHolderEnded() const { return m_previousHolderEnded; }

private:
    enum class Look {
        Taken,
        Held,
        Again, // the lock file went or came meanwhile
        Failed,
        Refused, // m_refusal says why
        Recheck, // something held at the name that is no lock of the writers: looked at once more
    };
    Look lookOnce();
    // Opens the lock file, making it when there is none, and replacing what is no lock of the
    // writers; -1 with errno set (EWOULDBLOCK: such a file is held, to be looked at again;
    // EPERM: it cannot be replaced, m_refusal says why).
    int open();
    enum class Replaced {
        LookAgain,
        Held,
        Refused,
    };
    // Puts the file open at `fd`, which `info` describes and which is no lock of the writers
    // (`unfit` says why), out of the way of its name.
    Replaced replace(int fd, const struct stat &info, const QString &unfit);
    // Sets m_refusal: the lock file, which `info` describes, is no lock this user may take
    // (`why`), and could not be removed (errno says why).
    void refuse(const struct stat &info, const QString &why);
    // Who holds the lock, as its lock file tells.
    QString holder() const;
    // What the lock guards as it stands: the file or folder, or the folder it lies in while it
    // does not exist. False when neither can be looked at.
    bool guardedNow(struct stat *info) const;
    // Whether this user may write what it guards (its folder, while it does not exist);
    // anything but a refusal of access is left to the steps that follow to tell.
    bool mayWriteGuarded() const;

    // The lock file's path in messages.
    QString shownPath() const;

    // The folder the names below are of (AT_FDCWD: they are paths).
    int m_folder = AT_FDCWD;
    QString m_path;
    // The lock file's path, decoded for a message only (m_path empty).
    QByteArray m_nativePath;
    QByteArray m_native;
    QByteArray m_guarded;
    int m_staleMs = 0;
    int m_fd = -1;
    bool m_held = false;
    bool m_previousHolderEnded = false;
    int m_error = 0;
    QString m_refusal;
    // The file at the lock's name that was seen held and no lock of the writers.
    bool m_seenHeld = false;
    dev_t m_seenHeldDevice = 0;
    ino_t m_seenHeldInode = 0;
};
