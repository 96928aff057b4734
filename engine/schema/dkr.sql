-- The reservation database (DKR.MDB) and its empty template (DKRBASE.MDB).
--
-- Types: date-times are text YYYY-MM-DD HH:MM:SS (so they sort and compare as text);
-- flags are integers 0/1; money is an integer count of ten-thousandths; text compares
-- without regard to case, as the programs expect of every name they look up.
-- Counters are AUTOINCREMENT so that a number, once given, never returns.
-- The programs keep every reference themselves, so no foreign keys are declared.
-- Statements end with ";" at the end of a line; a trigger body stays on one line.

PRAGMA user_version = 2;

-- Reservations and what hangs on them

CREATE TABLE Reservation (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Asset INTEGER DEFAULT 0,
    Start TEXT,
    "End" TEXT,
    Name TEXT COLLATE NOCASE,
    Organization TEXT COLLATE NOCASE,
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    EventType TEXT COLLATE NOCASE,
    Area TEXT COLLATE NOCASE,
    Code1 TEXT COLLATE NOCASE,
    Code2 TEXT COLLATE NOCASE,
    Code3 TEXT COLLATE NOCASE,
    Password TEXT COLLATE NOCASE,
    URL TEXT COLLATE NOCASE,
    Link INTEGER DEFAULT 0,
    Attendees INTEGER DEFAULT 0,
    Locked INTEGER NOT NULL DEFAULT 0,
    Private INTEGER NOT NULL DEFAULT 0,
    Permanent INTEGER NOT NULL DEFAULT 0,
    TextStart TEXT COLLATE NOCASE,
    TextEnd TEXT COLLATE NOCASE,
    BillHours INTEGER DEFAULT 0,
    BillDays INTEGER DEFAULT 0,
    SLockStart INTEGER NOT NULL DEFAULT 0,
    SLockEnd INTEGER NOT NULL DEFAULT 0,
    TLockStart INTEGER NOT NULL DEFAULT 0,
    TLockEnd INTEGER NOT NULL DEFAULT 0
);
-- The conflict test walks the rows of an asset from the start of the window on by end: most checks
-- look at today and later, while the history before them only grows. Start rides along
-- so that a row which does not overlap is passed over without reading the table.
CREATE INDEX ReservationAssetEnd ON Reservation (Asset, "End", Start);
-- The free-place searches probe each place by end within a bound that depends on how long a
-- reservation can be (see the saved query Available). Most reservations last a day or less
-- and are found through ReservationAssetEnd; the few longer ones are kept apart here, so
-- that a search never walks a place's bookings far ahead. A Start that is not a date counts
-- as long, so every row lies in one of the three groups.
CREATE INDEX ReservationAssetDays ON Reservation (Asset, "End", Start)
    WHERE "End" > IFNULL(datetime(Start, '+1 day'), '') AND "End" <= datetime(Start, '+31 days');
CREATE INDEX ReservationAssetLong ON Reservation (Asset, "End", Start)
    WHERE "End" > IFNULL(datetime(Start, '+31 days'), '');
CREATE INDEX ReservationAssetStart ON Reservation (Asset, Start);
-- The task board lists a day's reservations by start or by end: these two hold every column
-- it shows, so that a day's thousand tasks are read from a few neighbouring pages of the
-- index instead of a page of the table each, wherever in the history each row was written,
-- and come in the order the board lists them (by time, then ID). Every flag the board shows
-- is in both, so marking a task done rewrites an entry of each as well as the row.
CREATE INDEX ReservationEnd ON Reservation ("End", ID, Start, Asset, Name, LastName, FirstName, Organization, EventType,
    Attendees, Permanent, SLockStart, SLockEnd, TLockStart, TLockEnd);
CREATE INDEX ReservationStart ON Reservation (Start, ID, Asset, Name, LastName, FirstName, Organization, EventType,
    Attendees, "End", Permanent, SLockStart, SLockEnd, TLockStart, TLockEnd);
CREATE INDEX ReservationLink ON Reservation (Link);
CREATE INDEX ReservationPerson ON Reservation (LastName, FirstName);
CREATE INDEX ReservationEventType ON Reservation (EventType);
CREATE INDEX ReservationOrganization ON Reservation (Organization);

CREATE TABLE "Note" (
    "Key" INTEGER PRIMARY KEY AUTOINCREMENT,
    Reservation INTEGER DEFAULT 0,
    Name TEXT COLLATE NOCASE,
    NoteCategory TEXT COLLATE NOCASE,
    "Note" TEXT COLLATE NOCASE,
    Cost INTEGER DEFAULT 0,
    Confirm INTEGER NOT NULL DEFAULT 0,
    Completed INTEGER NOT NULL DEFAULT 0,
    CompletedTime TEXT,
    CompletedBy TEXT COLLATE NOCASE
);
CREATE INDEX NoteReservation ON "Note" (Reservation, Name, NoteCategory);
CREATE INDEX NoteCategoryName ON "Note" (NoteCategory);

CREATE TABLE NoteCategory (
    Name TEXT COLLATE NOCASE PRIMARY KEY
);

CREATE TABLE Attendees (
    AttendeeID INTEGER PRIMARY KEY AUTOINCREMENT,
    ReservationID INTEGER DEFAULT 0,
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    "e-mail" TEXT COLLATE NOCASE
);
CREATE INDEX AttendeesReservation ON Attendees (ReservationID, LastName, FirstName);

CREATE TABLE ExWaitList (
    RequestID INTEGER PRIMARY KEY AUTOINCREMENT,
    AssetID INTEGER DEFAULT 0,
    Start TEXT,
    "End" TEXT,
    Name TEXT COLLATE NOCASE,
    Organization TEXT COLLATE NOCASE,
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    EventType TEXT COLLATE NOCASE,
    SearchProfile TEXT COLLATE NOCASE,
    Code1 TEXT COLLATE NOCASE,
    Code2 TEXT COLLATE NOCASE,
    Code3 TEXT COLLATE NOCASE,
    Attendees INTEGER DEFAULT 0,
    Priority INTEGER DEFAULT 0,
    MoveID INTEGER DEFAULT 0
);
CREATE INDEX ExWaitListPerson ON ExWaitList (LastName, FirstName);
CREATE INDEX ExWaitListEnd ON ExWaitList ("End");
CREATE INDEX ExWaitListAsset ON ExWaitList (AssetID, Start);

CREATE TABLE SearchProfile (
    SearchProfile TEXT COLLATE NOCASE,
    Priority INTEGER DEFAULT 0,
    AssetID INTEGER DEFAULT 0,
    EventType TEXT COLLATE NOCASE,
    Area TEXT COLLATE NOCASE
);
CREATE INDEX SearchProfileName ON SearchProfile (SearchProfile, Priority);
CREATE INDEX SearchProfileArea ON SearchProfile (Area);
CREATE INDEX SearchProfileEventType ON SearchProfile (EventType);

CREATE TABLE MemorizedRepeat (
    ReservationID INTEGER DEFAULT 0,
    Pattern TEXT COLLATE NOCASE,
    RepeatEvery INTEGER DEFAULT 0,
    RepeatUntil TEXT
);
CREATE INDEX MemorizedRepeatReservation ON MemorizedRepeat (ReservationID);

CREATE TABLE PCode (
    ReservationID INTEGER DEFAULT 0,
    Code TEXT COLLATE NOCASE,
    Description TEXT COLLATE NOCASE
);
CREATE INDEX PCodeReservation ON PCode (ReservationID);

-- Persons, locations and the reference tables

CREATE TABLE Person (
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    SecretaryLast TEXT COLLATE NOCASE,
    SecretaryFirst TEXT COLLATE NOCASE,
    Phone TEXT COLLATE NOCASE,
    "Extension" TEXT COLLATE NOCASE,
    Extension2 TEXT COLLATE NOCASE,
    Len TEXT COLLATE NOCASE,
    "Key" TEXT COLLATE NOCASE,
    Organization TEXT COLLATE NOCASE,
    EventType TEXT COLLATE NOCASE,
    Code1 TEXT COLLATE NOCASE,
    Code2 TEXT COLLATE NOCASE,
    Code3 TEXT COLLATE NOCASE,
    Asset INTEGER DEFAULT 0,
    SearchProfile TEXT COLLATE NOCASE,
    Storage TEXT COLLATE NOCASE,
    StorageLvl INTEGER DEFAULT 0,
    StorageX INTEGER DEFAULT 0,
    StorageY INTEGER DEFAULT 0,
    Area TEXT COLLATE NOCASE,
    Area2 TEXT COLLATE NOCASE,
    Area3 TEXT COLLATE NOCASE,
    Address1 TEXT COLLATE NOCASE,
    Address2 TEXT COLLATE NOCASE,
    Address3 TEXT COLLATE NOCASE,
    "e-Mail" TEXT COLLATE NOCASE,
    ID INTEGER,
    SiteID TEXT COLLATE NOCASE,
    PRIMARY KEY (LastName, FirstName)
);
CREATE INDEX PersonID ON Person (ID);
CREATE INDEX PersonOrganization ON Person (Organization);
CREATE INDEX PersonAsset ON Person (Asset);

CREATE TABLE Phones (
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    Type TEXT COLLATE NOCASE,
    Number TEXT COLLATE NOCASE
);
CREATE INDEX PhonesPerson ON Phones (LastName, FirstName, Type);

CREATE TABLE ProfileNote (
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    NoteCategory TEXT COLLATE NOCASE,
    "Note" TEXT COLLATE NOCASE,
    Cost INTEGER DEFAULT 0
);
CREATE INDEX ProfileNotePerson ON ProfileNote (LastName, FirstName);

CREATE TABLE Asset (
    AssetID INTEGER PRIMARY KEY,
    Name TEXT COLLATE NOCASE,
    Description TEXT COLLATE NOCASE,
    MaxOccupancy INTEGER DEFAULT 0,
    Location INTEGER NOT NULL DEFAULT 0,
    Jack TEXT COLLATE NOCASE,
    Port TEXT COLLATE NOCASE,
    DefaultExtension TEXT COLLATE NOCASE,
    DefaultExtension2 TEXT COLLATE NOCASE,
    StationType TEXT COLLATE NOCASE,
    PbxGateway TEXT COLLATE NOCASE,
    CostBase INTEGER DEFAULT 0,
    CostHour INTEGER DEFAULT 0,
    CostDay INTEGER DEFAULT 0,
    CostUnit INTEGER DEFAULT 0,
    LocationLvl INTEGER DEFAULT 0,
    LocationX INTEGER DEFAULT 0,
    LocationY INTEGER DEFAULT 0,
    LimitArea INTEGER NOT NULL DEFAULT 0,
    LimitEventType INTEGER NOT NULL DEFAULT 0,
    LimitOrganization INTEGER NOT NULL DEFAULT 0,
    LimitPerson INTEGER NOT NULL DEFAULT 0,
    LimitHours INTEGER NOT NULL DEFAULT 0,
    SundayOpen INTEGER DEFAULT 0,
    SundayClose INTEGER DEFAULT 0,
    MondayOpen INTEGER DEFAULT 0,
    MondayClose INTEGER DEFAULT 0,
    TuesdayOpen INTEGER DEFAULT 0,
    TuesdayClose INTEGER DEFAULT 0,
    WednesdayOpen INTEGER DEFAULT 0,
    WednesdayClose INTEGER DEFAULT 0,
    ThursdayOpen INTEGER DEFAULT 0,
    ThursdayClose INTEGER DEFAULT 0,
    FridayOpen INTEGER DEFAULT 0,
    FridayClose INTEGER DEFAULT 0,
    SaturdayOpen INTEGER DEFAULT 0,
    SaturdayClose INTEGER DEFAULT 0,
    sSundayOpen INTEGER DEFAULT 0,
    sSundayClose INTEGER DEFAULT 0,
    sMondayOpen INTEGER DEFAULT 0,
    sMondayClose INTEGER DEFAULT 0,
    sTuesdayOpen INTEGER DEFAULT 0,
    sTuesdayClose INTEGER DEFAULT 0,
    sWednesdayOpen INTEGER DEFAULT 0,
    sWednesdayClose INTEGER DEFAULT 0,
    sThursdayOpen INTEGER DEFAULT 0,
    sThursdayClose INTEGER DEFAULT 0,
    sFridayOpen INTEGER DEFAULT 0,
    sFridayClose INTEGER DEFAULT 0,
    sSaturdayOpen INTEGER DEFAULT 0,
    sSaturdayClose INTEGER DEFAULT 0,
    LimitSeasonal INTEGER NOT NULL DEFAULT 0,
    SeasonStart INTEGER DEFAULT 0,
    SeasonEnd INTEGER DEFAULT 0,
    SortOrder INTEGER,
    SwitchFieldA TEXT COLLATE NOCASE,
    SwitchFieldB TEXT COLLATE NOCASE,
    SwitchFieldC TEXT COLLATE NOCASE,
    SwitchFieldD TEXT COLLATE NOCASE,
    SwitchFieldE TEXT COLLATE NOCASE,
    SwitchFieldF TEXT COLLATE NOCASE
);
-- Not unique: the programs test for a duplicate name themselves before they store one.
CREATE INDEX AssetName ON Asset (Name);
CREATE INDEX AssetExtension ON Asset (DefaultExtension);
CREATE INDEX AssetSortOrder ON Asset (SortOrder);

CREATE TABLE Area (
    Name TEXT COLLATE NOCASE PRIMARY KEY
);

CREATE TABLE EventType (
    Name TEXT COLLATE NOCASE PRIMARY KEY
);

CREATE TABLE Organization (
    Name TEXT COLLATE NOCASE PRIMARY KEY,
    Billable TEXT COLLATE NOCASE,
    BillingCode TEXT COLLATE NOCASE,
    Code1 TEXT COLLATE NOCASE,
    Code2 TEXT COLLATE NOCASE,
    Code3 TEXT COLLATE NOCASE,
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    Phone TEXT COLLATE NOCASE,
    "Extension" TEXT COLLATE NOCASE,
    Address1 TEXT COLLATE NOCASE,
    Address2 TEXT COLLATE NOCASE,
    Address3 TEXT COLLATE NOCASE
);

CREATE TABLE Storage (
    StorageID TEXT COLLATE NOCASE PRIMARY KEY
);

-- Link tables: several rows of the same pair do no harm, so the pairs are not unique.

CREATE TABLE "Asset/Area" (
    AssetID INTEGER DEFAULT 0,
    AreaName TEXT COLLATE NOCASE
);
CREATE INDEX AssetAreaByAsset ON "Asset/Area" (AssetID, AreaName);
CREATE INDEX AssetAreaByArea ON "Asset/Area" (AreaName, AssetID);

CREATE TABLE "Asset/Event" (
    AssetID INTEGER DEFAULT 0,
    EventType TEXT COLLATE NOCASE
);
CREATE INDEX AssetEventByAsset ON "Asset/Event" (AssetID, EventType);
CREATE INDEX AssetEventByEvent ON "Asset/Event" (EventType, AssetID);

CREATE TABLE "Asset/Organization" (
    AssetID INTEGER DEFAULT 0,
    Orgainzation TEXT COLLATE NOCASE
);
CREATE INDEX AssetOrganizationByAsset ON "Asset/Organization" (AssetID, Orgainzation);
CREATE INDEX AssetOrganizationByOrganization ON "Asset/Organization" (Orgainzation, AssetID);

CREATE TABLE "Asset/Person" (
    AssetID INTEGER DEFAULT 0,
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE
);
CREATE INDEX AssetPersonByAsset ON "Asset/Person" (AssetID, LastName, FirstName);
CREATE INDEX AssetPersonByPerson ON "Asset/Person" (LastName, FirstName, AssetID);

CREATE TABLE "Asset/StandardNote" (
    AssetID INTEGER DEFAULT 0,
    StandardNote TEXT COLLATE NOCASE
);
CREATE INDEX AssetStandardNoteByAsset ON "Asset/StandardNote" (AssetID, StandardNote);
CREATE INDEX AssetStandardNoteByNote ON "Asset/StandardNote" (StandardNote, AssetID);

CREATE TABLE "EventType/StandardNote" (
    EventType TEXT COLLATE NOCASE,
    StandardNote TEXT COLLATE NOCASE
);
CREATE INDEX EventTypeStandardNoteByEvent ON "EventType/StandardNote" (EventType, StandardNote);
CREATE INDEX EventTypeStandardNoteByNote ON "EventType/StandardNote" (StandardNote, EventType);

CREATE TABLE AssetLink (
    AssetID INTEGER DEFAULT 0,
    LinkID INTEGER DEFAULT 0
);
CREATE INDEX AssetLinkByAsset ON AssetLink (AssetID, LinkID);
CREATE INDEX AssetLinkByLink ON AssetLink (LinkID, AssetID);

CREATE TABLE AutoNotes (
    AssetID INTEGER DEFAULT 0,
    EventType TEXT COLLATE NOCASE,
    StandardNote TEXT COLLATE NOCASE
);
CREATE INDEX AutoNotesByAsset ON AutoNotes (AssetID, EventType);
CREATE INDEX AutoNotesByEvent ON AutoNotes (EventType);
CREATE INDEX AutoNotesByNote ON AutoNotes (StandardNote);

-- Note templates and requests

CREATE TABLE StandardNotes (
    Name TEXT COLLATE NOCASE PRIMARY KEY,
    NoteCategory TEXT COLLATE NOCASE,
    "Note" TEXT COLLATE NOCASE,
    Cost INTEGER DEFAULT 0
);
CREATE INDEX StandardNotesCategory ON StandardNotes (NoteCategory);

CREATE TABLE RequestNote (
    RequestID INTEGER DEFAULT 0,
    Name TEXT COLLATE NOCASE,
    Cost INTEGER DEFAULT 0,
    "Note" TEXT COLLATE NOCASE,
    NoteCategory TEXT COLLATE NOCASE
);
CREATE INDEX RequestNoteRequest ON RequestNote (RequestID);

-- The attendees that a request brings along, copied with it like its notes.
CREATE TABLE RequestAttendees (
    RequestID INTEGER DEFAULT 0,
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    "e-mail" TEXT COLLATE NOCASE
);
CREATE INDEX RequestAttendeesRequest ON RequestAttendees (RequestID);

CREATE TABLE WorkOrder (
    "Key" INTEGER PRIMARY KEY AUTOINCREMENT,
    LastName TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    Requested TEXT,
    Organization TEXT COLLATE NOCASE,
    NoteCategory TEXT COLLATE NOCASE,
    Cost INTEGER DEFAULT 0,
    "Note" TEXT COLLATE NOCASE,
    Completed INTEGER NOT NULL DEFAULT 0,
    CompletedTime TEXT
);
CREATE INDEX WorkOrderRequested ON WorkOrder (Requested);
CREATE INDEX WorkOrderPerson ON WorkOrder (LastName, FirstName);

-- Report settings

CREATE TABLE PrintAttributes (
    Caption TEXT COLLATE NOCASE PRIMARY KEY,
    PrintAttributes INTEGER DEFAULT 0
);

CREATE TABLE GraphProperties (
    GraphName TEXT COLLATE NOCASE,
    TextValue TEXT COLLATE NOCASE,
    Attribute TEXT COLLATE NOCASE,
    BooleanValue INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX GraphPropertiesList ON GraphProperties (GraphName, TextValue);

-- Telephone switch data

CREATE TABLE PbxGateway (
    InterfaceID TEXT COLLATE NOCASE PRIMARY KEY,
    InterfaceDirectory TEXT COLLATE NOCASE,
    InterfaceType TEXT COLLATE NOCASE,
    BuildingArea TEXT COLLATE NOCASE,
    UserNumber TEXT COLLATE NOCASE,
    InClass TEXT COLLATE NOCASE,
    OutClass TEXT COLLATE NOCASE,
    SiteID TEXT COLLATE NOCASE
);

CREATE TABLE TNPool (
    TN TEXT COLLATE NOCASE,
    Reservation INTEGER DEFAULT 0,
    SiteID TEXT COLLATE NOCASE
);
CREATE INDEX TNPoolReservation ON TNPool (Reservation);
CREATE INDEX TNPoolSite ON TNPool (SiteID, TN);

-- Tables that only the database update carries over

CREATE TABLE Resource (
    ResourceID INTEGER PRIMARY KEY,
    Name TEXT COLLATE NOCASE,
    Description TEXT COLLATE NOCASE,
    Unit TEXT COLLATE NOCASE,
    Cost INTEGER DEFAULT 0
);

CREATE TABLE ResourceChart (
    ResourceID INTEGER DEFAULT 0,
    ChartDate TEXT,
    Quantity INTEGER DEFAULT 0
);

CREATE TABLE ResourceSupply (
    ResourceID INTEGER DEFAULT 0,
    Received TEXT,
    Quantity INTEGER DEFAULT 0,
    Cost INTEGER DEFAULT 0
);

CREATE TABLE ResourceUse (
    ResourceID INTEGER DEFAULT 0,
    Used TEXT,
    Quantity INTEGER DEFAULT 0,
    Cost INTEGER DEFAULT 0
);

-- Views of the link tables. AssetArea can be written through: the area rename stores a
-- new AreaName through it. Each trigger changes the link rows equal to the old row of the view
-- (compared exactly, so a row that differs only in letter case is a row of its own).

CREATE VIEW AssetArea AS SELECT AssetID, AreaName FROM "Asset/Area";
CREATE VIEW AssetEvent AS SELECT AssetID, EventType FROM "Asset/Event";
CREATE VIEW AssetOrganization AS SELECT AssetID, Orgainzation FROM "Asset/Organization";
CREATE VIEW AssetPerson AS SELECT AssetID, LastName, FirstName FROM "Asset/Person";

-- The standard notes offered for a location and for a space (event) type, with what the
-- note picker lists of each; callers filter by AssetID or EventType.
CREATE VIEW AssetStdNoteSelect AS
SELECT L.AssetID AS AssetID, S.Name AS Name, S.NoteCategory AS NoteCategory, S."Note" AS "Note", S.Cost AS Cost
FROM "Asset/StandardNote" AS L
JOIN StandardNotes AS S ON S.Name = L.StandardNote;
CREATE VIEW EventStdNoteSelect AS
SELECT L.EventType AS EventType, S.Name AS Name, S.NoteCategory AS NoteCategory, S."Note" AS "Note", S.Cost AS Cost
FROM "EventType/StandardNote" AS L
JOIN StandardNotes AS S ON S.Name = L.StandardNote;

-- The report views: a reservation with its location, person and organization; a note with
-- its reservation; a name badge for the reservation's person and for each attendee. Callers
-- filter on the reservation's columns (Start, End, Asset), which the indexes serve through
-- the view. The dotted names are the columns' names as the reports know them.
CREATE VIEW ReservationReport AS
SELECT R.ID AS ID, R.Start AS Start, R."End" AS "End", R.Asset AS Asset, R.Link AS Link,
       R.EventType AS EventType, R.Private AS Private, R.Permanent AS Permanent,
       A.Name AS "Asset.Name", A.Name AS "P1.Asset.Name", R.Name AS "Reservation.Name",
       R.LastName AS LastName, R.FirstName AS FirstName, R.Organization AS Organization,
       R.Attendees AS Attendees, P.Address1 AS Address1, P.Address2 AS Address2,
       P.Address3 AS Address3, P.Phone AS Phone, P."Extension" AS "Extension",
       R.Code1 AS Code1, R.Code2 AS Code2, R.Code3 AS Code3,
       -- Exact in whole numbers: where a step leaves their range SQLite goes on in floating
       -- point, and the reports show such a cost as beyond the range.
       A.CostBase + A.CostHour * R.BillHours + A.CostDay * R.BillDays AS FullCost
FROM Reservation AS R
LEFT JOIN Asset AS A ON A.AssetID = R.Asset
LEFT JOIN Person AS P ON P.LastName = R.LastName AND P.FirstName = R.FirstName;

CREATE VIEW NoteReport AS
SELECT N."Key" AS "Key", N.Reservation AS Reservation, N.NoteCategory AS NoteCategory,
       N.Name AS "P1.Note.Name", N."Note" AS "Note", N.Cost AS Cost,
       R.Start AS Start, R."End" AS "End", R.Asset AS Asset, A.Name AS "Asset.Name",
       R.EventType AS EventType, R.Private AS Private, R.Attendees AS Attendees,
       R.LastName AS LastName, R.FirstName AS FirstName, R.Organization AS Organization,
       R.Link AS Link, R.Name AS "Reservation.Name"
FROM "Note" AS N
JOIN Reservation AS R ON R.ID = N.Reservation
LEFT JOIN Asset AS A ON A.AssetID = R.Asset;

CREATE VIEW NameBadges AS
SELECT R.ID AS ID, R.Start AS Start, R."End" AS "End", R.Asset AS Asset, R.EventType AS EventType,
       R.Private AS Private, R.Link AS Link, R.Name AS Name, R.FirstName AS FirstName, R.LastName AS LastName
FROM Reservation AS R
WHERE R.LastName IS NOT NULL AND R.LastName <> ''
UNION ALL
SELECT R.ID, R.Start, R."End", R.Asset, R.EventType, R.Private, R.Link, R.Name, T.FirstName, T.LastName
FROM Attendees AS T
JOIN Reservation AS R ON R.ID = T.ReservationID;

CREATE TRIGGER AssetAreaUpdate INSTEAD OF UPDATE ON AssetArea BEGIN UPDATE "Asset/Area" SET AssetID = NEW.AssetID, AreaName = NEW.AreaName WHERE AssetID IS OLD.AssetID AND AreaName IS OLD.AreaName COLLATE BINARY; END;
CREATE TRIGGER AssetAreaInsert INSTEAD OF INSERT ON AssetArea BEGIN INSERT INTO "Asset/Area" (AssetID, AreaName) VALUES (NEW.AssetID, NEW.AreaName); END;
CREATE TRIGGER AssetAreaDelete INSTEAD OF DELETE ON AssetArea BEGIN DELETE FROM "Asset/Area" WHERE AssetID IS OLD.AssetID AND AreaName IS OLD.AreaName COLLATE BINARY; END;

-- Saved queries: the programs fetch them by name and bind their :parameters by name.

CREATE TABLE SavedQueries (
    Name TEXT PRIMARY KEY COLLATE NOCASE,
    SQL TEXT NOT NULL
);

-- The rows of NAsset that overlap the window (both ends included; callers pass the wanted
-- period shrunk by a minute at each end), all event types. Left out: NCurrent itself, and
-- the occupant rows that share a place with it: an occupant row (Link > 0, Name beginning
-- "Attend", letter case counting) lies on its reservation's asset and period, so it does
-- not conflict with that reservation nor with the reservation's other occupants. Every
-- other row conflicts, linked to NCurrent or not. -1 (or 0) leaves nothing out.
-- The subquery gives NCurrent's reservation when NCurrent is an occupant row, else 0; it
-- does not depend on R, so SQLite runs it once. The "+" keeps each walk on the end.
-- Like the free-place searches below, the asset is looked at in three groups by length,
-- each by end within a bound, so that the check never walks the bookings far ahead: a row
-- of a day or less, one of up to 31 days, a longer one. Each row lies in exactly one group
-- (a Start that is not a date counts as long), so no row comes twice.
-- The whole row, named column by column: a statement without "*" stays prepared between
-- runs, and this one runs several times for every reservation stored.
INSERT INTO SavedQueries (Name, SQL) VALUES ('CheckConflict',
'SELECT R.ID, R.Asset, R.Start, R."End", R.Name, R.Organization, R.LastName, R.FirstName,
       R.EventType, R.Area, R.Code1, R.Code2, R.Code3, R.Password, R.URL, R.Link, R.Attendees,
       R.Locked, R.Private, R.Permanent, R.TextStart, R.TextEnd, R.BillHours, R.BillDays,
       R.SLockStart, R.SLockEnd, R.TLockStart, R.TLockEnd
FROM Reservation AS R
WHERE R.Asset = :NAsset AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND +R.Start <= :REnd
  AND R."End" <= IFNULL(datetime(R.Start, ''+1 day''), '''')
  AND R.ID <> :NCurrent
  AND R.ID <> IFNULL((SELECT O.Link FROM Reservation AS O
                      WHERE O.ID = :NCurrent AND IFNULL(O.Name, '''') GLOB ''Attend*''), 0)
  AND NOT (IFNULL(R.Link, 0) > 0 AND IFNULL(R.Name, '''') GLOB ''Attend*''
           AND R.Link IN (:NCurrent, IFNULL((SELECT O.Link FROM Reservation AS O
                                             WHERE O.ID = :NCurrent AND IFNULL(O.Name, '''') GLOB ''Attend*''), 0)))
UNION ALL
SELECT R.ID, R.Asset, R.Start, R."End", R.Name, R.Organization, R.LastName, R.FirstName,
       R.EventType, R.Area, R.Code1, R.Code2, R.Code3, R.Password, R.URL, R.Link, R.Attendees,
       R.Locked, R.Private, R.Permanent, R.TextStart, R.TextEnd, R.BillHours, R.BillDays,
       R.SLockStart, R.SLockEnd, R.TLockStart, R.TLockEnd
FROM Reservation AS R
WHERE R.Asset = :NAsset AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND +R.Start <= :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days'')
  AND R.ID <> :NCurrent
  AND R.ID <> IFNULL((SELECT O.Link FROM Reservation AS O
                      WHERE O.ID = :NCurrent AND IFNULL(O.Name, '''') GLOB ''Attend*''), 0)
  AND NOT (IFNULL(R.Link, 0) > 0 AND IFNULL(R.Name, '''') GLOB ''Attend*''
           AND R.Link IN (:NCurrent, IFNULL((SELECT O.Link FROM Reservation AS O
                                             WHERE O.ID = :NCurrent AND IFNULL(O.Name, '''') GLOB ''Attend*''), 0)))
UNION ALL
SELECT R.ID, R.Asset, R.Start, R."End", R.Name, R.Organization, R.LastName, R.FirstName,
       R.EventType, R.Area, R.Code1, R.Code2, R.Code3, R.Password, R.URL, R.Link, R.Attendees,
       R.Locked, R.Private, R.Permanent, R.TextStart, R.TextEnd, R.BillHours, R.BillDays,
       R.SLockStart, R.SLockEnd, R.TLockStart, R.TLockEnd
FROM Reservation AS R
WHERE R.Asset = :NAsset AND R."End" >= :RStart AND +R.Start <= :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), '''')
  AND R.ID <> :NCurrent
  AND R.ID <> IFNULL((SELECT O.Link FROM Reservation AS O
                      WHERE O.ID = :NCurrent AND IFNULL(O.Name, '''') GLOB ''Attend*''), 0)
  AND NOT (IFNULL(R.Link, 0) > 0 AND IFNULL(R.Name, '''') GLOB ''Attend*''
           AND R.Link IN (:NCurrent, IFNULL((SELECT O.Link FROM Reservation AS O
                                             WHERE O.ID = :NCurrent AND IFNULL(O.Name, '''') GLOB ''Attend*''), 0)))
ORDER BY 3, 1');

-- The free-place searches: the assets that no reservation overlaps in the window (both ends
-- included, as in CheckConflict), each asset probed on its own. A probe must not walk
-- every reservation of the asset that ends after the window, as people book ahead without
-- limit; so it looks in three groups, each by end within a bound:
--  - a reservation of a day or less that overlaps ends at the latest a day after the window;
--  - one of up to 31 days (ReservationAssetDays) at the latest 31 days after it;
--  - longer ones (ReservationAssetLong, a few a place) are walked from the window on.
-- A row of the first kind lies in ReservationAssetEnd with all the others, so the first
-- probe finds any overlapping row that ends within a day after the window, whatever its
-- length; nothing overlapping escapes all three.
-- An area or space type is named as a list of assets ("IN"), so that the places of the
-- area or type are the ones looked at, not every asset of the site.

-- Free places of an area and event type that hold Attend people (0 = no limit).
INSERT INTO SavedQueries (Name, SQL) VALUES ('Available',
'SELECT A.AssetID FROM Asset AS A
WHERE A.Location <> 0
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND A.AssetID IN (SELECT AA.AssetID FROM "Asset/Area" AS AA WHERE AA.AreaName = :Aname)
  AND A.AssetID IN (SELECT AE.AssetID FROM "Asset/Event" AS AE WHERE AE.EventType = :Etype)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND R.Start <= :REnd)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days''))
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), ''''))
ORDER BY A.AssetID');

-- Free equipment of an area and event type.
INSERT INTO SavedQueries (Name, SQL) VALUES ('EquipAvailable',
'SELECT A.AssetID FROM Asset AS A
WHERE A.Location = 0
  AND A.AssetID IN (SELECT AA.AssetID FROM "Asset/Area" AS AA WHERE AA.AreaName = :Aname)
  AND A.AssetID IN (SELECT AE.AssetID FROM "Asset/Event" AS AE WHERE AE.EventType = :Etype)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND R.Start <= :REnd)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days''))
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), ''''))
ORDER BY A.AssetID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('AllAvailable',
'SELECT A.AssetID FROM Asset AS A
WHERE A.Location <> 0
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND R.Start <= :REnd)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days''))
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), ''''))
ORDER BY A.AssetID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('AreaAllAvailable',
'SELECT A.AssetID FROM Asset AS A
WHERE A.Location <> 0
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND A.AssetID IN (SELECT AA.AssetID FROM "Asset/Area" AS AA WHERE AA.AreaName = :Aname)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND R.Start <= :REnd)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days''))
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), ''''))
ORDER BY A.AssetID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('EventAllAvailable',
'SELECT A.AssetID FROM Asset AS A
WHERE A.Location <> 0
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND A.AssetID IN (SELECT AE.AssetID FROM "Asset/Event" AS AE WHERE AE.EventType = :Etype)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND R.Start <= :REnd)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days''))
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), ''''))
ORDER BY A.AssetID');

-- The kiosk's free rooms of one floor level for a space type that hold Attend people, with
-- the point of each room on the level's picture. Probed as the searches above; callers pass
-- the wanted period shrunk by a minute at each end.
INSERT INTO SavedQueries (Name, SQL) VALUES ('LevelAvailable',
'SELECT A.AssetID, A.LocationX, A.LocationY FROM Asset AS A
WHERE A.Location <> 0 AND A.LocationLvl = :Level
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND A.AssetID IN (SELECT AE.AssetID FROM "Asset/Event" AS AE WHERE AE.EventType = :Etype)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND R.Start <= :REnd)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days''))
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID
                  AND R."End" >= :RStart AND R.Start <= :REnd
                  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), ''''))
ORDER BY A.AssetID');

-- The standard notes that AutoNotes names for the asset and event type of the reservation;
-- a note without text reads as empty text, one without cost as 0.
INSERT INTO SavedQueries (Name, SQL) VALUES ('SelectAutoNotes',
'SELECT S.Name AS StandardNote, S.NoteCategory AS NoteCategory,
       IFNULL(S."Note", '''') AS "Note", IFNULL(S.Cost, 0) AS Cost
FROM Reservation AS R
JOIN AutoNotes AS N ON N.AssetID = R.Asset AND N.EventType = R.EventType
JOIN StandardNotes AS S ON S.Name = N.StandardNote
WHERE R.ID = :nReservation
ORDER BY N.rowid');

INSERT INTO SavedQueries (Name, SQL) VALUES ('RemoveNamedNote',
'DELETE FROM "Note" WHERE Reservation = :nReservation AND Name = :strNoteName');

-- A copied reservation gets the notes of the original, but not their confirmation or
-- completion marks: the copy is a new event whose services are still to be done.
INSERT INTO SavedQueries (Name, SQL) VALUES ('CopyNotes',
'INSERT INTO "Note" (Reservation, Name, NoteCategory, "Note", Cost)
SELECT :nReservation, Name, NoteCategory, "Note", Cost FROM "Note"
WHERE Reservation = :nPrevRes ORDER BY "Key"');

INSERT INTO SavedQueries (Name, SQL) VALUES ('CopyAttendees',
'INSERT INTO Attendees (ReservationID, LastName, FirstName, "e-mail")
SELECT :nReservation, LastName, FirstName, "e-mail" FROM Attendees
WHERE ReservationID = :nPrevRes ORDER BY AttendeeID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('CopyRequestNotes',
'INSERT INTO "Note" (Reservation, Name, NoteCategory, "Note", Cost)
SELECT :nDestination, Name, NoteCategory, "Note", Cost FROM RequestNote
WHERE RequestID = :nSource ORDER BY rowid');

INSERT INTO SavedQueries (Name, SQL) VALUES ('CopyRequestAttendees',
'INSERT INTO Attendees (ReservationID, LastName, FirstName, "e-mail")
SELECT :nDestination, LastName, FirstName, "e-mail" FROM RequestAttendees
WHERE RequestID = :nSource ORDER BY rowid');

-- The service center's reports. Each reads the reservations of a window of days, bounded at
-- both ends by the indexes (a walk never runs through the whole history or the whole future).
-- :NamePattern is the location-name prefix of the program's command line as a LIKE pattern
-- (its wildcards escaped with "\", then "%"); "%" alone keeps every location. LIKE ignores
-- letter case, so the reports compare the prefix exactly themselves; the pattern only keeps
-- the rows of other locations from being read.

-- The daily reports: reservations starting (QReport3), ending (QReport4), or either
-- (QReport5, each once, the rows of a location together) in the window; a reservation that
-- runs through a day ends at the next midnight and belongs to that day.
INSERT INTO SavedQueries (Name, SQL) VALUES ('QReport3',
'SELECT R.ID AS ID, R.Name AS "Reservation.Name", R.Start AS Start, R."End" AS "End",
       R.EventType AS EventType, R.Organization AS Organization, R.LastName AS LastName,
       R.FirstName AS FirstName, R.Permanent AS Permanent, R.Attendees AS Attendees,
       R.SLockStart AS SLockStart, R.SLockEnd AS SLockEnd, R.TLockStart AS TLockStart, R.TLockEnd AS TLockEnd,
       A.AssetID AS AssetID, A.Name AS "Asset.Name", A.Location AS Location, A.Jack AS Jack, A.Port AS Port,
       A.StationType AS StationType, A.DefaultExtension AS DefaultExtension, A.PbxGateway AS PbxGateway,
       P.Storage AS Storage, P."Extension" AS "Extension"
FROM Reservation AS R
JOIN Asset AS A ON A.AssetID = R.Asset
LEFT JOIN Person AS P ON P.LastName = R.LastName AND P.FirstName = R.FirstName
WHERE R.Start >= :RStart AND R.Start < :REnd AND (:NamePattern = ''%'' OR A.Name LIKE :NamePattern ESCAPE ''\'')
ORDER BY R.Start, A.Name, R.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('QReport4',
'SELECT R.ID AS ID, R.Name AS "Reservation.Name", R.Start AS Start, R."End" AS "End",
       R.EventType AS EventType, R.Organization AS Organization, R.LastName AS LastName,
       R.FirstName AS FirstName, R.Permanent AS Permanent, R.Attendees AS Attendees,
       R.SLockStart AS SLockStart, R.SLockEnd AS SLockEnd, R.TLockStart AS TLockStart, R.TLockEnd AS TLockEnd,
       A.AssetID AS AssetID, A.Name AS "Asset.Name", A.Location AS Location, A.Jack AS Jack, A.Port AS Port,
       A.StationType AS StationType, A.DefaultExtension AS DefaultExtension, A.PbxGateway AS PbxGateway,
       P.Storage AS Storage, P."Extension" AS "Extension"
FROM Reservation AS R
JOIN Asset AS A ON A.AssetID = R.Asset
LEFT JOIN Person AS P ON P.LastName = R.LastName AND P.FirstName = R.FirstName
WHERE R."End" > :RStart AND R."End" <= :REnd AND (:NamePattern = ''%'' OR A.Name LIKE :NamePattern ESCAPE ''\'')
ORDER BY R."End", A.Name, R.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('QReport5',
'SELECT R.ID AS ID, R.Name AS "Reservation.Name", R.Start AS Start, R."End" AS "End",
       R.EventType AS EventType, R.Organization AS Organization, R.LastName AS LastName,
       R.FirstName AS FirstName, R.Permanent AS Permanent, R.Attendees AS Attendees,
       R.SLockStart AS SLockStart, R.SLockEnd AS SLockEnd, R.TLockStart AS TLockStart, R.TLockEnd AS TLockEnd,
       A.AssetID AS AssetID, A.Name AS "Asset.Name", A.Location AS Location, A.Jack AS Jack, A.Port AS Port,
       A.StationType AS StationType, A.DefaultExtension AS DefaultExtension, A.PbxGateway AS PbxGateway,
       P.Storage AS Storage, P."Extension" AS "Extension"
FROM Reservation AS R
JOIN Asset AS A ON A.AssetID = R.Asset
LEFT JOIN Person AS P ON P.LastName = R.LastName AND P.FirstName = R.FirstName
WHERE R.ID IN (SELECT S.ID FROM Reservation AS S WHERE S.Start >= :RStart AND S.Start < :REnd
               UNION SELECT E.ID FROM Reservation AS E WHERE E."End" > :RStart AND E."End" <= :REnd)
  AND (:NamePattern = ''%'' OR A.Name LIKE :NamePattern ESCAPE ''\'')
ORDER BY A.Name, A.AssetID, R.Start, R.ID');

-- The reservations that overlap the window (W), found asset by asset in three groups by
-- length as the free-place searches do, so that each walk is bounded.
-- QReport2, the occupant report: every asset with each reservation that overlaps the window,
-- or once with Null reservation columns when none does; by location name.
INSERT INTO SavedQueries (Name, SQL) VALUES ('QReport2',
'WITH W AS (
SELECT R.ID AS ID, R.Asset AS Asset, A.Name AS AssetName, R.Start AS Start, R."End" AS "End", R.Name AS Name,
       R.Permanent AS Permanent, R.EventType AS EventType, R.LastName AS LastName, R.FirstName AS FirstName,
       R.Organization AS Organization, R.SLockStart AS SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND +R.Start < :REnd
  AND R."End" <= IFNULL(datetime(R.Start, ''+1 day''), '''')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days'')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), ''''))
SELECT A.Name AS "Asset.Name", A.AssetID AS AssetID, A.Location AS Location, W.ID AS ID,
       W.Name AS "Reservation.Name", W.Start AS Start, W."End" AS "End", W.Permanent AS Permanent,
       W.EventType AS EventType, W.LastName AS LastName, W.FirstName AS FirstName,
       W.Organization AS Organization, W.SLockStart AS SLockStart
FROM Asset AS A LEFT JOIN W ON W.Asset = A.AssetID
WHERE (:NamePattern = ''%'' OR A.Name LIKE :NamePattern ESCAPE ''\'')
ORDER BY A.Name, A.AssetID, W.Start, W.ID');

-- RangePerson, the directory report: every person with each reservation in the name of the person
-- that overlaps the window (and lies in a location the prefix names), or once with Null
-- reservation columns; by name.
INSERT INTO SavedQueries (Name, SQL) VALUES ('RangePerson',
'WITH W AS (
SELECT R.ID AS ID, R.Asset AS Asset, A.Name AS AssetName, R.Start AS Start, R."End" AS "End", R.Name AS Name,
       R.Permanent AS Permanent, R.EventType AS EventType, R.LastName AS LastName, R.FirstName AS FirstName,
       R.Organization AS Organization, R.SLockStart AS SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND +R.Start < :REnd
  AND R."End" <= IFNULL(datetime(R.Start, ''+1 day''), '''')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days'')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), ''''))
SELECT P.LastName AS LastName, P.FirstName AS FirstName, P.Phone AS Phone, P."Extension" AS "Extension",
       P.Organization AS Organization, W.AssetName AS Name, W.Start AS Start, W."End" AS "End",
       W.Permanent AS Permanent, W.EventType AS EventType
FROM Person AS P
LEFT JOIN W ON W.LastName = P.LastName COLLATE NOCASE AND W.FirstName = P.FirstName COLLATE NOCASE
           AND (:NamePattern = ''%'' OR W.AssetName LIKE :NamePattern ESCAPE ''\'')
ORDER BY P.LastName, P.FirstName, W.Start, W.ID');

-- The usage reports: the state of each member on the day, Perm -2 unreserved, -1 reserved
-- permanently (any permanent reservation that overlaps), 0 reserved otherwise. A location is
-- counted under each of its areas, space types and organizations (an empty text where it has
-- none); blocks that a linked location puts on it count as reservations, as it is taken.
INSERT INTO SavedQueries (Name, SQL) VALUES ('A1',
'WITH W AS (
SELECT R.ID AS ID, R.Asset AS Asset, A.Name AS AssetName, R.Start AS Start, R."End" AS "End", R.Name AS Name,
       R.Permanent AS Permanent, R.EventType AS EventType, R.LastName AS LastName, R.FirstName AS FirstName,
       R.Organization AS Organization, R.SLockStart AS SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND +R.Start < :REnd
  AND R."End" <= IFNULL(datetime(R.Start, ''+1 day''), '''')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days'')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), '''')),
M AS (SELECT A.AssetID AS AssetID, A.Name AS Name,
             CASE WHEN NOT EXISTS (SELECT 1 FROM W WHERE W.Asset = A.AssetID) THEN -2
            WHEN EXISTS (SELECT 1 FROM W WHERE W.Asset = A.AssetID AND W.Permanent <> 0) THEN -1 ELSE 0 END AS Perm
      FROM Asset AS A WHERE A.Location <> 0 AND NOT IFNULL(A.Name, '''') GLOB ''Unused*'')
SELECT IFNULL(AA.AreaName, '''') AS AreaName, IFNULL(AE.EventType, '''') AS EventType,
       IFNULL(AO.Orgainzation, '''') AS Organization, M.Name AS Name, M.Perm AS Perm
FROM M
LEFT JOIN "Asset/Area" AS AA ON AA.AssetID = M.AssetID
LEFT JOIN "Asset/Event" AS AE ON AE.AssetID = M.AssetID
LEFT JOIN "Asset/Organization" AS AO ON AO.AssetID = M.AssetID
ORDER BY 1, 2, 3, 5, 4, M.AssetID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('P1',
'WITH W AS (
SELECT R.ID AS ID, R.Asset AS Asset, A.Name AS AssetName, R.Start AS Start, R."End" AS "End", R.Name AS Name,
       R.Permanent AS Permanent, R.EventType AS EventType, R.LastName AS LastName, R.FirstName AS FirstName,
       R.Organization AS Organization, R.SLockStart AS SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND +R.Start < :REnd
  AND R."End" <= IFNULL(datetime(R.Start, ''+1 day''), '''')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days'')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), '''')),
M AS (SELECT P.Area AS Area, P.Organization AS Organization, P.EventType AS EventType,
             P.FirstName AS FirstName, P.LastName AS LastName,
             CASE WHEN NOT EXISTS (SELECT 1 FROM W WHERE W.LastName = P.LastName COLLATE NOCASE AND W.FirstName = P.FirstName COLLATE NOCASE) THEN -2
            WHEN EXISTS (SELECT 1 FROM W WHERE W.LastName = P.LastName COLLATE NOCASE AND W.FirstName = P.FirstName COLLATE NOCASE AND W.Permanent <> 0) THEN -1 ELSE 0 END AS Perm
      FROM Person AS P)
SELECT IFNULL(M.Area, '''') AS Area, IFNULL(M.Organization, '''') AS Organization,
       IFNULL(M.EventType, '''') AS EventType, M.FirstName AS FirstName, M.LastName AS LastName, M.Perm AS Perm
FROM M
ORDER BY 1, 2, 3, 6, 5, 4');

INSERT INTO SavedQueries (Name, SQL) VALUES ('P2',
'WITH W AS (
SELECT R.ID AS ID, R.Asset AS Asset, A.Name AS AssetName, R.Start AS Start, R."End" AS "End", R.Name AS Name,
       R.Permanent AS Permanent, R.EventType AS EventType, R.LastName AS LastName, R.FirstName AS FirstName,
       R.Organization AS Organization, R.SLockStart AS SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND +R.Start < :REnd
  AND R."End" <= IFNULL(datetime(R.Start, ''+1 day''), '''')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days'')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), '''')),
M AS (SELECT P.Area2 AS Area2, P.Organization AS Organization, P.EventType AS EventType,
             P.FirstName AS FirstName, P.LastName AS LastName,
             CASE WHEN NOT EXISTS (SELECT 1 FROM W WHERE W.LastName = P.LastName COLLATE NOCASE AND W.FirstName = P.FirstName COLLATE NOCASE) THEN -2
            WHEN EXISTS (SELECT 1 FROM W WHERE W.LastName = P.LastName COLLATE NOCASE AND W.FirstName = P.FirstName COLLATE NOCASE AND W.Permanent <> 0) THEN -1 ELSE 0 END AS Perm
      FROM Person AS P)
SELECT IFNULL(M.Area2, '''') AS Area2, IFNULL(M.Organization, '''') AS Organization,
       IFNULL(M.EventType, '''') AS EventType, M.FirstName AS FirstName, M.LastName AS LastName, M.Perm AS Perm
FROM M
ORDER BY 1, 2, 3, 6, 5, 4');

INSERT INTO SavedQueries (Name, SQL) VALUES ('P3',
'WITH W AS (
SELECT R.ID AS ID, R.Asset AS Asset, A.Name AS AssetName, R.Start AS Start, R."End" AS "End", R.Name AS Name,
       R.Permanent AS Permanent, R.EventType AS EventType, R.LastName AS LastName, R.FirstName AS FirstName,
       R.Organization AS Organization, R.SLockStart AS SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+1 day'') AND +R.Start < :REnd
  AND R."End" <= IFNULL(datetime(R.Start, ''+1 day''), '''')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND R."End" <= datetime(:REnd, ''+31 days'') AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+1 day''), '''') AND R."End" <= datetime(R.Start, ''+31 days'')
UNION ALL
SELECT R.ID, R.Asset, A.Name, R.Start, R."End", R.Name, R.Permanent, R.EventType, R.LastName, R.FirstName,
       R.Organization, R.SLockStart
FROM Asset AS A CROSS JOIN Reservation AS R
WHERE R.Asset = A.AssetID AND R."End" > :RStart AND +R.Start < :REnd
  AND R."End" > IFNULL(datetime(R.Start, ''+31 days''), '''')),
M AS (SELECT P.Area3 AS Area3, P.Organization AS Organization, P.EventType AS EventType,
             P.FirstName AS FirstName, P.LastName AS LastName,
             CASE WHEN NOT EXISTS (SELECT 1 FROM W WHERE W.LastName = P.LastName COLLATE NOCASE AND W.FirstName = P.FirstName COLLATE NOCASE) THEN -2
            WHEN EXISTS (SELECT 1 FROM W WHERE W.LastName = P.LastName COLLATE NOCASE AND W.FirstName = P.FirstName COLLATE NOCASE AND W.Permanent <> 0) THEN -1 ELSE 0 END AS Perm
      FROM Person AS P)
SELECT IFNULL(M.Area3, '''') AS Area3, IFNULL(M.Organization, '''') AS Organization,
       IFNULL(M.EventType, '''') AS EventType, M.FirstName AS FirstName, M.LastName AS LastName, M.Perm AS Perm
FROM M
ORDER BY 1, 2, 3, 6, 5, 4');
