#pragma once

#include "Outcome.h"

class AmountSum;
class Database;
class QuickReportRun;
class ReportJob;

// One block per reservation of the run, grouped by the sort field: each group opens with a
// heading (and, when asked, the profile of the group's location, person or organization);
// each reservation gets its line of name, period and location and, as the run's options
// ask, its details, its notes and its costs, with cost totals per group. The run's rows
// are ReservationReport rows sorted on the group field.
class DetailedReport
{
public:
    // Prints the run's rows into `job` and ends the job, delivering it; the rows are used up
    // (emptied). A job not yet begun is begun here from the run's printer choices
    // (QuickReportRun::beginJob); one its caller began is used as it stands. Notes and profiles are read from `db`
    // (dbMain() when none is given). Rows whose group value is not ticked are left out
    // entirely (no heading, nothing added to a total); a report with nothing to print still
    // prints its heading. A stop request ends the loop at the next row: the last group's
    // totals follow and what was printed is delivered.
    //
    // A failed read ends the loop the same way; the job is ended, the failure shown in the
    // error box and given back Failed. Otherwise what EndReportRun answers.
    static Outcome print(ReportJob &job, QuickReportRun &run, Database *db = nullptr);

    // The notes of reservation `reservationId`, in the order they were written: with
    // `printNotes` each one's category and name, its text and, for a numeric cost, a
    // "Cost" row. The sum of the numeric costs comes back in `sum`, exact or beyond the range.
    static Outcome printNotesOfReservation(ReportJob &job, Database &db, qint64 reservationId, bool printNotes,
                                           AmountSum *sum);
};
