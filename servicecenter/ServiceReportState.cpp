/*
 * Carries a stop request from the window to the running report through a flag that the report
 * polls, and passes its progress back.
 */
#include "ServiceReportState.h"

#include "Progress.h"

bool ServiceReportState::requestCancel()
{
    if (!ReportRunning)
        return false;
    CancelRequested = true;
    return true;
}

bool ServiceReportState::stopRequested()
{
    // Must come before the test, so that a press still waiting in the event queue counts at this
    // call.
    processEvents();
    if (!CancelRequested)
        return false;
    // Cleared as it is reported, so one request stops one report.
    CancelRequested = false;
    return true;
}

void ServiceReportState::status(const QString &text, int percent)
{
    if (statusDisplay)
        statusDisplay->showProgress(text, percent > 100 ? 100 : percent, 100);
}

void ServiceReportState::clearStatus()
{
    if (statusDisplay)
        statusDisplay->showProgress(QString(), 0, 100);
}
