#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

struct stat;

// The files SQLite keeps beside a database file: its write-ahead log ("-wal"), the log's
// shared memory ("-shm") and the rollback journal ("-journal").
//
// A side file gives nobody more than the database file: SQLite makes each with the mode the
// database file has at that moment, and SqliteConnection gives a new one the file's group.
// A program that opens the database while the file is read-only (for a while, say during a
// copy) so leaves side files nobody may write; once the file is writable again SQLite would
// still open them read-only and refuse every write ("attempt to write a readonly database").
// The same comes of side files left by a reader's own SQLite program, or by an older build.
//
// What a log or journal holds is written into the database file by whoever opens it next,
// so only one whose owner may write the database file counts (trusted()): a member of the
// site who may only read the file could otherwise change it through a log they made.
class DatabaseSideFiles
{
public:
    // Mends the side files of the database file at `path` toward what the file gives now: its
    // mode and its group. Nothing is done while the file itself may not be written. A side file
    // of this user is mended in place, through a descriptor that only names it (O_PATH), whose
    // closing drops none of the POSIX locks that connections of this process hold on it.
    // Another user's that does not fit (a mode or group that gives anyone more or less than the
    // file gives them, or an owner who may not write the file) is replaced, which is sound only
    // while no connection anywhere uses the database: `mayReplace` says that none of this
    // process does (the database file is opened and closed for the look, which would drop their
    // locks), and the database file's shared lock range, taken for the moment, shows that no
    // other process does. Shared memory (which SQLite rebuilds from the log) and an empty log
    // or journal are removed; a log or journal with content whose owner may write the file is
    // copied into a new file of this user (made beside it and renamed over it); one whose owner
    // may not is set aside as "<name>.untrusted" (".2.untrusted", … where that is taken), kept
    // for whoever looks. What cannot be done (a folder with the sticky bit where the file is
    // not this user's, a file this user may not read) is told once on standard error, naming
    // the file and its owner, and left: SQLite then refuses it or opens it read-only, and the
    // write that needs it fails.
    static void mend(const QString &path, bool mayReplace);

    // The database file whose side file `nativePath` names (it ends in "-wal", "-shm" or
    // "-journal"); empty for any other name.
    static QByteArray databaseOf(const QByteArray &nativePath);
    // Gives the side file open at `fd` what the database file `db` describes gives: its group
    // and its mode, never more (where this user cannot give the group, the file's own group
    // gets nothing).
    static void giveAccessOf(int fd, const struct stat &db);
    // Whether a log or journal owned by `owner` may be written into the database file `db`
    // describes: its owner is root, this user, the file's owner or a user whom the file's
    // group and mode let write it. While the file gives nobody write (a read-only spell), a
    // user whom it lets read it counts: the spell takes only the write bits away, and a log
    // written before it holds what its writers committed.
    static bool trusted(uid_t owner, const struct stat &db);
    // Why the side file `nativePath` of `owner` is not opened: its owner may not write the
    // database file.
    static QString untrustedText(const QByteArray &nativePath, uid_t owner);
    // Sets aside the log or journal `nativePath` of `owner`, who may not write the database
    // file, as mend() does: true when it was moved (which is told).
    static bool setAsideUntrusted(const QByteArray &nativePath, uid_t owner);
    // Writes `line` on standard error, unless this process wrote it already.
    static void tellOnce(const QString &line);
};
