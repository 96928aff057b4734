#pragma once

#include "Outcome.h"

#include <QString>

class ColumnReportTable;
class ReportJob;
class ServiceReportState;

// One run of a printed report of the service center, from its start to its end on every
// path: refused with the "Already Printing" message while another report runs; otherwise it
// marks the report running (busy pointer, "Cancel Report") and, when it goes out of scope,
// however the run ends (finished, cancelled, failed), ends a job still open, hides the
// status and puts the state back to idle, so that the next report starts clean.
class ReportRunGuard
{
public:
    // `status`: the status text shown at 0 percent once the report runs.
    ReportRunGuard(ServiceReportState &state, ReportJob &job, const QString &status = QString());
    ~ReportRunGuard();
    ReportRunGuard(const ReportRunGuard &) = delete;
    ReportRunGuard &operator=(const ReportRunGuard &) = delete;

    // False when another report was running: nothing was changed.
    bool started() const { return m_started; }
    // What a report answers when it was not started.
    static Outcome refusal();

    // Shows "Sending Report" at 0 percent: the gathering is over.
    void showSending();
    // The last step of a table report, after showSending(): prints `table` into the open
    // job with "Sending Report" counting up, then ends the job and gives what its delivery
    // gave.
    Outcome sendTable(ColumnReportTable &table);

private:
    ServiceReportState &m_state;
    ReportJob &m_job;
    bool m_started = false;
};
