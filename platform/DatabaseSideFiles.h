#pragma once

#include <QString>

// The files SQLite keeps beside a database file: its write-ahead log ("-wal"), the log's
// shared memory ("-shm") and the rollback journal ("-journal").
//
// SQLite makes each with the mode the database file has at that moment. A program that opens
// the database while the file is read-only (for a while, say during a copy) so leaves side
// files nobody may write; once the file is writable again SQLite would still open them
// read-only and refuse every write ("attempt to write a readonly database"). The site's users
// share the files, so it does not matter which of them made them.
class DatabaseSideFiles
{
public:
    // Gives the side files of the database file at `path` what the file gives: its mode and its
    // group. Nothing is done while the file itself may not be written. A side file of this user
    // is mended in place. Another user's is replaced (shared memory, which SQLite rebuilds from
    // the log, and an empty log or journal are removed; a log or journal with content is copied
    // into a file of this user), which is sound only while no connection anywhere uses the
    // database: `mayReplace` says that none of this process does, and the database file's shared
    // lock range, taken for the moment, shows that no other process does either. What cannot be
    // mended is left as it is, and the write that needs it fails as before.
    static void mend(const QString &path, bool mayReplace);
};
