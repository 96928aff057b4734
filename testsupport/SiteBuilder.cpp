/*
 * Turns small row records into INSERT statements for a test's database. Each adder chains its
 * fields into a column collector, which skips optional fields left unset and passes its map to the
 * one routine that builds and runs the statement. A refused row marks the running test as failed
 * but does not stop it: the caller goes on, with -1 where the adder returns a number.
 */
#include "SiteBuilder.h"

#include "Database.h"

#include <QStringList>
#include <QTest>

qint64 InsertRow(Database &db, const QString &table, const QVariantMap &values, const QVariantMap &more)
{
    QVariantMap columns = values;
    // Inserting a map replaces the values of keys already there, so a column in both maps is named
    // once, with the value from `more`. The key must be spelled exactly as in `values` to replace
    // it.
    columns.insert(more);
    QStringList names, placeholders;
    QVariantMap params;
    // Names, placeholders and parameters grow in step; the number is taken before the name is
    // appended, so the first placeholder is c0.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // Placeholders of our own: a column name need not be a valid parameter name.
        const QString placeholder = QStringLiteral("c%1").arg(names.size());
        names.append(QLatin1Char('"') + it.key() + QLatin1Char('"'));
        placeholders.append(QLatin1Char(':') + placeholder);
        params.insert(placeholder, it.value());
    }
    // The map yields its columns in key order: addAssetArea(db, 5, "North") gives INSERT INTO
    // "Asset/Area" ("AreaName","AssetID") VALUES (:c0,:c1), with c0 = North and c1 = 5. All three
    // texts go into one arg call, so a "%1" within a name is not expanded again.
    const Result<DbChange> done = db.execute(
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(u','), placeholders.join(u',')),
        params);
    if (!done) {
        // qFail only records the failure and returns, so the -1 below is still needed; the place
        // reported is this one, not the test's call.
        QTest::qFail(qPrintable(QStringLiteral("setup failed: ") + done.reason()), __FILE__, __LINE__);
        return -1;
    }
    return done->lastId;
}

namespace {

// The columns of a record: the fields it names, the ones left out not at all.
class Columns
{
public:
    Columns &set(const char *column, const QVariant &value)
    {
        m_values.insert(QLatin1String(column), value);
        return *this;
    }
    // Chosen only for a real std::optional; a plain QString or int converts to QVariant and takes
    // the overload above. An optional that holds an empty text still counts as set, so its column
    // is written.
    template<typename T>
    Columns &set(const char *column, const std::optional<T> &value)
    {
        if (value)
            set(column, QVariant::fromValue(*value));
        return *this;
    }
    // A text written as NULL when empty.
    Columns &setOrNull(const char *column, const QString &value)
    {
        // The empty QVariant is still an entry in the map, so the column is named in the
        // statement; leaving it out would give the column its default instead.
        return set(column, value.isEmpty() ? QVariant() : QVariant(value));
    }
    qint64 insert(Database &db, const char *table, const QVariantMap &more = {}) const
    {
        return InsertRow(db, QLatin1String(table), m_values, more);
    }

private:
    QVariantMap m_values;
};

} // namespace

qint64 addPerson(Database &db, const PersonRow &row)
{
    return Columns()
        .set("LastName", row.last)
        .set("FirstName", row.first)
        .set("Organization", row.organization)
        .set("EventType", row.eventType)
        .set("SearchProfile", row.searchProfile)
        .set("Asset", row.asset)
        .set("Area", row.area)
        .set("Area2", row.area2)
        .set("Area3", row.area3)
        .set("Storage", row.storage)
        .set("Phone", row.phone)
        .insert(db, "Person", row.more);
}

// The number is not optional here: left out, it is written as 0 rather than chosen by the
// database.
qint64 addAsset(Database &db, const AssetRow &row)
{
    return Columns()
        .set("AssetID", row.id)
        .set("Name", row.name)
        .set("Location", row.location ? 1 : 0)
        .set("Description", row.description)
        .set("MaxOccupancy", row.maxOccupancy)
        .insert(db, "Asset", row.more);
}

qint64 addReservation(Database &db, const ReservationRow &row)
{
    return Columns()
        .set("ID", row.id)
        .set("Asset", row.asset)
        .set("Start", row.start)
        .set("End", row.end)
        .set("Name", row.name)
        .set("Organization", row.organization)
        .set("LastName", row.last)
        .set("FirstName", row.first)
        .set("EventType", row.eventType)
        .set("Link", row.link)
        .insert(db, "Reservation", row.more);
}

qint64 addNote(Database &db, const NoteRow &row)
{
    return Columns()
        .set("Key", row.key)
        .set("Reservation", row.reservation)
        .set("Name", row.name)
        .set("NoteCategory", row.category)
        .set("Note", row.text)
        .set("Cost", row.cost)
        .insert(db, "Note", row.more);
}

// Since every field is optional, a record must set at least one, or fill `more`; otherwise the
// statement has an empty column list.
qint64 addWaitListEntry(Database &db, const WaitListRow &row)
{
    return Columns()
        .set("RequestID", row.id)
        .set("AssetID", row.asset)
        .set("Start", row.start)
        .set("End", row.end)
        .set("Name", row.name)
        .set("Organization", row.organization)
        .set("LastName", row.last)
        .set("FirstName", row.first)
        .set("EventType", row.eventType)
        .set("SearchProfile", row.searchProfile)
        .insert(db, "ExWaitList", row.more);
}

void addProfileStep(Database &db, const ProfileStepRow &row)
{
    Columns()
        .set("SearchProfile", row.profile)
        .set("Priority", row.priority)
        .set("AssetID", row.asset)
        .setOrNull("EventType", row.eventType)
        .setOrNull("Area", row.area)
        .insert(db, "SearchProfile");
}

// The column "e-mail" relies on InsertRow's quoting and numbered placeholders, as a hyphen cannot
// stand in a bare name or parameter.
qint64 addAttendee(Database &db, const AttendeeRow &row)
{
    return Columns()
        .set("AttendeeID", row.id)
        .set("ReservationID", row.reservation)
        .set("LastName", row.last)
        .set("FirstName", row.first)
        .set("e-mail", row.email)
        .insert(db, "Attendees");
}

void addArea(Database &db, const QString &name)
{
    Columns().set("Name", name).insert(db, "Area");
}

void addEventType(Database &db, const QString &name)
{
    Columns().set("Name", name).insert(db, "EventType");
}

void addOrganization(Database &db, const QString &name)
{
    Columns().set("Name", name).insert(db, "Organization");
}

// This list's name goes into StorageID, where the other three lists use Name.
void addStorage(Database &db, const QString &name)
{
    Columns().set("StorageID", name).insert(db, "Storage");
}

// Stores one direction only: addLink(db, 5, 7) writes asset 5 with link 7, and no row for 7 with
// 5.
void addLink(Database &db, int asset, int linked)
{
    Columns().set("AssetID", asset).set("LinkID", linked).insert(db, "AssetLink");
}

// Writes the pairing alone; the area's own row in Area comes from addArea.
void addAssetArea(Database &db, int asset, const QString &area)
{
    Columns().set("AssetID", asset).set("AreaName", area).insert(db, "Asset/Area");
}

void addAssetEventType(Database &db, int asset, const QString &eventType)
{
    Columns().set("AssetID", asset).set("EventType", eventType).insert(db, "Asset/Event");
}
