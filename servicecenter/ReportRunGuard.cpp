#include "ReportRunGuard.h"

#include "AppControl.h"
#include "ColumnReportTable.h"
#include "Translate.h"
#include "Prompt.h"
#include "ReportJob.h"
#include "ServiceReportState.h"

namespace {
QString alreadyPrinting()
{
    return Translate(QStringLiteral("Already Printing, wait or cancel exisitng report"));
}
} // namespace

Outcome ReportRunGuard::refusal()
{
    return Outcome::refused(alreadyPrinting());
}

ReportRunGuard::ReportRunGuard(ServiceReportState &state, ReportJob &job, const QString &status)
    : m_state(state), m_job(job)
{
    if (m_state.ReportRunning) {
        Prompt::instance().message(alreadyPrinting());
        return;
    }
    m_started = true;
    m_state.ReportRunning = true;
    m_state.CancelRequested = false;
    m_state.runningChanged(true);
    Prompt::instance().setBusy(true);
    if (!status.isEmpty())
        m_state.status(status, 0);
}

void ReportRunGuard::showSending()
{
    m_state.status(Translate(QStringLiteral("Sending Report")), 0);
}

Outcome ReportRunGuard::sendTable(ColumnReportTable &table)
{
    const QString status = Translate(QStringLiteral("Sending Report"));
    table.print(m_job, [&](int percent) { m_state.status(status, percent); });
    m_state.clearStatus();
    return m_job.EndPrintJob();
}

ReportRunGuard::~ReportRunGuard()
{
    if (!m_started)
        return;
    // A run that failed after its job began delivers what it printed: the job is never
    // left open to be mixed into the next report. When the error box's Abort is ending the
    // program, nothing is delivered (no save dialog or mail window on the way out).
    if (m_job.isOpen() && !AppControl::quitRequested())
        m_job.EndPrintJob();
    m_state.clearStatus();
    m_state.ReportRunning = false;
    m_state.CancelRequested = false;
    m_state.runningChanged(false);
    Prompt::instance().setBusy(false);
}
