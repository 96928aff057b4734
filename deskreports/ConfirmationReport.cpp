/*
 * Builds the confirmation of one reservation as a single print job and, in mail mode, fills in the
 * message's subject and recipients. print begins the job, lets writeBody read and print
 * everything, then calls addRecipients and ends the job. writeBody hands the contact's name and
 * whether the reservation was found back through pointers, and addRecipients depends on them. A
 * failed read in writeBody stops the job, while a failed read in addRecipients only counts as no
 * rows.
 */
#include "ConfirmationReport.h"

#include "Database.h"
#include "DeskReportText.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "Translate.h"
#include "MailText.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "ReportJob.h"
#include "Settings.h"

namespace {

// Used both for the printed list and for the mail recipients. The left join keeps an attendee who
// has no Person record, with organization and phone empty. The mail column is quoted because its
// hyphen would otherwise be read as a minus sign.
const QString kAttendees = QStringLiteral(
    "SELECT T.LastName, T.FirstName, T.\"e-mail\" AS Mail, P.Organization, P.Phone FROM Attendees AS T "
    "LEFT JOIN Person AS P ON P.LastName = T.LastName AND P.FirstName = T.FirstName "
    "WHERE T.ReservationID = :id ORDER BY T.LastName, T.FirstName");

// An empty name is how footerName refuses a value, so nothing is read for it.
void printFooter(ReportJob &job, const QString &name)
{
    if (!name.isEmpty())
        job.PrintParagraph(ReadTextFile(JoinPath(DataDirectory(), name)));
}

} // namespace

// Both arguments are held by reference and must outlive the report.
ConfirmationReport::ConfirmationReport(Database &db, const ReferenceLists &lists) : m_db(db), m_lists(lists) {}

QString ConfirmationReport::footerName(const QString &value, const QString &suffix)
{
    // The value comes from a reservation's data and becomes part of a path, so "../Lunch" or "A/V"
    // gives an empty name. An empty value passes and gives the suffix alone.
    if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\')) || value.contains(QLatin1String("..")))
        return QString();
    return value + suffix;
}

Outcome ConfirmationReport::print(ReportJob &job, int reservationId, MailTo mailTo, MailText &mail)
{
    job.BeginPrintJob();
    QString last;
    QString first;
    bool found = false;
    // This must come first: it sets last, first and found, which addRecipients needs.
    const Outcome written = writeBody(job, reservationId, &last, &first, &found);
    // Returning before EndPrintJob is what keeps a half-written report from being delivered.
    if (written.isFailed())
        return written;
    // The recipients have to be in the message before EndPrintJob delivers it.
    if (job.outputMode() == 2)
        addRecipients(reservationId, mailTo, last, first, found, mail);
    return job.EndPrintJob();
}

Result<DbRows> ConfirmationReport::read(const QString &sql, const QVariantMap &params)
{
    // A failed read keeps the database's number: the error box words it (a locked database,
    // a disk that cannot be read) rather than show SQLite's own words.
    return m_db.query(sql, params);
}

Outcome ConfirmationReport::writeBody(ReportJob &job, int reservationId, QString *last, QString *first, bool *found)
{
    const QVariantMap id{{QStringLiteral("id"), reservationId}};
    const Result<DbRows> rows = read(QStringLiteral("SELECT * FROM ReservationReport WHERE ID = :id"), id);
    if (!rows)
        return rows.outcome();
    *found = !rows.value().isEmpty();
    // A missing reservation is not a failure: the job goes on and delivers this one line. found
    // stays false, so no contact is looked up later.
    if (!*found) {
        job.PrintParagraph(Translate(QStringLiteral("Reservation record not found")));
        return Outcome::done();
    }
    // Attendees and notes are both read before the heading is printed, so a failed read leaves no
    // part of the body in the job.
    const Result<DbRows> attendees = read(kAttendees, id);
    const Result<DbRows> notes = read(
        QStringLiteral("SELECT NoteCategory, Name, \"Note\", Cost FROM \"Note\" WHERE Reservation = :id ORDER BY \"Key\""), id);
    if (!attendees)
        return attendees.outcome();
    if (!notes)
        return notes.outcome();
    const DbRow &r = rows.value().first();
    *last = r.text(QStringLiteral("LastName"));
    *first = r.text(QStringLiteral("FirstName"));
    job.PrintHeading(Translate(QStringLiteral("Reservation Confirmation Report")) + QStringLiteral(": "),
                     r.text(QStringLiteral("Reservation.Name")),
                     Translate(QStringLiteral("Location:")) + QLatin1Char(' ')
                         + m_lists.AssetNameFromId(r.value(QStringLiteral("Asset"))));

    job.PrintTableRow(Translate(QStringLiteral("Starting")), GeneralDate(r.dateTime(QStringLiteral("Start"))));
    const QDateTime end = r.dateTime(QStringLiteral("End"));
    // An end in hour 0 belongs to the day before: an end of 5 March 00:00 is printed as "Through"
    // with 4 March, while 5 March 17:00 is printed as "Until" with 5 March. An invalid end takes
    // the second branch.
    if (end.isValid() && end.time().hour() == 0)
        job.PrintTableRow(Translate(QStringLiteral("Through")), GeneralDate(end.addDays(-1)));
    else
        job.PrintTableRow(Translate(QStringLiteral("Until")), GeneralDate(end));
    job.PrintTableRow(Translate(QStringLiteral("Contact Person")), *last + QStringLiteral(", ") + *first);
    // The address lines carry no label, so they read as a continuation of the contact row above,
    // and empty ones leave no gap.
    for (const char *line : {"Address1", "Address2", "Address3"}) {
        const QString text = r.text(QString::fromLatin1(line));
        if (!text.isEmpty())
            job.PrintTableRow(QString(), text);
    }
    const QString phone = r.text(QStringLiteral("Phone"));
    const QString extension = r.text(QStringLiteral("Extension"));
    if (!phone.isEmpty() || !extension.isEmpty())
        job.PrintTableRow(Translate(QStringLiteral("Phone")), phone + QStringLiteral(" ext. ") + extension);
    job.PrintTableRow(Translate(QStringLiteral("Organization")), r.text(QStringLiteral("Organization")));
    job.PrintTableRow(Translate(QStringLiteral("Event/Space Type")), r.text(QStringLiteral("EventType")));
    job.PrintTableRow(Translate(QStringLiteral("Attendees")), r.text(QStringLiteral("Attendees")));
    // ReservationCode1 labels the field Code1, and so on up to 3. A label that comes back equal to
    // its key counts as not set, and its row is left out even if the field holds a value.
    for (int i = 1; i <= 3; ++i) {
        const QString key = QStringLiteral("ReservationCode%1").arg(i);
        const QString label = Translate(key);
        if (label != key)
            job.PrintTableRow(label, r.text(QStringLiteral("Code%1").arg(i)));
    }

    if (!attendees.value().isEmpty())
        job.PrintSubHeading(Translate(QStringLiteral("Attendees")));
    for (const DbRow &a : attendees.value())
        job.PrintListRow(QString(), a.text(QStringLiteral("FirstName")) + QLatin1Char(' ') + a.text(QStringLiteral("LastName")),
                         a.text(QStringLiteral("Organization")), a.text(QStringLiteral("Phone")));

    // Adds up the note costs for the summary below. A note whose cost is Null or not a number
    // prints no cost row and adds nothing.
    AmountSum notesCost;
    for (const DbRow &n : notes.value()) {
        job.PrintSubHeading(n.text(QStringLiteral("NoteCategory")) + QStringLiteral(": ") + n.text(QStringLiteral("Name")));
        job.PrintParagraph(n.text(QStringLiteral("Note")));
        if (const std::optional<AmountSum> cost = StoredSum(n.value(QStringLiteral("Cost")))) {
            job.PrintTableRow(Translate(QStringLiteral("Cost")), cost->currencyText());
            notesCost += *cost;
        }
    }

    // A reservation whose room has no costs shows empty room and total rows, not a made-up zero.
    const std::optional<AmountSum> fullCost = StoredSum(r.value(QStringLiteral("FullCost")));
    job.PrintSubHeading(QStringLiteral("Costs"));
    job.PrintTableRow(Translate(QStringLiteral("Room Cost")), fullCost ? fullCost->currencyText() : QString());
    job.PrintTableRow(Translate(QStringLiteral("NoteCost")), notesCost.currencyText());
    // With a FullCost of 1500000 ten-thousandths (150) and notes of 250000 (25), the total is 175.
    // Without a room cost the total stays empty even when notes have costs.
    job.PrintTableRow(Translate(QStringLiteral("Total Cost")), fullCost ? (*fullCost + notesCost).currencyText() : QString());

    // The general footer comes first, then the one for the event type, then the one for the
    // organization.
    printFooter(job, QStringLiteral("ConfirmFoot.txt"));
    printFooter(job, footerName(r.text(QStringLiteral("EventType")), QStringLiteral("EventConfirmFoot.txt")));
    printFooter(job, footerName(r.text(QStringLiteral("Organization")), QStringLiteral("OrgConfirmFoot.txt")));
    return Outcome::done();
}

void ConfirmationReport::addRecipients(int reservationId, MailTo mailTo, const QString &last, const QString &first,
                                       bool found, MailText &mail)
{
    // The subject is set for every choice, including SelectName, which adds no recipients.
    mail.MessageSubject = Translate(QStringLiteral("Reservation Confirmation"));
    Prompt &prompt = Prompt::instance();
    // Without the reservation there is no contact to look up.
    if ((mailTo == ContactPerson || mailTo == ContactAndAttendees) && found) {
        // valueOr turns a failed read into an empty list, so it ends in the same "No Person Record
        // for" message and the job still goes on.
        const DbRows people = m_db.query(QStringLiteral("SELECT LastName, FirstName, \"e-Mail\" AS Mail FROM Person "
                                                        "WHERE LastName = :last AND FirstName = :first"),
                                         {{QStringLiteral("last"), last}, {QStringLiteral("first"), first}})
                                  .valueOr({});
        if (people.isEmpty()) {
            prompt.message(Translate(QStringLiteral("No Person Record for")) + QLatin1Char(' ') + last
                               + QStringLiteral(", ") + first,
                           Prompt::Ok, Prompt::Exclamation);
        } else {
            // If several records share the name, the first one returned is used.
            const DbRow &p = people.first();
            const QString address = p.text(QStringLiteral("Mail"));
            if (!address.isEmpty())
                mail.Recipients.append({address,
                                        p.text(QStringLiteral("FirstName")) + QLatin1Char(' ') + p.text(QStringLiteral("LastName")), 1});
            else
                prompt.message(Translate(QStringLiteral("No e-Mail Address for")) + QLatin1Char(' ')
                                   + p.text(QStringLiteral("LastName")) + QStringLiteral(", ")
                                   + p.text(QStringLiteral("FirstName")),
                               Prompt::Ok, Prompt::Exclamation);
        }
    }
    // Only ContactAndAttendees goes on to the attendees. That part does not look at found, so it
    // also runs when the reservation itself was not found.
    if (mailTo != ContactAndAttendees)
        return;
    const DbRows attendees = m_db.query(kAttendees, {{QStringLiteral("id"), reservationId}}).valueOr({});
    if (attendees.isEmpty())
        prompt.message(Translate(QStringLiteral("No Attendees Defined")), Prompt::Ok);
    // Each attendee without an address is reported in a message of their own, and the loop carries
    // on with the next.
    for (const DbRow &a : attendees) {
        const QString name = a.text(QStringLiteral("LastName")) + QStringLiteral(", ") + a.text(QStringLiteral("FirstName"));
        const QString address = a.text(QStringLiteral("Mail"));
        if (!address.isEmpty())
            mail.Recipients.append({address, name, 2});
        else
            prompt.message(Translate(QStringLiteral("No e-Mail Address for")) + QLatin1Char(' ') + name, Prompt::Ok,
                           Prompt::Exclamation);
    }
}
