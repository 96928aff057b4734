#pragma once

#include "Outcome.h"

#include <QString>

class Database;
class ReportPrinter;

// The report-file component: runs a report definition file (see ReportDefinition) with a
// record selection formula (see SelectionFormula) to one of its destinations. A caller
// sets the file, the title of the preview window, the formula and the destination, then
// runs it; a run that fails leaves its number (ReportFileError; a failure of the database
// keeps the database's own, as the error box words it) and a text that names the file, line
// or field at fault, and shows nothing itself, so the caller says it in its own way.
//
// Each run opens a job of its own on the report output, so it neither disturbs nor waits
// for the program's shared job.
class ReportControl
{
public:
    enum Destination {
        ToWindow = 0, // the preview window, titled WindowTitle
        ToPrinter = 1,
        ToFile = 2, // a text file, saved where the user chooses
        ToHtml = 3, // an HTML file between the site's wrapper files
    };

    // The full path of the report file; the file itself is found by name without regard
    // to case in that folder.
    QString ReportFileName;
    QString WindowTitle;
    QString SelectionFormula;
    int Destination = ToWindow;

    // The database the report reads; dbMain() when none is set.
    void setDatabase(Database *db) { m_database = db; }
    // The printer drawing is measured on and printed to; the program's when none is set.
    void setPrinter(ReportPrinter *printer) { m_printer = printer; }

    // Runs the report; answers LastErrorNumber (0 when it ran, also when the user cancelled
    // saving the file).
    int run();
    int LastErrorNumber() const { return m_lastError.number(); }
    QString LastErrorString() const { return m_lastError.reason(); }
    // The last run's failure whole, for a box that words it as the error box does (InUsersWords).
    const Outcome &lastError() const { return m_lastError; }
    // The rows the last successful run printed.
    int rowCount() const { return m_rowCount; }

private:
    Outcome runReport();

    Database *m_database = nullptr;
    ReportPrinter *m_printer = nullptr;
    Outcome m_lastError;
    int m_rowCount = 0;
};
