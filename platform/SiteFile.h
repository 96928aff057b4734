#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

struct stat;

// Who may use a file that a program makes in a folder the users of a site share.
//
// Every user has an umask of their own (022 and 077 are common): left to it, the file one
// user's program makes would be closed to the rest of the site. So a file made new in a folder
// that its group may write belongs to the folder's group, which may read and write it whatever
// the maker's umask; others get no more than the umask leaves them. A file that takes another
// file's place (written over it, a log begun anew after the old one was moved aside, a new
// database in the place of the old) gets that file's group and mode instead. Anywhere else
// the umask decides.
class SiteFile
{
public:
    // Gives the file open at `fd`, just made new at `nativePath`, what a new file of its
    // folder gets. Called before anything is written to it: a reader may find it at once.
    // Returns the mode bits so given (none outside a folder its group may write).
    static unsigned madeNew(int fd, const QByteArray &nativePath);
    // Gives the file open at `fd` the group and the mode of `previous`, the file whose place
    // it takes, and its owner where this process may give that (root). What cannot be given
    // stays this writer's.
    static void takesPlaceOf(int fd, const struct stat &previous);
    // The same for the file at `path`, which is about to take the place of the file at
    // `previous` (a link at either is not followed). Nothing changes when either is missing.
    static void takesPlaceOf(const QString &path, const QString &previous);
    // Gives the file open at `fd` the group `group` (where this user is a member of it) and
    // the permission bits `mode`: the one way a file of the site is given its access. `fd` may
    // be one that only names the file (O_PATH), whose closing drops no lock of this process.
    // Returns whether both were given.
    static bool giveGroupAndMode(int fd, gid_t group, mode_t mode);
    // Whether the user `uid` may write the file (or folder) `file`, by its owner, group and
    // mode (root may write any): who may leave a file that another user's program trusts to
    // stand for it (a journal of it, a lock of its writers, a side file of a database). A user
    // the system does not know is taken for a member of the file's group: the files asked
    // about have a group already, which a user other than root gives a file only as a member
    // (or makes it in a folder of that group that only its members may write).
    static bool mayWrite(uid_t uid, const struct stat &file);
};
