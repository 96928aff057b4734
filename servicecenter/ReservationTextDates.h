#pragma once

#include "Outcome.h"

#include <QDate>

class Database;

// The text copies of the reservations' start and end (TextStart and TextEnd, in the general
// date form), which the report files print in place of the dates themselves. Other programs
// write them with each reservation; a report refreshes them first so that they match.
class ReservationTextDates
{
public:
    // Writes TextStart and TextEnd from Start and End for every reservation that touches the
    // days from `first` to `last` (both whole), in one transaction: a second desk waits for it
    // and a run killed halfway leaves the old texts. Rows whose texts already match and rows
    // without valid dates are left as they are.
    static Outcome refresh(Database &db, const QDate &first, const QDate &last);
};
