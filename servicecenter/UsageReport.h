#pragma once

#include "Outcome.h"
#include "PrinterChoice.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;
class ReportJob;
class ServiceReportState;

// The usage reports: for one day, how the site's locations or persons are used, grouped on
// three levels (area, then space type and organization in the breakdown's order); each
// innermost group counts its unreserved, permanently and otherwise reserved members and,
// with the detail, lists their names four to a line under each of these.
class UsageReport
{
public:
    // The "Usage Breakdown" options; none chosen is LocationsByArea.
    enum Breakdown {
        LocationsByArea = 0,    // A1: area, space type, organization
        PersonsByFirstArea = 1, // P1: first area, organization, space type
        PersonsBySecondArea = 2,
        PersonsByThirdArea = 3
    };

    UsageReport(Database &db, ReportJob &job, ServiceReportState &state) : m_db(db), m_job(job), m_state(state) {}

    // `includeDetail`: "Include Detail". A cancel delivers what was printed, without the
    // totals of the group it interrupted.
    Outcome run(Breakdown breakdown, const QDate &day, bool includeDetail, const PrinterChoice &printer);

private:
    void printPending();

    Database &m_db;
    ReportJob &m_job;
    ServiceReportState &m_state;
    QStringList m_pending; // the names of the line being filled
};
