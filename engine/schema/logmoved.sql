-- The last entry of LogPending (DKR.MDB) moved into table Log: written in the same transaction
-- as the rows it moved, so that a mover killed before it removed them from DKR.MDB leaves
-- them to be removed, never to be written twice. One row at most.
-- IF NOT EXISTS: the engine runs this on a log made before the table, too.
CREATE TABLE IF NOT EXISTS LogMoved (
    Slot INTEGER PRIMARY KEY CHECK (Slot = 1),
    PendingID INTEGER NOT NULL,
    Nonce INTEGER NOT NULL
);
