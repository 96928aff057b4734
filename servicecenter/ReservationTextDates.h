#pragma once

#include "Outcome.h"

#include <QDate>

#include <functional>

class Database;

// The text copies of the reservations' start and end (TextStart and TextEnd, in the general
// date form), which the report files print in place of the dates themselves. Other programs
// write them with each reservation; a report refreshes them first so that they match.
class ReservationTextDates
{
public:
    // Reservations whose texts one transaction rewrites at most: a few milliseconds of
    // holding the write lock, however long the range.
    static constexpr int BatchRows = 500;

    // Writes TextStart and TextEnd from Start and End for every reservation that touches the
    // days from `first` to `last` (both whole). The range is found without a write lock and
    // then rewritten in batches of `batchRows` reservations, each its own short transaction,
    // so that other desks' writes get in between two batches instead of waiting for the
    // whole range. Each row's texts are derived from that row as its batch reads it, so a
    // range refreshed in part (another desk's change meanwhile, a run killed halfway) is
    // right row by row. Rows whose texts already match and rows without valid dates are
    // left as they are. `afterBatch` (optional) is called after each committed batch, when
    // no lock is held. Inside a caller's transaction the batches are savepoints of it and
    // the lock is the caller's to release.
    static Outcome refresh(Database &db, const QDate &first, const QDate &last, int batchRows = BatchRows,
                           const std::function<void()> &afterBatch = {});
};
