#pragma once

#include "Outcome.h"
#include "PrinterChoice.h"
#include "ReportWindow.h"

#include <QString>

class Database;
class ReportJob;
class ServiceReportState;

// The occupant report: for a day or a short run of days, every location with the people
// who occupy it, one line per reservation (location, person, telephone, organization,
// period), by location name.
class OccupantReport
{
public:
    struct Options
    {
        bool nonPermanentOnly = false;  // "Non-Permanent Only"
        bool includeUnreserved = false; // "Include Unreserved"
    };

    OccupantReport(Database &db, ReportJob &job, ServiceReportState &state) : m_db(db), m_job(job), m_state(state) {}

    // `commandLine`: the location-name prefix as given (blanks count). A cancel while the
    // rows are gathered prints nothing at all.
    Outcome run(const ReportWindow::Day &day, const Options &options, const PrinterChoice &printer,
                const QString &commandLine);

private:
    Database &m_db;
    ReportJob &m_job;
    ServiceReportState &m_state;
};
