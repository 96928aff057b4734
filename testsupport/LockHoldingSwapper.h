#pragma once

#include "SiteUserProgram.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A member of a shared site who holds the writers' lock of a file or folder while another user's
// program waits for it, puts a link at a name in one step (over whatever has that name) and then
// lets the lock go: what steers a writer that judged the name before it waited for its lock.
// The member runs as a program of its own (SiteUserProgram): as the user `uid` of the site's
// group `group` when the test runs as root.
class LockHoldingSwapper
{
public:
    // The lock file `lock` of `guarded` (a file, or the folder callhopc answers); the link to
    // `target` goes to `name`.
    LockHoldingSwapper(uid_t uid, gid_t group, const QString &lock, const QString &guarded, const QByteArray &name,
                       const QByteArray &target);

    // Takes the lock without waiting: "held", or why not.
    QByteArray hold();
    // Puts the link at the name and lets the lock go: "swapped", or "not swapped".
    QByteArray swapAndLetGo();

private:
    SiteUserProgram m_program;
};
