/*
 * Reads all persons into memory, then prints them one after the other and looks up each one's
 * further telephone numbers on the way. Field ties the SELECT list, the array in Person and the
 * lookups in printPerson together, so a change to one must be made in the others. If the persons
 * cannot be read, the loop is skipped; a failed telephone lookup does not stop it. Either way the
 * first failure travels in firstFailure to EndReportRun, which is called on both paths.
 */
#include "PersonProfileReport.h"

#include "Clock.h"
#include "Database.h"
#include "DeskReportText.h"
#include "Formats.h"
#include "PreparedStatement.h"
#include "Progress.h"
#include "ReferenceLists.h"
#include "ReportJob.h"

#include <array>
#include <vector>

namespace {

// The fields the profile prints, in the order the statement selects them.
enum Field {
    // Each value is the column's number in the SELECT, from 0 for LastName to 18 for Asset,
    // because cells are fetched by number. A column added or moved in only one of the two places
    // shifts the others silently.
    LastName,
    FirstName,
    Organization,
    SecretaryLast,
    SecretaryFirst,
    Address1,
    Address2,
    Address3,
    Phone,
    Extension,
    Extension2,
    Code1,
    Code2,
    Code3,
    EventType,
    Area,
    Area2,
    Area3,
    Asset // read as a value: a number, or a text left in an older database
};

// One row of the person list, copied out of the statement so that it stays usable after the
// statement is gone.
struct Person
{
    // Asset stands last in Field and so doubles as the array's size: 18 texts with indexes 0 to
    // 17. A new text field must therefore go before it.
    std::array<QString, Asset> texts;
    QVariant asset;
};

// Every person in name order, read by column at once: the statement is not kept open while
// the pages are laid out (and the progress shown).
Result<std::vector<Person>> readPersons(Database &db)
{
    PreparedStatement rows = db.prepared(QStringLiteral(
        "SELECT LastName, FirstName, Organization, SecretaryLast, SecretaryFirst, Address1, Address2, Address3, Phone, "
        "\"Extension\", Extension2, Code1, Code2, Code3, EventType, Area, Area2, Area3, Asset FROM Person "
        "ORDER BY LastName, FirstName"));
    std::vector<Person> persons;
    while (rows.next()) {
        // The reference is good only until the next emplace_back, which may move the elements, so
        // it is taken anew for each row.
        Person &person = persons.emplace_back();
        for (int field = 0; field < Asset; ++field)
            person.texts[size_t(field)] = rows.text(field);
        person.asset = rows.value(Asset);
    }
    // The loop ends on a failure as well as after the last row, so the outcome is asked
    // afterwards. Persons read before a failure are discarded and a cut list is not printed as the
    // whole directory.
    if (rows.outcome().isFailed())
        return rows.outcome();
    return persons;
}

// Prints one person's block. Only the telephone lookup can fail here, and its failure goes to
// firstFailure while the rest of the block is still printed.
void printPerson(ReportJob &job, Database &db, const ReferenceLists &lists, const Person &person, Outcome *firstFailure)
{
    const auto text = [&](Field field) -> const QString & { return person.texts[size_t(field)]; };
    // True as soon as one of the fields has text, so a line made of several fields is left out
    // only when all of them are empty.
    const auto filled = [&](std::initializer_list<Field> fields) {
        for (const Field field : fields) {
            if (!text(field).isEmpty())
                return true;
        }
        return false;
    };

    job.PrintSubHeading(text(LastName) + QStringLiteral(", ") + text(FirstName));
    if (filled({Organization}))
        job.PrintTableRow(QStringLiteral("Organization"), text(Organization));
    if (filled({SecretaryLast, SecretaryFirst}))
        job.PrintTableRow(QStringLiteral("Assistant"), text(SecretaryLast) + QStringLiteral(", ") + text(SecretaryFirst));
    for (const Field field : {Address1, Address2, Address3}) {
        if (filled({field}))
            job.PrintTableRow(QString(), text(field));
    }
    // The joining words are fixed: phone "555" with extension "12" prints as "555 ext. 12" and a
    // trailing blank for the empty second extension.
    if (filled({Phone, Extension, Extension2}))
        job.PrintTableRow(QStringLiteral("Phone"), text(Phone) + QStringLiteral(" ext. ") + text(Extension)
                                                       + QStringLiteral(" ") + text(Extension2));

    // Asked once per person over thousands of persons: the statement stays prepared and
    // its cells are read by column.
    enum Column {
        // The positions in the SELECT below, to be kept in its order.
        Type,
        Number
    };
    PreparedStatement phones = db.prepared(
        QStringLiteral("SELECT Type, Number FROM Phones WHERE LastName = :last AND FirstName = :first"));
    // Bound by position: 0 is :last and 1 is :first, the order in which the statement names them.
    phones.bind(0, text(LastName)).bind(1, text(FirstName));
    while (phones.next())
        job.PrintTableRow(phones.text(Type), phones.text(Number));
    // Numbers read before the failure are already printed and stay. An earlier person's failure is
    // not replaced.
    if (phones.outcome().isFailed() && !firstFailure->isFailed())
        *firstFailure = phones.outcome();

    if (filled({Code1, Code2, Code3}))
        job.PrintColumnRow(text(Code1), text(Code2), text(Code3), QString());
    const QVariant &asset = person.asset;
    // Null, blank and zero all mean that no location is set. Comparing as text catches a numeric 0
    // and a stored "0" alike.
    const bool noLocation = asset.isNull() || asset.toString().trimmed().isEmpty() || asset.toString() == QLatin1String("0");
    job.PrintTableRow(QStringLiteral("Std. Location"),
                      noLocation ? QStringLiteral("None Defined") : lists.AssetNameFromId(asset));
    if (text(EventType).isEmpty())
        job.PrintTableRow(QStringLiteral("Space Type"), QStringLiteral("Undefined"));
    else
        job.PrintTableRow(QStringLiteral(" Space Type"), text(EventType));
    // Printed even when all three areas are empty, as are the location and space type, whereas the
    // codes and address lines appear only when filled.
    job.PrintTableRow(QStringLiteral("Home Areas"), QString());
    job.PrintColumnRow(text(Area), text(Area2), text(Area3), QString());
}

} // namespace

Outcome PersonProfileReport::print(ReportJob &job, Database &db, const ReferenceLists *lists)
{
    // The shared lists are asked for only when the caller brings none.
    const ReferenceLists &names = lists ? *lists : ReferenceLists::instance();
    if (!job.isOpen())
        job.BeginPrintJob();
    job.PrintHeading(QStringLiteral("Profile Report"), QStringLiteral("Persons"),
                     QStringLiteral("Printed at ") + GeneralDate(Clock::instance().now()));
    Outcome firstFailure;
    if (const Result<std::vector<Person>> persons = readPersons(db)) {
        int counter = 1;
        for (const Person &person : *persons) {
            ShowProgress(QStringLiteral("Processing Record ") + QString::number(counter));
            printPerson(job, db, names, person, &firstFailure);
            ++counter;
        }
    } else {
        // Assigned without a test, as no person has been printed on this path and no earlier
        // failure can be lost.
        firstFailure = persons.outcome();
    }
    return EndReportRun(job, firstFailure, QStringLiteral("Person Profile Report"));
}
