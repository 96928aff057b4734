#pragma once

#include "BareSql.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// The floor of the action log's share of a change: the statements the engine runs for one
// entry, in its order, through BareSql. In the change's transaction the entry goes into
// LogPending of the change's database; after its commit one transaction of DKRLOG.MDB moves
// it into table Log and marks it moved, and one of the change's database removes it. A
// statement that the engine changes is changed here too.
class LogFloor
{
public:
    // `main` is the change's connection (the add's floor's), `log` one to DKRLOG.MDB.
    LogFloor(BareSql &main, BareSql &log);
    // False when a statement could not be prepared (see the connections' error()).
    bool ready() const { return m_ready; }

    // The values of one entry, made before the clock starts, from the log's fields by name
    // (those of table Log, and Nonce); a field left out is left unset, as the engine leaves an
    // empty text. stage() sets the entry's ID (give it any number here). Every entry of the
    // floor must set the fields the first one set: its statement of table Log has that shape.
    BareSql::Values entry(const QVariantMap &fields);
    // Inside the change's transaction: the entry into LogPending for the reservation `id`.
    bool stage(BareSql::Values &entry, qint64 id);
    // After the change's commit: whether anything waits; in one transaction of the log the
    // last entry moved, whether it still waits, each entry after it written into table Log,
    // and the newest marked moved; then, in a transaction of the change's database, the
    // entries moved removed from LogPending.
    bool move();

private:
    BareSql &m_main;
    BareSql &m_log;
    int m_stage = -1;
    int m_entryId = -1; // the index of :ID in an entry's values
    int m_anyWaiting = -1;
    int m_marker = -1;
    int m_markedWaiting = -1;
    int m_waiting = -1;
    int m_mark = -1;
    int m_remove = -1;
    int m_insert = -1;         // made with the shape of the first entry
    std::vector<int> m_copied; // the columns of m_waiting that m_insert takes, in its order
    bool m_ready = false;
};
