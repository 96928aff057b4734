#pragma once

#include "Outcome.h"
#include "ServiceTask.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

class Database;

// Which reservations a view of the task board lists for a range of days, and the reading of
// them. The starts are taken from three minutes before the range to two minutes before its
// end, the ends from two minutes after its start to two minutes after its end (both bounds
// excluded), so that a booking ending at midnight belongs to the day it ends, not to the
// next, and one starting at a quarter to midnight still counts for its own day.
class TaskQuery
{
public:
    struct Filter
    {
        QDateTime start; // the range's first midnight
        QDateTime end;   // the midnight after its last day
        bool uncompletedOnly = false;
        bool excludeConference = false; // leave out locations below 256
        QString prefix;                 // only locations whose name begins with it, letter case
                                        // not counting; empty: all
    };

    struct Window
    {
        QDateTime lower; // excluded
        QDateTime upper; // excluded
    };

    // The bounds of the view's time field for the range.
    static Window window(TaskView view, const QDateTime &start, const QDateTime &end);
    // True when the range's start lies after its end: such a range finds no task.
    static bool reversed(const Filter &filter) { return filter.start > filter.end; }

    // The statement of the view, and the values it binds for the filter.
    static QString sql(TaskView view);
    static QVariantMap parameters(TaskView view, const Filter &filter);

    // The tasks of the view, by their time, then by reservation, in place of what `tasks`
    // held (its room is used again). Failed with the database's message, `tasks` empty.
    static Outcome read(Database &db, TaskView view, const Filter &filter, QList<ServiceTask> *tasks);

    // The completion flag of the view ("SLockStart" ...).
    static QString flagName(TaskView view);
};
