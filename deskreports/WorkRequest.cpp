/*
 * Stores, loads and prints rows of WorkOrder, each call running its own SQL through the one
 * Database reference and keeping nothing between calls. A row can therefore vanish between a load
 * and the save after it, so the calls that take a key check for a missing row themselves. A cost
 * typed as text goes in through storedCost as a whole number of ten-thousandths and comes back out
 * through costText. A failed query or statement is handed to the caller as its outcome.
 */
#include "WorkRequest.h"

#include "Database.h"
#include "Formats.h"
#include "Translate.h"
#include "ReportJob.h"

namespace {

// Kept in English and translated by save when it refuses: a constant built before main starts
// could not hold the text of a language loaded later.
const QString kNotFound = QStringLiteral("Could not find Work Order record, possibly deleted by another user.");

} // namespace

// Columns the INSERT does not name, such as Organization, NoteCategory and Note, start with the
// table's defaults until save fills them.
Result<int> WorkRequest::add(const QString &lastName, const QString &firstName, const QDateTime &requested)
{
    // No cost until one is typed: the cost box of a new request is empty.
    const Result<DbChange> added = m_db.execute(QStringLiteral("INSERT INTO WorkOrder (LastName, FirstName, Requested, Cost) "
                                                               "VALUES (:last, :first, :requested, NULL)"),
                                                {{QStringLiteral("last"), lastName},
                                                 {QStringLiteral("first"), firstName},
                                                 {QStringLiteral("requested"), requested}});
    if (!added)
        return added.outcome();
    return int(added->lastId);
}

Result<WorkRequest::Fields> WorkRequest::load(int key)
{
    const Result<DbRows> rows = m_db.query(
        QStringLiteral("SELECT NoteCategory, Organization, Cost, \"Note\" FROM WorkOrder WHERE \"Key\" = :key"),
        {{QStringLiteral("key"), key}});
    if (!rows)
        return rows.outcome();
    if (rows->isEmpty())
        return Outcome::refused(Translate(QStringLiteral("Unable to open Work Request record")));
    const DbRow &row = rows->first();
    // Fields is filled by position and its members are all QString, so a swapped pair would still
    // compile. Keep this order in step with the struct: category, organization, cost, note.
    return Fields{row.text(QStringLiteral("NoteCategory")), row.text(QStringLiteral("Organization")),
                  costText(row.value(QStringLiteral("Cost"))), row.text(QStringLiteral("Note"))};
}

Outcome WorkRequest::save(int key, const Fields &fields)
{
    // The cost is converted before the UPDATE is built, so a refused amount leaves the other three
    // texts unwritten too.
    const Result<QVariant> cost = storedCost(fields.cost);
    if (!cost)
        return cost.outcome();
    const Result<DbChange> changed = m_db.execute(QStringLiteral("UPDATE WorkOrder SET Organization = :organization, "
                                                                 "NoteCategory = :category, Cost = :cost, "
                                                                 "\"Note\" = :note WHERE \"Key\" = :key"),
                                                  {{QStringLiteral("organization"), fields.organization},
                                                   {QStringLiteral("category"), fields.category},
                                                   {QStringLiteral("cost"), *cost},
                                                   {QStringLiteral("note"), fields.note},
                                                   {QStringLiteral("key"), key}});
    if (!changed)
        return changed.outcome();
    // SQLite counts a matched row as affected even when its values stay the same, so zero means
    // that no row has this key, not that nothing was edited.
    if (changed->affected == 0)
        return Outcome::refused(Translate(kNotFound));
    return Outcome::done();
}

Result<QVariant> WorkRequest::storedCost(const QString &text)
{
    // An empty box stores no cost.
    if (text.trimmed().isEmpty())
        return QVariant();
    // TypedAmount receives the complete refusal message along with the text, so typing "abc" is
    // refused with "The cost is not an amount: abc".
    const Result<qint64> units =
        TypedAmount(text, Translate(QStringLiteral("The cost is not an amount:")) + QLatin1Char(' ') + text.trimmed());
    if (!units)
        return units.outcome();
    // An accepted "12.50" is stored as the integer 125000, never as a fraction.
    return QVariant(*units);
}

Result<QStringList> WorkRequest::categories()
{
    // SQL promises no order without ORDER BY, so the rowid is named to keep the list the same from
    // call to call.
    const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT Name FROM NoteCategory ORDER BY rowid"));
    if (!rows)
        return rows.outcome();
    QStringList names;
    for (const DbRow &row : *rows)
        names.append(row.value(0).toString());
    return names;
}

QString WorkRequest::costText(const QVariant &tenThousandths)
{
    // Without this test toLongLong would turn a null or empty cost into 0 and show "0". A stored 0
    // has the text "0", passes the test and is still shown.
    if (tenThousandths.isNull() || tenThousandths.toString().isEmpty())
        return QString();
    return AmountText(tenThousandths.toLongLong());
}

Outcome WorkRequest::print(ReportJob &job, int key)
{
    // Reads the row afresh instead of using load, which lacks the name, the request time and the
    // completed flag.
    const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT LastName, FirstName, Requested, Completed, Organization, "
                                                          "NoteCategory, Cost, \"Note\" FROM WorkOrder WHERE \"Key\" = :key"),
                                           {{QStringLiteral("key"), key}});
    if (!rows)
        return rows.outcome();
    if (rows->isEmpty()) {
        job.PrintParagraph(Translate(QStringLiteral("Work Request record not found")));
        // A missing row counts as done here, unlike in load and save: the printed line already
        // tells the user.
        return Outcome::done();
    }
    const DbRow &row = rows->first();
    const QString last = row.text(QStringLiteral("LastName"));
    const QString first = row.text(QStringLiteral("FirstName"));
    const QDateTime requested = row.dateTime(QStringLiteral("Requested"));
    // When Requested cannot be read as a date, its stored text is printed as it stands rather than
    // left out.
    job.PrintHeading(Translate(QStringLiteral("Work Request Report")), row.text(QStringLiteral("NoteCategory")),
                     Translate(QStringLiteral("Submitted At")) + QLatin1Char(' ')
                         + (requested.isValid() ? GeneralDate(requested) : row.text(QStringLiteral("Requested"))));
    job.PrintTableRow(Translate(QStringLiteral("Requested By")), last + QStringLiteral(", ") + first);

    // IFNULL lets an empty first name find a person whose FirstName is null, which a plain
    // comparison never matches. If several persons share the name, LIMIT 1 takes one of them.
    const Result<DbRows> persons = m_db.query(QStringLiteral("SELECT Organization, Phone, Extension FROM Person "
                                                             "WHERE LastName = :last AND IFNULL(FirstName, '') = :first LIMIT 1"),
                                              {{QStringLiteral("last"), last}, {QStringLiteral("first"), first}});
    if (!persons)
        return persons.outcome();
    if (!persons->isEmpty()) {
        const DbRow &person = persons->first();
        const QString organization = person.text(QStringLiteral("Organization"));
        const QString phone = person.text(QStringLiteral("Phone"));
        const QString extension = person.text(QStringLiteral("Extension"));
        if (!organization.isEmpty())
            job.PrintTableRow(Translate(QStringLiteral("Requesor Organization")), organization);
        // Either part is enough for the row: no phone and extension 123 print as " ext. 123".
        if (!phone.isEmpty() || !extension.isEmpty())
            job.PrintTableRow(Translate(QStringLiteral("Requestor Phone")), phone + QStringLiteral(" ext. ") + extension);
    }
    // This is the organization stored with the request; the one printed above belongs to the
    // person record, and the two may differ.
    job.PrintTableRow(Translate(QStringLiteral("Organization")), row.text(QStringLiteral("Organization")));
    job.PrintTableRow(Translate(QStringLiteral("Cost")), costText(row.value(QStringLiteral("Cost"))));
    job.PrintTableRow(Translate(QStringLiteral("Completed")),
                      Translate(row.flag(QStringLiteral("Completed")) ? QStringLiteral("Yes") : QStringLiteral("No")));
    job.PrintSubHeading(Translate(QStringLiteral("Details")));
    // An empty description adds no paragraph under its heading.
    if (const QString note = row.text(QStringLiteral("Note")); !note.isEmpty())
        job.PrintParagraph(note);
    return Outcome::done();
}
