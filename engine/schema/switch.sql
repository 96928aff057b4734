-- The switch interface's saved queries (pbxlink), added to DKR.MDB after the main design.
--
-- SwitchEnd and SwitchStart return one row per reservation whose check-out or check-in
-- request is due at :Now (the program's clock, bound as "YYYY-MM-DD HH:MM:SS"), from the
-- view SwitchRequest. A row joins the reservation with its asset, the asset's gateway and
-- the reservation's person, and names the columns the request pass reads; the person's
-- remaining columns follow, so a setting can name the column of the forwarding password.
-- The columns named first win over the person's of the same name. A reservation that has
-- already ended needs only its check-out.
--
-- The reservations are reached from the assets with a gateway (CROSS JOIN keeps that
-- order): the reservations of assets without a telephone are never marked, so a walk of
-- every unmarked reservation would grow with the whole history of those assets.

CREATE VIEW SwitchRequest AS
SELECT R.ID, R.Name, R.LastName, R.FirstName,
  G.InterfaceDirectory, G.InterfaceID AS InterfaceName, G.BuildingArea, G.UserNumber, G.OutClass,
  A.PbxGateway, A.DefaultExtension, A.DefaultExtension2, A.Port, A.Jack, A.StationType,
  P."Extension", P.Len, P."Key", P.Area, P.Area2, P.Area3,
  P.SiteID AS "Person.SiteID", G.SiteID AS "PbxGateway.SiteID",
  R.Start AS ReservationStart, R."End" AS ReservationEnd,
  R.TLockStart AS ReservationTLockStart, R.TLockEnd AS ReservationTLockEnd,
  P.*
FROM PbxGateway AS G
  JOIN Asset AS A ON A.PbxGateway = G.InterfaceID
  CROSS JOIN Reservation AS R ON R.Asset = A.AssetID
  JOIN Person AS P ON P.LastName = R.LastName AND P.FirstName = R.FirstName;

INSERT INTO SavedQueries (Name, SQL) VALUES ('SwitchEnd',
'SELECT * FROM SwitchRequest
WHERE ReservationTLockEnd = 0 AND ReservationEnd <= :Now
ORDER BY ReservationEnd, ID');

-- Started and not ended: looked at in three groups by length, each by end within a bound,
-- so that a pass does not walk every booking still to come (see CheckConflict); each row
-- lies in exactly one group.
INSERT INTO SavedQueries (Name, SQL) VALUES ('SwitchStart',
'SELECT * FROM SwitchRequest
WHERE ReservationTLockStart = 0 AND ReservationStart <= :Now AND ReservationEnd > :Now
  AND ReservationEnd <= datetime(:Now, ''+1 day'') AND ReservationEnd <= IFNULL(datetime(ReservationStart, ''+1 day''), '''')
UNION ALL
SELECT * FROM SwitchRequest
WHERE ReservationTLockStart = 0 AND ReservationStart <= :Now AND ReservationEnd > :Now
  AND ReservationEnd <= datetime(:Now, ''+31 days'')
  AND ReservationEnd > IFNULL(datetime(ReservationStart, ''+1 day''), '''') AND ReservationEnd <= datetime(ReservationStart, ''+31 days'')
UNION ALL
SELECT * FROM SwitchRequest
WHERE ReservationTLockStart = 0 AND ReservationStart <= :Now AND ReservationEnd > :Now
  AND ReservationEnd > IFNULL(datetime(ReservationStart, ''+31 days''), '''')
ORDER BY ReservationStart, ID');

-- The guest extensions reserved with reservation :RID: its linked rows of event type
-- "Guest Extension", with the extension of the asset reserved.
INSERT INTO SavedQueries (Name, SQL) VALUES ('SwitchGuest',
'SELECT R.ID, A.DefaultExtension
FROM Reservation AS R
  JOIN Asset AS A ON A.AssetID = R.Asset
WHERE R.Link = :RID AND R.EventType = ''Guest Extension''
ORDER BY R.ID');

-- The phone numbers of one type of a person ("Global TN", "Global DN", "Global Forward").
INSERT INTO SavedQueries (Name, SQL) VALUES ('PersonPhoneType',
'SELECT LastName, FirstName, Type, Number
FROM Phones
WHERE LastName = :LName AND FirstName = :FName AND Type = :PType
ORDER BY rowid');

-- The passes look only at reservations whose telephone is not yet done; these indexes
-- hold just those rows, per asset, so that each asset with a gateway is probed for its own:
-- its ended ones for the check-out, and for the check-in the ones that have not ended yet
-- (those still to come, however long the history), Start in the index to test them there.
CREATE INDEX IF NOT EXISTS ReservationSwitchEndByAsset ON Reservation (Asset, "End") WHERE TLockEnd = 0;
CREATE INDEX IF NOT EXISTS ReservationSwitchStartByAsset ON Reservation (Asset, "End", Start) WHERE TLockStart = 0;
-- Of those, the ones of more than 31 days, walked from now on without a bound (few an asset).
CREATE INDEX IF NOT EXISTS ReservationSwitchStartLong ON Reservation (Asset, "End", Start)
    WHERE TLockStart = 0 AND "End" > IFNULL(datetime(Start, '+31 days'), '');
