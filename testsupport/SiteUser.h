#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QProcessEnvironment>
#include <QSet>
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

// The numbers the tests give their users and groups, and no other (the README names them).
constexpr unsigned FirstId = 53100;
constexpr unsigned LastId = 53999;

// Gives the user `uid` an entry in the user database (named dk<uid>, primary group `gid`,
// listed in `group`) where the test gave it none: a user of a site is one the user database
// knows, and one known by a number alone is nobody's fellow. The entry lives in the test's
// own user database: copies of /etc/passwd and /etc/group mounted over the machine's in a mount
// namespace of the test program's own (made at the first entry, from the thread that calls
// it: call it from the test's own thread), so the machine is left as it was found. The
// machine's entries numbered as the tests' users and groups are (FirstId to LastId) and those
// named as the test's are left out there, so a test acts as users of its own whatever the
// machine's user database holds. Every start below gives the user it starts its entry so; a
// test gives one itself to a user it only makes owner of a file (chown). False where it could
// not be given; true, doing nothing, where this is not root.
bool giveEntry(uid_t uid, gid_t gid, gid_t group);
// Entries of the test's own user database as lines of /etc/passwd and /etc/group
// ("name:x:uid:gid:gecos:home:shell", "name:x:gid:listed,names"), each in place of an entry of
// the same number the test gave before: users and groups of the names the test's messages
// show, and a change while programs run (a member taken out of a group). False where not root
// or where they could not be given.
bool giveEntries(const QByteArrayList &users, const QByteArrayList &groups);
// The lines of /etc/passwd `text` without those that would meet a test's users: numbered as the
// tests' users or groups are (FirstId to LastId, as user or as primary group), or named among
// `users`.
QByteArray passwdWithoutTests(const QByteArray &text, const QSet<QByteArray> &users);
// The lines of /etc/group `text` without those numbered as the tests' groups are or named among
// `groups`, and without `users` in the listings of the others.
QByteArray groupWithoutTests(const QByteArray &text, const QSet<QByteArray> &users, const QSet<QByteArray> &groups);
// For a test program whose /etc is a copy of its own already, holding the users it made as the
// site's administrator would (tst_readmesite): the users it has keep their entries, and
// giveEntry adds one only for a user it lacks.
void userDatabaseIsTheTests();
// Puts the test's own user database in place without an entry of its own yet: for a test that
// takes a number of the tests' for a user the user database does not know. False where not
// root or where it could not be done.
bool useOwnUserDatabase();
// The copy of /etc/passwd or /etc/group ("passwd", "group") that the test's own user database
// is, for a test that makes it unreadable; empty where it is not in place.
QString userDatabaseFile(const QString &name);
// Makes the calling process (a child forked for the purpose) the user `uid` with the primary
// group `gid` and the one other group `group`, as setpriv --reuid --regid --groups does; false
// when the system refused.
bool become(uid_t uid, gid_t gid, gid_t group);
// Starts `program` with `arguments` in `environment` as the user `uid` (primary group `gid`, the
// one other group `group`, no capabilities) with the umask `mask`, through setpriv, from the
// root folder. Where the program, a library of it or a file its environment names (LD_PRELOAD,
// the sanitizers' suppressions) lies in a folder that user may not enter (a build in a private
// home, as a clone of CI's may be), a copy in a folder every user may enter, made once for this
// test program, is started or named instead. `before`, where given, is a command run as root
// that runs setpriv's command line given after it as its arguments (one that gives the program
// a mount namespace of its own, with a user database of its own bound there).
void startProgram(QProcess &process, uid_t uid, gid_t gid, gid_t group, mode_t mask, const QString &program,
                  const QStringList &arguments, QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                  const QStringList &before = {});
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
