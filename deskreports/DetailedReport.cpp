/*
 * Prints the rows of a run as blocks grouped by the run's heading value, with optional profiles,
 * details, notes and costs. print walks the rows once, opens a new group whenever the heading
 * changes and keeps running totals that are printed when the group closes. The helpers write into
 * the job they are given, and those that read the database return an Outcome. The first failure
 * ends the loop, but the job is still ended through EndReportRun.
 */
#include "DetailedReport.h"

#include "Database.h"
#include "DeskReportText.h"
#include "ExInits.h"
#include "Formats.h"
#include "Translate.h"
#include "QuickReportRun.h"
#include "RecordProfile.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

namespace {

const QString DetailedProcedure = QStringLiteral("Detailed Report");

QString translated(const char *english)
{
    return Translate(QLatin1String(english));
}

// The totals of one group.
struct GroupTotals
{
    // Sums only the reservations that have a room cost.
    AmountSum room;
    AmountSum notes;
};

// Called when a new group starts and once more after the loop. Reservations with room 100 and
// notes 20, then no room cost and notes 5, give 100, 25 and a total of 125.
void printGroupTotals(ReportJob &job, const GroupTotals &totals)
{
    job.PrintSubHeading(translated("Total Costs"));
    job.PrintTableRow(translated("Total Room Cost"), totals.room.currencyText());
    job.PrintTableRow(translated("Total Note Cost"), totals.notes.currencyText());
    job.PrintTableRow(translated("Total Cost"), (totals.room + totals.notes).currencyText());
}

// The profile under a group's heading; grouping by name, type or start has none.
Outcome printProfile(ReportJob &job, Database &db, QuickReportRun::Sort sort, const DbRow &row, const QString &group)
{
    switch (sort) {
    // An unsorted run is grouped by location, so it shares the location's profile.
    case QuickReportRun::NoSort:
    case QuickReportRun::ByAsset:
        return RecordProfile::printAsset(job, db, row.integer(QStringLiteral("Asset")));
    case QuickReportRun::ByPerson:
        return RecordProfile::printPerson(job, db, row.text(QStringLiteral("LastName")),
                                          row.text(QStringLiteral("FirstName")));
    case QuickReportRun::ByOrganization:
        // The group's heading text itself serves as the organization's name.
        return RecordProfile::printOrganization(job, db, group);
    case QuickReportRun::ByEventName:
    case QuickReportRun::ByEventType:
    case QuickReportRun::ByStart:
        break;
    }
    return Outcome::done();
}

void printDetails(ReportJob &job, const DbRow &row)
{
    const auto text = [&](const char *field) { return row.text(QLatin1String(field)); };
    // Prints the row only when the field has text, so empty fields leave no bare labels.
    const auto rowWhenFilled = [&](const QString &label, const char *field) {
        if (!text(field).isEmpty())
            job.PrintTableRow(label, text(field));
    };
    rowWhenFilled(translated("EventType"), "EventType");
    if (!text("LastName").isEmpty() || !text("FirstName").isEmpty())
        job.PrintTableRow(translated("Contact Person"), text("LastName") + QStringLiteral(", ") + text("FirstName"));
    rowWhenFilled(QString(), "Address1");
    rowWhenFilled(QString(), "Address2");
    rowWhenFilled(QString(), "Address3");
    if (!text("Phone").isEmpty() || !text("Extension").isEmpty())
        job.PrintTableRow(translated("Phone"), text("Phone") + QStringLiteral(" ext. ") + text("Extension"));
    rowWhenFilled(translated("Organization"), "Organization");
    rowWhenFilled(translated("Attendees"), "Attendees");
    rowWhenFilled(translated("ReservationCode1"), "Code1");
    rowWhenFilled(translated("ReservationCode2"), "Code2");
    rowWhenFilled(translated("ReservationCode3"), "Code3");
}

// Without a room cost only the note cost is printed: a total of the notes alone would look like
// the full price.
void printCosts(ReportJob &job, const std::optional<AmountSum> &roomCost, const AmountSum &noteCost)
{
    job.PrintSubHeading(translated("Costs"), job.printer().geometry().scaleWidth / 5);
    if (roomCost)
        job.PrintTableRow(translated("RoomCost"), roomCost->currencyText());
    job.PrintTableRow(translated("Note Cost"), noteCost.currencyText());
    if (roomCost)
        job.PrintTableRow(translated("Total Cost"), (noteCost + *roomCost).currencyText());
}

} // namespace

// The sum is cleared before the read, so a failed read leaves it at zero. With printNotes off the
// notes are still read, for their costs alone.
Outcome DetailedReport::printNotesOfReservation(ReportJob &job, Database &db, qint64 reservationId, bool printNotes,
                                                AmountSum *sum)
{
    *sum = AmountSum();
    const Result<DbRows> notes = db.query(QStringLiteral("SELECT NoteCategory, Name, \"Note\", Cost FROM \"Note\" "
                                                         "WHERE Reservation = :id ORDER BY \"Key\""),
                                          {{QStringLiteral("id"), reservationId}});
    if (!notes)
        return notes.outcome();
    for (const DbRow &note : *notes) {
        if (printNotes) {
            job.PrintSubHeading(note.text(QStringLiteral("NoteCategory")) + QStringLiteral(": ") + note.text(QStringLiteral("Name")),
                                job.printer().geometry().scaleWidth / 5);
            job.PrintParagraph(note.text(QStringLiteral("Note")));
        }
        if (const std::optional<AmountSum> cost = StoredSum(note.value(QStringLiteral("Cost")))) {
            if (printNotes)
                job.PrintTableRow(translated("Cost"), cost->currencyText());
            *sum += *cost;
        }
    }
    return Outcome::done();
}

Outcome DetailedReport::print(ReportJob &job, QuickReportRun &run, Database *db)
{
    // dbMain() may give null as well, which the check below deals with.
    if (!db)
        db = dbMain();
    const QString title = translated("Detailed Report");
    const QuickReportRun::Sort sort = run.sort == QuickReportRun::NoSort ? QuickReportRun::ByAsset : run.sort;
    if (!job.isOpen())
        run.beginJob(job);

    // Whatever stopped the run (a refusal too) is reported as the run's failure.
    Outcome failure;
    // The loop and EndReportRun look only at isFailed, so a refusal has to be turned into a
    // failure to stop the run and be shown.
    const auto fail = [&](const Outcome &outcome) { failure = Outcome::failed(outcome.reason(), outcome.number(), outcome.statement()); };
    // A run without notes, costs or profiles is printed from its rows alone and needs no database.
    // For the others this failure keeps the loop from starting, which the uses of *db inside it
    // rely on.
    if (!db && (run.includeNotes || run.includeCost || run.includeProfile))
        fail(Outcome::failed(QStringLiteral("The database is not open")));

    // Tells "no group yet" from a group whose heading is empty; comparing with previous alone
    // would leave such a first group without its heading.
    bool begun = false;
    QString previous;
    GroupTotals totals;
    for (qsizetype i = 0; i < run.rows.size() && !failure.isFailed(); ++i) {
        // A stop leaves failure unset, so the report is finished and delivered as usual.
        if (!run.goOnWithRow(i))
            break;
        const DbRow row(run.rows.at(i));
        const QDateTime start = row.dateTime(QStringLiteral("Start"));
        const QString group = run.groupHeading(row.record());
        // Skipping before the group check means a left-out value neither closes the current group
        // nor changes previous.
        if (!run.isValueIncluded(group))
            continue;

        // Only neighbouring rows are compared, so the rows must arrive sorted: A, A, B, A would
        // open three groups, with A's totals split in two.
        if (!begun || group != previous) {
            if (begun && run.includeCost)
                printGroupTotals(job, totals);
            // Reset only after the old group's totals have been printed.
            totals = {};
            job.PrintHeading(title, group, run.dateLine);
            begun = true;
            previous = group;
            if (run.includeProfile) {
                const Outcome profile = printProfile(job, *db, sort, row, group);
                if (!profile) {
                    fail(profile);
                    break;
                }
            }
        }

        const QString line = row.text(QStringLiteral("Reservation.Name")) + QStringLiteral(": ")
                             + ReservationPeriodText(start, row.dateTime(QStringLiteral("End")), sort == QuickReportRun::ByStart)
                             + QStringLiteral(" ") + translated("in") + QStringLiteral(" ") + row.text(QStringLiteral("P1.Asset.Name"));
        job.PrintSubHeading(line, job.printer().geometry().width / 10);
        if (run.includeDetails)
            printDetails(job, row);

        // Stays zero when neither notes nor costs are asked for.
        AmountSum noteCost;
        // Costs need the notes read even when their text is not printed.
        if (run.includeNotes || run.includeCost) {
            const Outcome notes = printNotesOfReservation(job, *db, row.integer(QStringLiteral("ID")), run.includeNotes, &noteCost);
            if (!notes) {
                fail(notes);
                break;
            }
        }
        // Empty when the room cost is Null or not a number; the room total is then left as it is,
        // while the note cost still counts.
        const std::optional<AmountSum> roomCost = StoredSum(row.value(QStringLiteral("FullCost")));
        totals.notes += noteCost;
        if (roomCost)
            totals.room += *roomCost;
        if (run.includeCost)
            printCosts(job, roomCost, noteCost);
    }
    // The last group has no following row to close it, so its totals are printed here, also after
    // a stop or a failure.
    if (begun && run.includeCost)
        printGroupTotals(job, totals);
    // No group was opened: the report still gets its title, with an empty group.
    if (!begun)
        job.PrintHeading(title, QString(), run.dateLine);
    run.showProgress(100, translated("Sending Report"));
    run.rows.clear();
    // Ends the job even after a failure, so what was printed up to then is delivered.
    return EndReportRun(job, failure, DetailedProcedure);
}
