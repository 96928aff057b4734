#include "PersonProfileReport.h"

#include "Clock.h"
#include "Database.h"
#include "DeskReportText.h"
#include "Formats.h"
#include "PreparedStatement.h"
#include "Progress.h"
#include "ReferenceLists.h"
#include "ReportJob.h"

namespace {

void printPerson(ReportJob &job, Database &db, const ReferenceLists &lists, const DbRow &person,
                 Outcome *firstFailure)
{
    const auto text = [&](const char *field) { return person.text(QLatin1String(field)); };
    const auto filled = [&](std::initializer_list<const char *> fields) {
        for (const char *field : fields) {
            if (!text(field).isEmpty())
                return true;
        }
        return false;
    };

    job.PrintSubHeading(text("LastName") + QStringLiteral(", ") + text("FirstName"));
    if (filled({"Organization"}))
        job.PrintTableRow(QStringLiteral("Organization"), text("Organization"));
    if (filled({"SecretaryLast", "SecretaryFirst"}))
        job.PrintTableRow(QStringLiteral("Assistant"), text("SecretaryLast") + QStringLiteral(", ") + text("SecretaryFirst"));
    for (const char *field : {"Address1", "Address2", "Address3"}) {
        if (filled({field}))
            job.PrintTableRow(QString(), text(field));
    }
    if (filled({"Phone", "Extension", "Extension2"}))
        job.PrintTableRow(QStringLiteral("Phone"), text("Phone") + QStringLiteral(" ext. ") + text("Extension")
                                                       + QStringLiteral(" ") + text("Extension2"));

    // Asked once per person over thousands of persons: the statement stays prepared and
    // its cells are read by column.
    enum Column {
        Type,
        Number
    };
    PreparedStatement phones = db.prepared(
        QStringLiteral("SELECT Type, Number FROM Phones WHERE LastName = :last AND FirstName = :first"));
    phones.bind(0, text("LastName")).bind(1, text("FirstName"));
    while (phones.next())
        job.PrintTableRow(phones.text(Type), phones.text(Number));
    if (phones.outcome().isFailed() && !firstFailure->isFailed())
        *firstFailure = phones.outcome();

    if (filled({"Code1", "Code2", "Code3"}))
        job.PrintColumnRow(text("Code1"), text("Code2"), text("Code3"), QString());
    const QVariant asset = person.value(QStringLiteral("Asset"));
    const bool noLocation = asset.isNull() || asset.toString().trimmed().isEmpty() || asset.toString() == QLatin1String("0");
    job.PrintTableRow(QStringLiteral("Std. Location"),
                      noLocation ? QStringLiteral("None Defined") : lists.AssetNameFromId(asset));
    if (text("EventType").isEmpty())
        job.PrintTableRow(QStringLiteral("Space Type"), QStringLiteral("Undefined"));
    else
        job.PrintTableRow(QStringLiteral(" Space Type"), text("EventType"));
    job.PrintTableRow(QStringLiteral("Home Areas"), QString());
    job.PrintColumnRow(text("Area"), text("Area2"), text("Area3"), QString());
}

} // namespace

Outcome PersonProfileReport::print(ReportJob &job, Database &db, const ReferenceLists *lists)
{
    const ReferenceLists &names = lists ? *lists : ReferenceLists::instance();
    if (!job.isOpen())
        job.BeginPrintJob();
    job.PrintHeading(QStringLiteral("Profile Report"), QStringLiteral("Persons"),
                     QStringLiteral("Printed at ") + GeneralDate(Clock::instance().now()));
    Outcome firstFailure;
    if (const Result<DbRows> persons = db.query(QStringLiteral("SELECT * FROM Person ORDER BY LastName, FirstName"))) {
        int counter = 1;
        for (const DbRow &person : *persons) {
            ShowProgress(QStringLiteral("Processing Record ") + QString::number(counter));
            printPerson(job, db, names, person, &firstFailure);
            ++counter;
        }
    } else {
        firstFailure = persons.outcome();
    }
    return EndReportRun(job, firstFailure, QStringLiteral("Person Profile Report"));
}
