/*
 * Reads one person, location or organization into a list of captioned values. The load clears what
 * an earlier one left, picks a branch by list kind, runs one query and turns the first row into
 * fields; the found flag is set last, once the fields are filled. A person also leaves the
 * defaults for a reservation in members of their own. The key comparison stands apart from the
 * database and decides from the keys alone whether two of them mean the same record.
 */
#include "SelectRecord.h"

#include "Database.h"
#include "Translate.h"
#include "ListKind.h"
#include "ReferenceLists.h"
#include "WholeWrite.h"

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Trims the parts and drops blank ones together with their separator: "555" and "12" with " x"
// give "555 x12", while "555" and an empty extension give just "555".
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    }
    return kept.join(separator);
}

} // namespace

// A kind that is neither Locations nor Organizations gets the person wording, 0 included.
QString SelectRecord::goneOnLoad(int selectType)
{
    if (selectType == ListKind::Locations)
        return Translate(QStringLiteral("Trouble Opening Asset Record, Possibly deleted by another user"));
    if (selectType == ListKind::Organizations)
        return Translate(QStringLiteral("Trouble Opening organizaton Record, Possibly deleted by another user"));
    return Translate(QStringLiteral("Trouble opening person record, possibly deleted by another user."));
}

bool SelectRecord::Key::sameRecord(const Key &other) const
{
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    const bool person = ListKind::isPersons(selectType);
    const bool otherPerson = ListKind::isPersons(other.selectType);
    // Two different person lists can show the same person, so the kinds need not be equal here; a
    // person never matches a location or an organization.
    if (person || otherPerson)
        return person && otherPerson && same(name, other.name) && same(firstName, other.firstName);
    if (selectType != other.selectType)
        return false;
    // Numbers decide only when both keys have one: 7 and 9 differ even under one name. If either
    // is 0 the names decide, so a key with number 7 matches a key without a number that has the
    // same name.
    if (selectType == ListKind::Locations && assetNumber > 0 && other.assetNumber > 0)
        return assetNumber == other.assetNumber;
    return same(name, other.name);
}

Outcome SelectRecord::load(Database &db, const ReferenceLists &lists, const Key &key)
{
    const int selectType = key.selectType;
    const QString &name = key.name;
    const QString &firstName = key.firstName;
    // Cleared before the first return, so a refused or failed load leaves no values of the record
    // loaded before.
    m_found = false;
    m_name.clear();
    m_fields.clear();
    m_searchProfile.clear();
    m_eventType.clear();
    m_organization.clear();
    m_firstArea.clear();
    const auto notFound = [selectType] { return Outcome::refused(goneOnLoad(selectType)); };
    // Fields appear in the order of these calls, so moving a call moves its line in the list.
    const auto add = [this](const char *caption, const QString &value) {
        m_fields.append({QString::fromLatin1(caption), value});
    };

    // Kind 0 names no record and is refused without asking the database.
    if (selectType == 0)
        return notFound();
    if (ListKind::isPersons(selectType)) {
        const QVariantMap names{{QStringLiteral("Last"), name}, {QStringLiteral("First"), firstName}};
        const Result<DbRows> rows =
            db.query(QStringLiteral("SELECT * FROM Person WHERE LastName = :Last AND FirstName = :First"), names);
        if (!rows)
            return rows.outcome();
        if (rows->isEmpty())
            return notFound();
        const DbRow &r = rows->first();
        add("Organization", r.text(QStringLiteral("Organization")));
        add("Space Type", r.text(QStringLiteral("EventType")));
        add("Phone", joined({r.text(QStringLiteral("Phone")), r.text(QStringLiteral("Extension"))}, QStringLiteral(" x")));
        add("e-Mail", r.text(QStringLiteral("e-Mail")));
        add("Areas", joined({r.text(QStringLiteral("Area")), r.text(QStringLiteral("Area2")), r.text(QStringLiteral("Area3"))},
                            QStringLiteral(", ")));
        // A number of 0 or below means no home location: the field is still added, with an empty
        // value, and no name is looked up.
        const int asset = int(r.integer(QStringLiteral("Asset")));
        add("Home Location", asset > 0 ? lists.AssetNameFromId(asset) : QString());
        add("Search Profile", r.text(QStringLiteral("SearchProfile")));
        add("Storage", r.text(QStringLiteral("Storage")));
        add("Address", joined({r.text(QStringLiteral("Address1")), r.text(QStringLiteral("Address2")),
                               r.text(QStringLiteral("Address3"))},
                              QStringLiteral(", ")));
        // The same columns as shown above, kept a second time so that a caller need not search the
        // fields by caption.
        m_searchProfile = r.text(QStringLiteral("SearchProfile"));
        m_eventType = r.text(QStringLiteral("EventType"));
        m_organization = r.text(QStringLiteral("Organization"));
        m_firstArea = r.text(QStringLiteral("Area"));
        m_found = true;
        return Outcome::done();
    }

    if (selectType == ListKind::Locations) {
        // By number: the list may show a cut name, or "ERROR n" for a duplicate.
        const Result<DbRows> rows =
            key.assetNumber > 0 ? db.query(QStringLiteral("SELECT * FROM Asset WHERE AssetID = :Asset"),
                                           {{QStringLiteral("Asset"), key.assetNumber}})
                                : db.query(QStringLiteral("SELECT * FROM Asset WHERE Name = :Name ORDER BY AssetID"),
                                           {{QStringLiteral("Name"), name}});
        if (!rows)
            return rows.outcome();
        if (rows->isEmpty())
            return notFound();
        // A search by name can find several locations; the query orders them by number, so of 12
        // and 40 the row of 12 is taken.
        const DbRow &r = rows->first();
        const qint64 number = r.integer(QStringLiteral("AssetID"));
        // Taken from the row, not from the key, whose name may be cut. The other kinds leave
        // m_name empty.
        m_name = r.text(QStringLiteral("Name"));
        // Also from the row, so a location found by name shows its number too.
        add("Asset Number", QString::number(number));
        add("Description", r.text(QStringLiteral("Description")));
        add("Location", yesNo(r.flag(QStringLiteral("Location"))));
        add("Maximum Occupancy", QString::number(r.integer(QStringLiteral("MaxOccupancy"))));
        add("Floor Level", QString::number(r.integer(QStringLiteral("LocationLvl"))));
        add("Station Type", r.text(QStringLiteral("StationType")));
        add("Default Extension", r.text(QStringLiteral("DefaultExtension")));
        m_found = true;
        return Outcome::done();
    }

    if (selectType == ListKind::Organizations) {
        const Result<DbRows> rows =
            db.query(QStringLiteral("SELECT * FROM Organization WHERE Name = :Name"), {{QStringLiteral("Name"), name}});
        if (!rows)
            return rows.outcome();
        // The name is the whole key of an organization; the number and first name in `key` play no
        // part.
        if (rows->isEmpty())
            return notFound();
        const DbRow &r = rows->first();
        add("Billable", r.text(QStringLiteral("Billable")));
        add("Billing Code", r.text(QStringLiteral("BillingCode")));
        // First name before last name; if one is blank, the other stands alone without a stray
        // space.
        add("Contact", joined({r.text(QStringLiteral("FirstName")), r.text(QStringLiteral("LastName"))}, QStringLiteral(" ")));
        add("Phone", joined({r.text(QStringLiteral("Phone")), r.text(QStringLiteral("Extension"))}, QStringLiteral(" x")));
        add("Address", joined({r.text(QStringLiteral("Address1")), r.text(QStringLiteral("Address2")),
                               r.text(QStringLiteral("Address3"))},
                              QStringLiteral(", ")));
        m_found = true;
        return Outcome::done();
    }
    // A kind that matched no branch is refused like a missing record, with the person message.
    return notFound();
}
