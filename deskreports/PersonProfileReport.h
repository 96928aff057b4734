#pragma once

#include "Outcome.h"

class Database;
class ReferenceLists;
class ReportJob;

// The directory of every person of the site, in name order: organization, assistant,
// address, telephone numbers, the three free codes, the standard location, the preferred
// space type and the home areas.
class PersonProfileReport
{
public:
    // Prints the report into `job`, which the caller has begun from its printer choices,
    // and ends the job, delivering it. Location names come from `lists` (the program's
    // reference lists when none is given). A person whose further numbers cannot be read is
    // printed without them and the run goes on; the job is always ended and the progress
    // closed, and the first failure is then shown in the error box and comes back Failed.
    static Outcome print(ReportJob &job, Database &db, const ReferenceLists *lists = nullptr);
};
