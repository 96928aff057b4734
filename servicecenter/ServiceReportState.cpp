#include "ServiceReportState.h"

bool ServiceReportState::requestCancel()
{
    if (!ReportRunning)
        return false;
    CancelRequested = true;
    return true;
}

bool ServiceReportState::stopRequested()
{
    processEvents();
    if (!CancelRequested)
        return false;
    CancelRequested = false;
    return true;
}

void ServiceReportState::status(const QString &text, int percent)
{
    setStatus(text, percent > 100 ? 100 : percent);
}
