#include "OrganizationRecord.h"

#include "ChangedFields.h"
#include "ListKind.h"
#include "PaneRecord.h"
#include "SelectRecord.h"

namespace {

// Control and field, in the order a save handles them.
const char *const columns[][2] = {
    {"txtBillingFactor", "Billable"},
    {"txtBillingCode", "BillingCode"},
    {"txtOrganizationCode1", "Code1"},
    {"txtOrganizationCode2", "Code2"},
    {"txtOrganizationCode3", "Code3"},
    {"txtOrganizationLastName", "LastName"},
    {"txtOrganizationFirstName", "FirstName"},
    {"txtOrganizationPhone", "Phone"},
    {"txtOrganizationExtension", "Extension"},
    {"txtOrganizationAddress1", "Address1"},
    {"txtOrganizationAddress2", "Address2"},
    {"txtOrganizationAddress3", "Address3"},
};

QString missing()
{
    return SelectRecord::goneOnLoad(ListKind::Organizations);
}

} // namespace

OrganizationRecord::OrganizationRecord(Database &db, QString name) : m_db(db), m_name(std::move(name)) {}

QStringList OrganizationRecord::fieldNames()
{
    QStringList names;
    for (const auto &c : columns)
        names.append(QString::fromLatin1(c[0]));
    return names;
}

Outcome OrganizationRecord::load(ChangedFields &fields)
{
    const Result<DbRow> row =
        PaneRecord(m_db, QStringLiteral("Organization"), {{QStringLiteral("Name"), m_name}}).read(missing());
    if (!row)
        return row.outcome();
    for (const auto &c : columns)
        fields.remember(QString::fromLatin1(c[0]), row->text(QString::fromLatin1(c[1])));
    return Outcome::done();
}

Outcome OrganizationRecord::save(ChangedFields &fields)
{
    PaneRecord::Writes writes;
    for (const auto &c : columns) {
        const QString control = QString::fromLatin1(c[0]);
        if (fields.isChanged(control))
            writes.append({QString::fromLatin1(c[1]), fields.shown(control)});
    }
    const Outcome written =
        PaneRecord(m_db, QStringLiteral("Organization"), {{QStringLiteral("Name"), m_name}}).write(writes, missing());
    if (written)
        fields.acceptAll();
    return written;
}
