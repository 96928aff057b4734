#pragma once

#include <QString>

class ReportJob;
class ReportRows;

// The blocks that the daily reports print inside the entry of a reservation, at the job's
// current position: the person it is for, its notes, and a location (the guest extension's).
// Each looks its record up by key, prints its rows and keeps nothing; a record that is not
// found prints one message paragraph and the report goes on.
class ReservationDetailBlocks
{
public:
    // `includePhone`: the telephone rows of the person and location blocks are wanted.
    ReservationDetailBlocks(ReportRows &rows, ReportJob &job, bool includePhone)
        : m_rows(rows), m_job(job), m_includePhone(includePhone) {}

    void PrintPersonDetails(const QString &lastName, const QString &firstName);
    void PrintReservationNotes(qint64 reservationId);
    void PrintLocationDetails(qint64 assetId);

private:
    ReportRows &m_rows;
    ReportJob &m_job;
    bool m_includePhone;
};
