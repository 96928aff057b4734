/*
 * Gives the shared profile report window its name and title, and has PersonProfileReport do the
 * run, passing its outcome back unchanged.
 */
#include "frmProfileReport.h"

#include "PersonProfileReport.h"
#include "ReportJob.h"

frmProfileReport::frmProfileReport(QWidget *parent)
    : ProfileReportWindow(QStringLiteral("frmProfileReport"), QStringLiteral("Personal Profile Report"), parent)
{
}

Outcome frmProfileReport::runReport(ReportJob &job, Database &db)
{
    return PersonProfileReport::print(job, db);
}
