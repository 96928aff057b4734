#pragma once

#include "Database.h"
#include "Outcome.h"
#include "ReportWindow.h"

#include <QString>
#include <QStringList>

#include <functional>

class ColumnReportTable;
class LocationPrefix;
class PrinterChoice;
class ReportJob;
class ReportRows;
class ServiceReportState;

// The run that the occupant and directory reports share. Refused while another report
// prints; otherwise the rows of the report's saved query for its days (RStart, REnd) and its
// location-name prefix (NamePattern) are gathered into a five-column table whose last three
// columns are telephone, organization and period, with "Preparing Report" counting up and a
// cancel asked before each row; then the job begins and the table is printed under the
// report's heading.
struct OccupancyListing
{
    QString procedure;           // the caption a failed read is reported under
    QString query;               // the saved query of the rows
    QStringList leadingCaptions; // the first two columns' captions, untranslated
    // The printer takes the orientation chosen for the report before the table measures.
    bool ownOrientation = false;
    // A cancel prints the rows gathered so far; otherwise nothing is printed at all.
    bool printGatheredOnCancel = false;
    QString title;    // the heading's title
    QString subtitle; // and the line under it

    // What one row of the query adds to the table: a row of texts, or nothing for a row
    // the report leaves out. `rows` reads further rows under the report's procedure.
    using AddRow = std::function<void(const DbRow &row, ReportRows &rows, ColumnReportTable &table)>;

    Outcome run(Database &db, ReportJob &job, ServiceReportState &state, const ReportWindow::Day &day,
                const PrinterChoice &printer, const LocationPrefix &prefix, const AddRow &addRow) const;
};
