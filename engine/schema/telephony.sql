-- The telephone lines' saved queries (ringdesk), added to DKR.MDB after the main design.
--
-- FuturePerson: the reservations of one person (names as the database compares text) that
-- have not ended at :RStart, running ones included, with the name of the reserved asset;
-- in the order the advance line numbers and speaks them: by start, then by number.
INSERT INTO SavedQueries (Name, SQL) VALUES ('FuturePerson',
'SELECT R.ID, A.Name, R.Asset, R.Start, R."End", R.Permanent
FROM Reservation AS R LEFT JOIN Asset AS A ON A.AssetID = R.Asset
WHERE R.LastName = :LName AND R.FirstName = :FName AND R."End" > :RStart
ORDER BY R.Start, R.ID');
