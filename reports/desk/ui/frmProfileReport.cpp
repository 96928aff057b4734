/*
 * Runs the personal profile report on the main database and returns its outcome to the window.
 */
#include "frmProfileReport.h"

#include "Database.h"
#include "ExInits.h"
#include "PersonProfileReport.h"
#include "ReportJob.h"

frmProfileReport::frmProfileReport(QWidget *parent)
    : ProfileReportWindow(QStringLiteral("frmProfileReport"), QStringLiteral("Personal Profile Report"), parent)
{
}

Outcome frmProfileReport::runReport(ReportJob &job)
{
    Database *db = dbMain();
    if (!db) {
        // Ended here because the report is never reached.
        job.EndPrintJob();
        return Outcome::failed(QStringLiteral("The database is not open"));
    }
    return PersonProfileReport::print(job, *db);
}
