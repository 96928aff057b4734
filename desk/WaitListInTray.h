#pragma once

#include <QDate>

class Database;
struct DbError;

namespace Desk {

// The wait-list in-tray of the main window's status bar: wait-list entries whose period is
// over are removed, the rest are counted, and the count picks the in-tray picture.
class WaitListInTray
{
public:
    // Deletes the ExWaitList rows that ended at or before the start of `today`. The
    // comparison is of date-times, so an entry ending later today stays.
    static bool purge(Database &db, const QDate &today, DbError *error = nullptr);
    // The number of ExWaitList rows, or -1 when the table cannot be read.
    static int count(Database &db, DbError *error = nullptr);
    // The image of the in-tray: 22 for an empty wait list up to 28 for six or more entries.
    static int imageIndex(int count);
};

} // namespace Desk
