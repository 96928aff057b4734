#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <sys/types.h>

class QProcess;

// Tests of a site of several users (run as root): a part of the test run in a child forked from
// the test program as another user of the site, as `setpriv --reuid --regid --groups` starts a
// program, with that user's umask; or a program started anew as that user.
//
// A test of several users that cannot run here skips saying so with the words "the site's
// users" ("only root can act as the site's users"); under CI such a skip fails the test
// (cmake/Deskora.cmake), as a skip there means a test that must run did not.
namespace SiteUser {

struct Child
{
    pid_t pid = -1;
    int output = -1; // what it prints (standard output and error), to be read
};

// Gives the user `uid` an entry in the user database (primary group `gid`, listed in `group`)
// where it has none: a user of a site is one the user database knows, and one known by a
// number alone is nobody's fellow. The entry lives in copies of /etc/passwd and /etc/group
// mounted over the machine's in a mount namespace of the test program's own (made at the first
// entry, from the thread that calls it: call it from the test's own thread), so the machine is
// left as it was found. Every start below gives the user it starts its entry so; a test gives
// one itself to a user it only makes owner of a file (chown). False where it could not be
// given; true, doing nothing, where this is not root.
bool giveEntry(uid_t uid, gid_t gid, gid_t group);
// Makes the calling process (a child forked for the purpose) the user `uid` with the primary
// group `gid` and the one other group `group`, as setpriv --reuid --regid --groups does; false
// when the system refused.
bool become(uid_t uid, gid_t gid, gid_t group);
// Starts `program` with `arguments` in `environment` as the user `uid` (primary group `gid`, the
// one other group `group`, no capabilities) with the umask `mask`, through setpriv, from the
// root folder. Where the program, a library of it or a file its environment names (LD_PRELOAD,
// the sanitizers' suppressions) lies in a folder that user may not enter (a build in a private
// home, as a clone of CI's may be), a copy in a folder every user may enter, made once for this
// test program, is started or named instead.
void startProgram(QProcess &process, uid_t uid, gid_t gid, gid_t group, mode_t mask, const QString &program,
                  const QStringList &arguments, QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
// Starts `body` as the user `uid`, with the primary group `gid`, the one other group `group` and
// the umask `mask`; the child's exit code is what `body` gives (3: it could not become the user).
Child start(uid_t uid, gid_t gid, gid_t group, mode_t mask, const std::function<int()> &body);
// What the child prints from now on up to its end, or up to the first `until` when given
// (which is not kept).
QByteArray read(const Child &child, char until = '\0');
// Waits for the child's end; its exit code, or -2 when a signal ended it.
int wait(const Child &child);
// Runs `body` as start() does, to its end: what it printed (trimmed), its exit code to *code.
QByteArray run(uid_t uid, gid_t gid, gid_t group, mode_t mask, const std::function<int()> &body, int *code);
// Whether the process `pid` comes, within `withinMs`, to wait for the writers' lock whose lock
// file is `lockFile`, which another program holds: a program waiting for such a lock keeps its
// lock file open while it looks at it again and again (WriterLock), so this sees it waiting,
// where a pause of a fixed length only hopes it got there. False at once when the process ended.
bool waitsForLock(pid_t pid, const QString &lockFile, int withinMs = 20000);

} // namespace SiteUser
