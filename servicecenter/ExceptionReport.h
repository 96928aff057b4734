#pragma once

#include "Outcome.h"
#include "PrinterChoice.h"

#include <QDate>
#include <QString>

class Database;
class DbRow;
class ColumnReportTable;
class ReportJob;
class ReportRows;
class ServiceReportState;

// The exception reports: for one day, the reservations that break a placement rule: a
// person sitting in a location that does not carry the person's space type (or first,
// second or third area), or a reservation of the day not yet moved into.
class ExceptionReport
{
public:
    // The "Report Type" options; none chosen is OutsideSpaceType.
    enum Type {
        OutsideSpaceType = 0,
        OutsideFirstArea = 1,
        OutsideSecondArea = 2,
        OutsideThirdArea = 3,
        NotCheckedIn = 4
    };

    ExceptionReport(Database &db, ReportJob &job, ServiceReportState &state) : m_db(db), m_job(job), m_state(state) {}

    // `excludeConference`: "Exclude Conference Rooms" of the daily page (NotCheckedIn only,
    // which then keeps assets above 256). `commandLine`: the location-name prefix as given
    // (NotCheckedIn only). A cancel while the rows are gathered delivers the heading alone.
    Outcome run(Type type, const QDate &day, bool excludeConference, const PrinterChoice &printer,
                const QString &commandLine);

private:
    // Types 0 to 3: the person's first reservation of the day, when its location does not
    // carry the person's value.
    void checkPerson(Type type, const DbRow &person, const QDate &day, ReportRows &rows, ColumnReportTable &table);

    Database &m_db;
    ReportJob &m_job;
    ServiceReportState &m_state;
};
