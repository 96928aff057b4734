#pragma once

#include "Outcome.h"

#include <QDate>

class Database;

// The wait list as the main window's in-tray sees it: requests whose period is over are
// removed, the rest are counted.
class WaitListTray
{
public:
    // Deletes the ExWaitList rows that ended at or before the start of `today`. The
    // comparison is of date-times, so an entry ending later today stays. Failed with the
    // database's error when the delete failed.
    static Outcome purge(Database &db, const QDate &today);
    // The number of ExWaitList rows; Failed when the table cannot be read.
    static Result<int> count(Database &db);
};
