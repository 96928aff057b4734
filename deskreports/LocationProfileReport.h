#pragma once

#include "Outcome.h"

class Database;
class ReportJob;

// The reference sheet of every location of the site, in name order: occupancy and
// description, cost terms, telephone wiring and switch interface, and the space types and
// areas it belongs to, four names to a row. Locations whose name begins with "Unused"
// (exactly so) are left out.
class LocationProfileReport
{
public:
    // Prints the report into `job`, which the caller has begun from its printer choices,
    // and ends the job, delivering it. A list that cannot be read is left out and the run
    // goes on, so the job is always ended and the progress closed; the first failure is then
    // shown in the error box and comes back Failed. Otherwise what EndReportRun answers.
    static Outcome print(ReportJob &job, Database &db);
};
