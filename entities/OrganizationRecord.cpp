/*
 * Moves one organization row between the database and the pane's text controls, driven by a single
 * table of control, column and caption. Loading hands ChangedFields both the shown texts and the
 * raw row; saving collects the controls reported as changed and lets PaneRecord write them against
 * that remembered row. A save therefore relies on an earlier load into the same `fields`. When
 * another desk got there first, the clashing columns are mapped back to their controls and
 * captions for the refusal.
 */
#include "OrganizationRecord.h"

#include "ChangedFields.h"
#include "Translate.h"
#include "ListKind.h"
#include "PaneRecord.h"
#include "SelectRecord.h"

namespace {

// Control, field and the caption that names it to the user, in the order a save handles them.
const char *const organizationColumns[][3] = {
    {"txtBillingFactor", "Billable", "Billing Factor"},
    {"txtBillingCode", "BillingCode", "Billing Code"},
    {"txtOrganizationCode1", "Code1", "Code1"},
    {"txtOrganizationCode2", "Code2", "Code2"},
    {"txtOrganizationCode3", "Code3", "Code3"},
    {"txtOrganizationLastName", "LastName", "Last Name"},
    {"txtOrganizationFirstName", "FirstName", "First Name"},
    {"txtOrganizationPhone", "Phone", "Phone"},
    {"txtOrganizationExtension", "Extension", "Ext."},
    {"txtOrganizationAddress1", "Address1", "Address"},
    {"txtOrganizationAddress2", "Address2", "Address"},
    {"txtOrganizationAddress3", "Address3", "Address"},
};

QString missingOrganization()
{
    return SelectRecord::goneOnLoad(ListKind::Organizations);
}

} // namespace

OrganizationRecord::OrganizationRecord(Database &db, QString name) : m_db(db), m_name(std::move(name)) {}

QString OrganizationRecord::fieldCaption(const QString &control)
{
    for (const auto &c : organizationColumns) {
        if (control == QLatin1String(c[0]))
            return Translate(QString::fromLatin1(c[2]));
    }
    return control;
}

QStringList OrganizationRecord::fieldNames()
{
    QStringList names;
    for (const auto &c : organizationColumns)
        names.append(QString::fromLatin1(c[0]));
    return names;
}

Outcome OrganizationRecord::load(ChangedFields &fields)
{
    const Result<DbRow> row =
        PaneRecord(m_db, QStringLiteral("Organization"), {{QStringLiteral("Name"), m_name}}).read(missingOrganization());
    if (!row)
        return row.outcome();
    // Texts and raw values are remembered separately: the texts are what the controls show, the
    // raw values are what a save compares with the row.
    for (const auto &c : organizationColumns)
        fields.remember(QString::fromLatin1(c[0]), row->text(QString::fromLatin1(c[1])));
    fields.rememberStored(PaneRecord::values(*row));
    return Outcome::done();
}

Outcome OrganizationRecord::save(ChangedFields &fields)
{
    PaneRecord::Writes writes;
    for (const auto &c : organizationColumns) {
        const QString control = QString::fromLatin1(c[0]);
        // A control left alone contributes no column, so another desk's change to it survives.
        // With nothing changed `writes` stays empty, and write() merely checks that the row still
        // exists.
        if (fields.isChanged(control))
            writes.append({QString::fromLatin1(c[1]), fields.shown(control)});
    }
    PaneRecord::Clash clash;
    DbRow stored;
    const Outcome written = PaneRecord(m_db, QStringLiteral("Organization"), {{QStringLiteral("Name"), m_name}})
                                .write(writes, fields.stored(), missingOrganization(), &clash, &stored);
    if (written)
        PaneRecord::remember(fields, writes, stored);
    // No clash columns means success, a missing row or a database error; each of these goes back
    // to the caller as it came.
    if (clash.columns.isEmpty())
        return written;
    // The fields another desk changed show what it stored; the others keep what was typed.
    QStringList captions;
    for (const auto &c : organizationColumns) {
        const QString field = QString::fromLatin1(c[1]);
        if (!PaneRecord::names(clash, {field}))
            continue;
        captions.append(Translate(QString::fromLatin1(c[2])));
        // Text and raw value move together. With the text alone refreshed, a later edit of this
        // field would be checked against the outdated value and refused once more.
        fields.remember(QString::fromLatin1(c[0]), clash.row.text(field));
        fields.rememberStored({{field, clash.row.value(field)}});
    }
    // Replaces the refusal from write(), which lists column names, with one that lists the
    // translated captions.
    return Outcome::refused(PaneRecord::changedElsewhere(captions));
}
