-- The action log (DKRLOG.MDB): one row per addition, change, move or deletion of a
-- reservation, with the values of the reservation after it. Date-times are text
-- YYYY-MM-DD HH:MM:SS, flags 0/1, text compared without regard to case.

PRAGMA user_version = 1;

CREATE TABLE Log (
    ChangeID INTEGER PRIMARY KEY AUTOINCREMENT,
    "Date" TEXT,
    "User" TEXT COLLATE NOCASE,
    Change TEXT COLLATE NOCASE,
    Comment TEXT COLLATE NOCASE,
    ID INTEGER DEFAULT 0,
    Start TEXT,
    "End" TEXT,
    Name TEXT COLLATE NOCASE,
    Asset INTEGER DEFAULT 0,
    EventType TEXT COLLATE NOCASE,
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    Organization TEXT COLLATE NOCASE,
    Area TEXT COLLATE NOCASE,
    Code1 TEXT COLLATE NOCASE,
    Link INTEGER DEFAULT 0,
    Attendees INTEGER DEFAULT 0,
    Permanent INTEGER NOT NULL DEFAULT 0
);
-- The log viewer shows the rows of one reservation.
CREATE INDEX LogReservation ON Log (ID, ChangeID);
