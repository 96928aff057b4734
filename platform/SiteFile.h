#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

struct stat;

// Who may use a file that a program makes in a folder the users of a site share: the one
// place where a file of the site gets its access (a file that takes another's place is put
// there by a Replacement, which gives it its access from here).
//
// Every user has an umask of their own (022 and 077 are common): left to it, the file one
// user's program makes would be closed to the rest of the site. So a file made new in a folder
// that its group may write belongs to the folder's group, which may read and write it whatever
// the maker's umask; others get no more than the umask leaves them. A file that takes another
// file's place (written over it, a log begun anew after the old one was moved aside, a new
// database in the place of the old, a repaired one) gets that file's group and mode instead.
// Anywhere else the umask decides. A file that names people or holds a password (Others::
// Nothing) gives others nothing in any of these cases: the group keeps what the site gives it.
class SiteFile
{
public:
    // What a file gives the users outside its group.
    enum class Others {
        // What the umask leaves them in a new file; what the file it replaces gave them.
        AsUmaskLeaves,
        // Nothing, whatever the umask, the file it replaces or an older program left: a file
        // that names people (the logs of the programs that write their names, a recorded
        // name) or holds a password (an answer written from a request).
        Nothing,
    };

    // The mode a file is made with (open's O_CREAT mode), before madeNew gives it what a new
    // file of its folder gets: one that names people gives others nothing from its first
    // moment, so that nobody outside opens it before it is narrowed and keeps reading it.
    static mode_t creationMode(Others others);
    // Makes the folder `path` and every missing folder above it, each a folder of the site as
    // a new file is (madeNew): in a folder its group may write, it gets that folder's group,
    // which may read, write and enter it whatever the maker's umask (and hands the group down
    // where its folder does). Failed with the system's reason when one cannot be made.
    static Outcome makeFolder(const QString &path);
    // Gives the file open at `fd`, just made new at `nativePath`, what a new file of its
    // folder gets. Called before anything is written to it: a reader may find it at once.
    // Returns the mode bits so given (none outside a folder its group may write).
    static unsigned madeNew(int fd, const QByteArray &nativePath);
    // The same, others given what `others` says.
    static unsigned madeNew(int fd, const QByteArray &nativePath, Others others);
    // The same for a file just made new in the folder open at `folder` (O_PATH will do),
    // judged through that descriptor.
    static unsigned madeNewIn(int fd, int folder, Others others = Others::AsUmaskLeaves);
    // Gives the file open at `fd` the group and the mode of `previous`, the file whose place
    // it takes, and its owner where this process may give that (root). What cannot be given
    // stays this writer's.
    static void takesPlaceOf(int fd, const struct stat &previous);
    // The same, others given what `others` says.
    static void takesPlaceOf(int fd, const struct stat &previous, Others others);
    // The same for the file at `path`, which is about to take the place of the file at
    // `previous` (a link at either is not followed). Nothing changes when either is missing.
    static void takesPlaceOf(const QString &path, const QString &previous);
    // Gives the file open at `fd` the group `group` (where this user is a member of it) and
    // the permission bits `mode`: the one way a file of the site is given its access. A group
    // that cannot be given (this user is no member, or the file is another user's) leaves the
    // file the group it has, and that group gets nothing of `mode`: its bits were meant for
    // the site's group, and would open the file to the wrong people. This is the one answer
    // to a group that cannot be given, for a new file (madeNew), one that takes another's
    // place (takesPlaceOf) and a side file of a database alike. `fd` may be one that only
    // names the file (O_PATH), whose closing drops no lock of this process. Returns whether
    // both were given.
    static bool giveGroupAndMode(int fd, gid_t group, mode_t mode);
    // Whether the user `uid` may write the file (or folder) `file`, by its owner, group and
    // mode (root may write any): who may leave a file that another user's program trusts to
    // stand for it (a journal of it, a lock of its writers, a side file of a database). Its
    // group's write bit counts for members by the user database (UserDatabase) alone: a user it
    // does not know, or does not answer for, is judged by the bits for others.
    static bool mayWrite(uid_t uid, const struct stat &file);
    // Whether users other than its owner (and root) may write the folder `folder`, by its group
    // and mode: whether they may put a file or folder of their own at a name in it.
    static bool othersMayWrite(const struct stat &folder);

    // Leaves a file that stands already (`info`, open at `fd`) as it is, whoever made it; but
    // with Others::Nothing what it gives others is taken away where this process may (the
    // file's owner, or root): such a file left by an older program is mended by the next
    // that opens it.
    static void keepsStanding(int fd, const struct stat &info, Others others);

    // Gives the file open at `fd`, this writer's temporary at `temporary`, what it is to have
    // once it holds the name `target`: what the plain file of that name has (takesPlaceOf; a
    // link there is not followed and gives nothing), else what a new file of its folder gets.
    // Called as soon as the temporary has its name, since it holds what the finished file
    // will hold: it is readable by nobody the finished file is not. Whether a plain file was
    // at `target`.
    static bool readyToTakePlaceOf(int fd, const QByteArray &temporary, const QByteArray &target,
                                   Others others = Others::AsUmaskLeaves);
    // The same for the file `target` of the folder open at `folder` (O_PATH will do), judged
    // through that descriptor.
    static bool readyToTakePlaceIn(int fd, int folder, const QByteArray &target, Others others);
    // Gives the file open at `fd`, made new as one closed to others and now whole, what the
    // umask leaves others of a new file: what such a file made at once would have given them.
    static void givesOthersWhatTheUmaskLeaves(int fd);
    // The same for a temporary that is filled by its name (by SQLite), opened here without
    // following a link: its owner, this writer, keeps reading and writing it until it is put
    // in place (Replacement::putInPlace) with the mode it is to have (which may withhold them,
    // as a read-only file's does).
    static void readyToTakePlaceOf(const QString &temporary, const QString &target);
};
