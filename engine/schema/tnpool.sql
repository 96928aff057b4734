-- The pool of phantom terminal numbers (TNPool.MDB), one pool per site. A number is free
-- while its Reservation is 0, otherwise held by the reservation of that ID. pbxlink takes
-- a number at the check-in of a person without a global terminal number and frees it at
-- the check-out. SiteID is a text, as the sites are written in the settings and requests.

PRAGMA user_version = 1;

CREATE TABLE TNPool (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TN TEXT COLLATE NOCASE,
    DefaultExtension TEXT COLLATE NOCASE,
    SiteID TEXT COLLATE NOCASE,
    Reservation INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TNPoolSiteHolder ON TNPool (SiteID, Reservation);
