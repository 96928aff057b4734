-- The action log's entries of changes stored in DKR.MDB and not yet moved into table Log of
-- DKRLOG.MDB. An entry is written in its change's own transaction, so a change and its entry
-- are stored together or not at all (a kill, a rollback of an enclosing transaction), and
-- PendingID, given under the database's write lock, is the order the changes were stored in.
-- Whoever writes the log next moves the entries, in that order, and removes them here; Nonce
-- tells an entry already moved (LogMoved in DKRLOG.MDB) from one with the same number in a
-- database restored or replaced since. GivenUp marks an entry the user chose to go on without
-- (Ignore on the "Log Write" box): it is removed with the others but never written. The other
-- columns are those of table Log.
-- IF NOT EXISTS: the engine runs this on a database made before the table, too.
CREATE TABLE IF NOT EXISTS LogPending (
    PendingID INTEGER PRIMARY KEY AUTOINCREMENT,
    Nonce INTEGER NOT NULL,
    GivenUp INTEGER NOT NULL DEFAULT 0,
    "Date" TEXT,
    "User" TEXT,
    Change TEXT,
    Comment TEXT,
    ID INTEGER DEFAULT 0,
    Start TEXT,
    "End" TEXT,
    Name TEXT,
    Asset INTEGER DEFAULT 0,
    EventType TEXT,
    LastName TEXT,
    FirstName TEXT,
    Organization TEXT,
    Area TEXT,
    Code1 TEXT,
    Link INTEGER DEFAULT 0,
    Attendees INTEGER DEFAULT 0,
    Permanent INTEGER NOT NULL DEFAULT 0
);
