/*
 * Gives the shared report dialog its name and title, and answers a run by printing the location
 * profile report.
 */
#include "frmAssetProfileReport.h"

#include "LocationProfileReport.h"
#include "ReportJob.h"

frmAssetProfileReport::frmAssetProfileReport(QWidget *parent)
    : ProfileReportWindow(QStringLiteral("frmAssetProfileReport"), QStringLiteral("Location Profile Report"), parent)
{
}

Outcome frmAssetProfileReport::runReport(ReportJob &job, Database &db)
{
    return LocationProfileReport::print(job, db);
}
