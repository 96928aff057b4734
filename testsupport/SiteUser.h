#pragma once

#include <QByteArray>

#include <functional>
#include <sys/types.h>

// Tests of a site of several users (run as root): a part of the test run in a child forked from
// the test program as another user of the site, as `setpriv --reuid --regid --groups` starts a
// program, with that user's umask. Forked rather than started anew, since the test program may
// lie in a folder that only root may enter (a build in a private folder).
namespace SiteUser {

struct Child
{
    pid_t pid = -1;
    int output = -1; // what it prints (standard output and error), to be read
};

// Makes the calling process (a child forked for the purpose) the user `uid` with the primary
// group `gid` and the one other group `group`, as setpriv --reuid --regid --groups does; false
// when the system refused.
bool become(uid_t uid, gid_t gid, gid_t group);
// Whether the user `uid` (primary group `gid`, other group `group`) may start `program`: a test
// that starts a program anew as that user cannot while its build lies in a folder only root may
// enter (a clone in a private home), where only forked children serve.
bool mayRun(uid_t uid, gid_t gid, gid_t group, const char *program);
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

} // namespace SiteUser
