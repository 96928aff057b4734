/*
 * Runs the location profile report on the main database and hands its outcome back to the window.
 */
#include "frmAssetProfileReport.h"

#include "Database.h"
#include "ExInits.h"
#include "LocationProfileReport.h"
#include "ReportJob.h"

frmAssetProfileReport::frmAssetProfileReport(QWidget *parent)
    : ProfileReportWindow(QStringLiteral("frmAssetProfileReport"), QStringLiteral("Location Profile Report"), parent)
{
}

Outcome frmAssetProfileReport::runReport(ReportJob &job)
{
    Database *db = dbMain();
    if (!db) {
        // The report never receives the job here, so it is ended first.
        job.EndPrintJob();
        return Outcome::failed(QStringLiteral("The database is not open"));
    }
    return LocationProfileReport::print(job, *db);
}
