#pragma once

#include "Outcome.h"

class QuickReportRun;
class ReportJob;

// The service notes of the chosen period grouped by note category, so that each team gets
// its own pages: per note its name, period, location, attendees, contact, organization,
// space type and text. The run's rows are NoteReport rows sorted by category and start.
class NotesByCategoryReport
{
public:
    // Prints the run's rows into `job` and ends the job, delivering it; the rows are used up
    // (emptied). A job not yet begun is begun here from the run's printer choices
    // (QuickReportRun::beginJob); one its caller began is used as it stands. Rows whose category is not ticked in the
    // value list are left out; each category (compared exactly, letter case counting)
    // opens with a heading. A report with nothing to print still prints its heading. A
    // stop request ends the loop at the next row and delivers what was printed. What
    // EndReportRun answers comes back.
    static Outcome print(ReportJob &job, QuickReportRun &run);
};
