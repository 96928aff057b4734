#pragma once

#include "Outcome.h"
#include "PrinterChoice.h"
#include "ReportWindow.h"

#include <QString>

class Database;
class DbRow;
class LocationPrefix;
class ReportJob;
class ReportRows;
class ReservationDetailBlocks;
class ServiceReportState;

// The daily reports of the service center: the reservations that start, end, or start and
// end on the coming working day, today or a run of days, each with what the staff needs to
// prepare the move and the telephone: location, times, organization and space type, the
// person, the room's wiring, a linked guest extension and the notes. Brief or full format.
class DailyReport
{
public:
    // The window's ReportKind without its day: Starts 0, Ends 1, Combined 8.
    enum Kind {
        Starts = 0,
        Ends = 1,
        Combined = 8
    };
    // The check boxes of the "Daily Reports" page.
    struct Options
    {
        bool onePage = false;                // "One page per Reservation"
        bool brief = false;                  // "Brief Format"
        bool includePhone = false;           // "Include Phone Information"
        bool includeNotes = false;           // "Include Notes"
        bool excludeConference = false;      // "Exclude Conference Rooms"
        bool excludeCompletedMoves = false;  // "Exclude Completed Moves"
        bool excludeCompletedPhones = false; // "Exclude Completed Phones"
    };

    DailyReport(Database &db, ReportJob &job, ServiceReportState &state) : m_db(db), m_job(job), m_state(state) {}

    // Splits the window's ReportKind (0 to 12) into the report and its day option.
    static Kind kindOf(int reportKind);
    static ReportWindow::Option dayOf(int reportKind);

    // Runs one report into the job, whose destination the caller has set. `commandLine` is
    // the program's location-name prefix as given (blanks count). Refused while another
    // report runs; Failed when the rows cannot be read.
    Outcome run(Kind kind, const ReportWindow::Day &day, const Options &options, const PrinterChoice &printer,
                const QString &commandLine);

private:
    bool leftOut(Kind kind, const Options &options, const DbRow &row, const LocationPrefix &prefix) const;
    void printReservation(Kind kind, const Options &options, const DbRow &row, const QString &title,
                          const QString &dateLine, ReservationDetailBlocks &blocks, ReportRows &rows);
    void ShowGuestExtensions(qint64 reservationId, ReservationDetailBlocks &blocks, ReportRows &rows);

    Database &m_db;
    ReportJob &m_job;
    ServiceReportState &m_state;
    QString m_lastLocation; // the location of the last printed row
};
