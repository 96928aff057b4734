/*
 * Prints the stored details of one asset, person or organization as table rows in a job that is
 * already running. Each public method has `readRecord` print the sub-heading and fetch the row,
 * then passes that row to small helpers that each print one kind of line and mostly leave out what
 * is empty. The outcome of the read steers the rest: done goes on to the rows, refused means no
 * record and ends the section quietly, and failed goes back to the caller. The methods share no
 * state apart from the job they print into.
 */
#include "RecordProfile.h"

#include "Database.h"
#include "DeskReportText.h"
#include "Translate.h"
#include "ReportJob.h"

namespace {

// Reads the record and prints the heading and, when there is no record, the line saying
// so; the first row comes back in `row` when there is one.
Outcome readRecord(ReportJob &job, Database &db, const QString &heading, const QString &missing, const QString &sql,
                   const QVariantMap &params, DbRow *row)
{
    // The heading goes out before the query, so it stands in the report even when the read fails
    // or finds nothing.
    job.PrintSubHeading(Translate(heading));
    const Result<DbRows> rows = db.query(sql, params);
    if (!rows)
        return rows.outcome();
    // Refused, not failed, marks the missing record: the caller stops printing rows, and
    // `sectionOutcome` then turns it into done. `row` is left as it was.
    if (rows->isEmpty()) {
        job.PrintParagraph(Translate(missing));
        return Outcome::refused(missing);
    }
    *row = rows->first();
    return Outcome::done();
}

// A finished section: a missing record is no failure.
Outcome sectionOutcome(const Outcome &read)
{
    return read.isFailed() ? read : Outcome::done();
}

// `label` goes through the translation table, while `field` must be the column's name as the
// database has it.
void rowWhenFilled(ReportJob &job, const DbRow &row, const char *label, const char *field)
{
    const QString value = row.text(QLatin1String(field));
    if (!value.isEmpty())
        job.PrintTableRow(Translate(QLatin1String(label)), value);
}

// Empty lines are skipped, so with only Address1 and Address3 filled the two print directly below
// each other. The empty label keeps them in the value column.
void addressRows(ReportJob &job, const DbRow &row)
{
    for (const char *field : {"Address1", "Address2", "Address3"}) {
        const QString value = row.text(QLatin1String(field));
        if (!value.isEmpty())
            job.PrintTableRow(QString(), value);
    }
}

// "Last, First", also when one of them is empty; printed when either is filled.
void nameRow(ReportJob &job, const DbRow &row, const char *label, const char *last, const char *first)
{
    // With the last name Smith and no first name this prints "Smith, "; the comma stays in either
    // case.
    const QString lastName = row.text(QLatin1String(last));
    const QString firstName = row.text(QLatin1String(first));
    if (!lastName.isEmpty() || !firstName.isEmpty())
        job.PrintTableRow(Translate(QLatin1String(label)), lastName + QStringLiteral(", ") + firstName);
}

// The column names are fixed here, so a table printed through this helper needs both Phone and
// Extension. One filled field is enough for the row, and the "ext." is then printed even without
// an extension.
void phoneRow(ReportJob &job, const DbRow &row, const char *label)
{
    const QString phone = row.text(QStringLiteral("Phone"));
    const QString extension = row.text(QStringLiteral("Extension"));
    if (!phone.isEmpty() || !extension.isEmpty())
        job.PrintTableRow(Translate(QLatin1String(label)), phone + QStringLiteral(" ext. ") + extension);
}

// One filled value prints both halves, the other label standing beside an empty value; only when
// both are empty does the row disappear.
void pairWhenFilled(ReportJob &job, const DbRow &row, const char *label1, const char *field1, const char *label2,
                    const char *field2)
{
    const QString value1 = row.text(QLatin1String(field1));
    const QString value2 = row.text(QLatin1String(field2));
    if (!value1.isEmpty() || !value2.isEmpty())
        job.PrintTableRowPair(Translate(QLatin1String(label1)), value1, Translate(QLatin1String(label2)), value2);
}

} // namespace

Outcome RecordProfile::printAsset(ReportJob &job, Database &db, qint64 assetId)
{
    DbRow row;
    const Outcome read = readRecord(job, db, QStringLiteral("Asset Profile"), QStringLiteral("Asset Record Not Found"),
                                    QStringLiteral("SELECT * FROM Asset WHERE AssetID = :id"),
                                    {{QStringLiteral("id"), assetId}}, &row);
    // Both a missing record and a failed read end here; `sectionOutcome` lets only the failure
    // through.
    if (!read)
        return sectionOutcome(read);
    rowWhenFilled(job, row, "Description", "Description");
    // Printed even when empty, unlike the rows that go through `rowWhenFilled`.
    job.PrintTableRow(Translate(QStringLiteral("Max. Occupancy")), row.text(QStringLiteral("MaxOccupancy")));
    // A base charge plus either a charge per day or one per unit of CostUnit minutes.
    const QString blank = QStringLiteral(" ");
    // A base of 10, a day charge of 50 and a CostHour of 8 with a CostUnit of 30 read as "10 plus
    // 50/Day or 8/30 Minutes", given labels that translate to themselves. CostHour is thus shown
    // as the price of one CostUnit, not of an hour.
    const QString cost = AmountFieldText(row.value(QStringLiteral("CostBase"))) + blank + Translate(QStringLiteral("plus"))
                         + blank + AmountFieldText(row.value(QStringLiteral("CostDay"))) + QStringLiteral("/")
                         + Translate(QStringLiteral("Day")) + blank + Translate(QStringLiteral("or")) + blank
                         + AmountFieldText(row.value(QStringLiteral("CostHour"))) + QStringLiteral("/")
                         + row.text(QStringLiteral("CostUnit")) + blank + Translate(QStringLiteral("Minutes"));
    job.PrintTableRow(Translate(QStringLiteral("Room Cost")), cost);
    pairWhenFilled(job, row, "Jack", "Jack", "Port", "Port");
    pairWhenFilled(job, row, "Station Type", "StationType", "Default Extension", "DefaultExtension");
    rowWhenFilled(job, row, "Switch Interface", "PbxGateway");
    return Outcome::done();
}

// Both names must match. The query has no ORDER BY, so among people of the same name the database
// decides which row comes first.
Outcome RecordProfile::printPerson(ReportJob &job, Database &db, const QString &lastName, const QString &firstName)
{
    DbRow row;
    const Outcome read = readRecord(job, db, QStringLiteral("Person Profile"), QStringLiteral("Person Record Not Found"),
                                    QStringLiteral("SELECT * FROM Person WHERE LastName = :last AND FirstName = :first"),
                                    {{QStringLiteral("last"), lastName}, {QStringLiteral("first"), firstName}}, &row);
    if (!read)
        return sectionOutcome(read);
    // The assistant's name is held in the person's own row, so no second record is read.
    nameRow(job, row, "Assistant", "SecretaryLast", "SecretaryFirst");
    addressRows(job, row);
    phoneRow(job, row, "Phone");
    rowWhenFilled(job, row, "Organization", "Organization");
    rowWhenFilled(job, row, "EventType", "EventType");
    rowWhenFilled(job, row, "Storage", "Storage");
    rowWhenFilled(job, row, "Search Profile", "SearchProfile");
    rowWhenFilled(job, row, "Area", "Area");
    rowWhenFilled(job, row, "Area2", "Area2");
    rowWhenFilled(job, row, "Area3", "Area3");
    rowWhenFilled(job, row, "e-mail", "e-mail");
    // The label differs from the column name: people and organizations both have a Code1, and
    // separate labels let the translation table word them differently.
    rowWhenFilled(job, row, "PersonCode1", "Code1");
    rowWhenFilled(job, row, "PersonCode2", "Code2");
    rowWhenFilled(job, row, "PersonCode3", "Code3");
    return Outcome::done();
}

Outcome RecordProfile::printOrganization(ReportJob &job, Database &db, const QString &name)
{
    DbRow row;
    const Outcome read = readRecord(job, db, QStringLiteral("Organization Profile"),
                                    QStringLiteral("Organization Record Not Found"),
                                    QStringLiteral("SELECT * FROM Organization WHERE Name = :name"),
                                    {{QStringLiteral("name"), name}}, &row);
    if (!read)
        return sectionOutcome(read);
    // The contact is stored as two name columns of the organization's row and is not looked up
    // among the persons.
    nameRow(job, row, "Organization Contact", "LastName", "FirstName");
    addressRows(job, row);
    phoneRow(job, row, "Organization Phone");
    rowWhenFilled(job, row, "OrganizationCode1", "Code1");
    rowWhenFilled(job, row, "OrganizationCode2", "Code2");
    rowWhenFilled(job, row, "OrganizationCode3", "Code3");
    rowWhenFilled(job, row, "Billing Code", "BillingCode");
    return Outcome::done();
}
