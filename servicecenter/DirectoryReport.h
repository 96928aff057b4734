#pragma once

#include "OccupantReport.h"

// The directory report: for a day or a short run of days, every person with the locations
// the person occupies, one line per reservation (name, location, telephone, organization,
// period), by name. The counterpart of the occupant report, with the same options.
class DirectoryReport
{
public:
    using Options = OccupantReport::Options;

    DirectoryReport(Database &db, ReportJob &job, ServiceReportState &state) : m_db(db), m_job(job), m_state(state) {}

    // `commandLine`: the location-name prefix; blanks around it do not count here. A cancel
    // while the rows are gathered prints the rows gathered so far.
    Outcome run(const ReportWindow::Day &day, const Options &options, const PrinterChoice &printer,
                const QString &commandLine);

private:
    Database &m_db;
    ReportJob &m_job;
    ServiceReportState &m_state;
};
