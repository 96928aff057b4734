#pragma once

#include "ActivityList.h"
#include "Outcome.h"

#include <QDate>
#include <QList>
#include <QString>

class ReportJob;

// The activity list of an administration window as a report, one line per row as the list
// shows it, titled "Reservation Activity", through the report output's current
// destination. The printer turns to landscape for the job and back afterwards.
class ActivityListPrint
{
public:
    // The translated label of a row's kind; empty for an icon of no known kind.
    static QString label(int icon);

    // Prints `rows` under the heading of `caption` (the window's) and the first listed day.
    // With `noPageChecks` (a list for mail) the job breaks no pages between rows.
    static Outcome print(ReportJob &job, const QString &caption, const QDate &firstDay, const QList<ActivityRow> &rows,
                         bool noPageChecks);
};
