#pragma once

#include "Outcome.h"
#include "RepeatPlanner.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class Database;
class ReferenceLists;

// One run of the repeat dialog: loads the reservation to repeat and stores each copy through
// Reservation::Copy at the dates the planner gives, on the repeated reservation's own asset
// or on the first asset the person's search profile finds free for the copy's period. A copy
// for which the search finds no asset is not stored; it counts as a copy that failed.
//
// The window hands in what the user chose and two hooks: the progress of each copy, and the
// question whether to go on after a copy failed.
class RepeatRun
{
public:
    struct Request
    {
        int id = 0;     // the reservation to repeat
        QDateTime base; // its start as the opener gave it (the Day/Week of Month pattern)
        QString last;   // the person whose search profile chooses the assets
        QString first;
        bool copyExactly = true;
        RepeatPlanner::Way way = RepeatPlanner::Days;
        QString copies;      // the copy count as typed
        QString interval;    // the interval count as typed
        QList<QDate> picked; // Pick Dates: the selected days in the calendar's order
    };
    struct Hooks
    {
        std::function<void(const QString &text, int percent)> progress; // empty text: done
        std::function<bool(const QString &question)> goOn;              // after a failed copy
    };
    struct Summary
    {
        QList<int> stored; // IDs of the copies stored, in order
        int failed = 0;    // copies that were not stored
    };

    RepeatRun(Database &db, ReferenceLists *lists = nullptr);

    // Runs the copies. Failed (nothing copied) when the counts are not numbers or the copy
    // count exceeds a 16-bit count, or the search profile could not be read; Refused when the
    // reservation to repeat is gone (the load said so). The copies stored
    // before a refusal or a "No" stay.
    Result<Summary> run(const Request &request, const Hooks &hooks);

    // The question after copy `i` failed, as each way words it.
    static QString failureQuestion(RepeatPlanner::Way way, int i, const QDateTime &start, const QDateTime &end);
    // The progress text of copy `i`, and its percentage of `count` copies (never 100).
    static QString progressText(int i, const QDateTime &start, const QDateTime &end);
    static int progressPercent(int i, int count);

private:
    Database &m_db;
    ReferenceLists *m_lists;
};
