#pragma once

#include "Database.h"
#include "Outcome.h"

#include <QString>

class MailText;
class ReferenceLists;
class ReportJob;

// The confirmation of one reservation: its particulars, attendees, notes with their costs, a
// cost summary and the site's footer texts, written into a print job; for a mail message,
// also the recipients the user chose (nobody, the contact person, or the contact and every
// attendee with an address). Printing changes no table.
class ConfirmationReport
{
public:
    enum MailTo {
        SelectName = 0,
        ContactPerson = 1,
        ContactAndAttendees = 2,
    };

    ConfirmationReport(Database &db, const ReferenceLists &lists);

    // One whole job in the job's current output mode, from BeginPrintJob to EndPrintJob
    // (which delivers it). In mail mode (2) `mailTo` chooses the recipients added to `mail`;
    // a person left out for want of a record or an address is told and the job goes on.
    Outcome print(ReportJob &job, int reservationId, MailTo mailTo, MailText &mail);

    // The footer file a data value names ("Catering" + "EventConfirmFoot.txt"), or empty when
    // the value would lead outside the data folder (a path separator or "..").
    static QString footerName(const QString &value, const QString &suffix);

private:
    // Writes the report's body; `found` false when the reservation was not found. Failed
    // when a read failed: the job is then left undelivered (the next job starts over).
    Outcome writeBody(ReportJob &job, int reservationId, QString *last, QString *first, bool *found);
    // The rows of a read, or the failure.
    Result<DbRows> read(const QString &sql, const QVariantMap &params);
    void addRecipients(int reservationId, MailTo mailTo, const QString &last, const QString &first, bool found,
                       MailText &mail);

    Database &m_db;
    const ReferenceLists &m_lists;
};
