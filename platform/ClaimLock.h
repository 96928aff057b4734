#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The hold of a program on a file it has claimed in a shared folder (renamed to a name that
// says it is being handled), for as long as the program lives.
//
// The claimed file is opened, without following a link, and locked (flock) through that
// descriptor; the lock goes with the file through renames and goes away with the program,
// however it ends. So a later pass, of any program, tells a claim whose owner is still at
// work (the lock is held) from one left behind by a killed owner (anyone can take the
// lock) and takes over only the latter. Two programs that try at once cannot both win.
class ClaimLock
{
public:
    enum class Status {
        Taken,    // the lock is ours
        Held,     // another owner, still alive, holds it
        NotPlain, // missing, a link, or not a plain file: nothing to claim
        Unopened, // there, but this program may not open it (another user's): it stays
    };

    // Opens and locks the plain file at `nativePath`. Null with *status (when given) unless
    // it was taken; with Unopened, the system's reason goes to *why (when given).
    static std::unique_ptr<ClaimLock> take(const QByteArray &nativePath, Status *status = nullptr,
                                           QString *why = nullptr);

    ~ClaimLock();
    ClaimLock(const ClaimLock &) = delete;
    ClaimLock &operator=(const ClaimLock &) = delete;

    // Whether the name `nativePath` leads, without a link, to the locked file: a claim
    // renamed into place is checked with it, since someone may have put another file in
    // its place meanwhile.
    bool isAt(const QByteArray &nativePath) const;
    // The open, read-only descriptor of the locked file; it stays ours.
    int descriptor() const { return m_fd; }

private:
    explicit ClaimLock(int fd) : m_fd(fd) {}

    int m_fd = -1;
};
