#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QString>

class Database;

// The changes an administration window makes itself to a row of its activity list: a new
// work request for the person, a work request marked completed or not, and the deletes of
// a work request or a wait-list entry. Each is one statement, so a second desk writing at
// the same moment sees it whole or not at all. A row already gone is no error: nothing is
// changed then.
class ActivityWrites
{
public:
    // Adds a work request of the person, requested at `now`; its key.
    static Result<int> addWorkOrder(Database &db, const QString &lastName, const QString &firstName,
                                    const QDateTime &now);
    // Sets the request's completed flag and, whichever way it is set, its completion time.
    static Outcome setCompleted(Database &db, int key, bool completed, const QDateTime &now);
    static Outcome deleteWorkOrder(Database &db, int key);
    static Outcome deleteWaitListEntry(Database &db, int requestId);
};
