#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

class Database;

// Test rows put straight into a site's database, as another program might have stored them.
//
// Each add* writes one row from a small record whose fields are named at the call, in the
// order they are declared here:
//     addAsset(db, {.id = 5, .name = "Room 5", .maxOccupancy = 4});
//     addReservation(db, {.asset = 5, .start = at9, .end = at11, .eventType = "Meeting"});
// A field left out keeps the column's default (save that an asset is a location unless told
// otherwise), so a row holds only what the test names; any other column goes by its name into
// `more`. Every value is bound. A row the database refuses
// fails the running test with the database's message. A deliberately malformed row (a NULL
// key, a date in a foreign format, a table of an old design) is written with its own SQL by
// the test that needs it, so that it stands out.

// A moment in UTC, as the database stores it.
inline QDateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
}

// Inserts one row into `table`: the columns of `values`, with those of `more` added or
// taking their place (a fixture's defaults, then what the test names). Column names are
// quoted, so reserved words and names with "/" serve; every value is bound. Returns the new
// row's rowid; on a failure the running test fails with the database's message and -1
// comes back.
qint64 InsertRow(Database &db, const QString &table, const QVariantMap &values, const QVariantMap &more = {});

// A person; both names are always written ("" stays "", a null QString is NULL).
struct PersonRow
{
    QString last = {};
    QString first = {};
    std::optional<QString> organization = {};
    std::optional<QString> eventType = {};
    std::optional<QString> searchProfile = {};
    std::optional<int> asset = {}; // the person's own location
    std::optional<QString> area = {};
    std::optional<QString> area2 = {};
    std::optional<QString> area3 = {};
    std::optional<QString> storage = {};
    std::optional<QString> phone = {};
    QVariantMap more = {};
};

// An asset: a location unless `location` is false.
struct AssetRow
{
    int id = 0;
    QString name = {};
    bool location = true;
    std::optional<QString> description = {};
    std::optional<int> maxOccupancy = {};
    QVariantMap more = {};
};

// A reservation; its ID comes from the database unless `id` names one.
struct ReservationRow
{
    std::optional<qint64> id = {};
    int asset = 0;
    QDateTime start = {};
    QDateTime end = {};
    std::optional<QString> name = {};
    std::optional<QString> organization = {};
    std::optional<QString> last = {};
    std::optional<QString> first = {};
    std::optional<QString> eventType = {};
    std::optional<qint64> link = {}; // the reservation this one belongs to
    QVariantMap more = {};
};

// A note of a reservation.
struct NoteRow
{
    std::optional<qint64> key = {};
    qint64 reservation = 0;
    std::optional<QString> name = {};
    std::optional<QString> category = {};
    std::optional<QString> text = {};
    std::optional<qint64> cost = {};
    QVariantMap more = {};
};

// A request on the wait list.
struct WaitListRow
{
    std::optional<qint64> id = {};
    std::optional<int> asset = {};
    std::optional<QDateTime> start = {};
    std::optional<QDateTime> end = {};
    std::optional<QString> name = {};
    std::optional<QString> organization = {};
    std::optional<QString> last = {};
    std::optional<QString> first = {};
    std::optional<QString> eventType = {};
    std::optional<QString> searchProfile = {};
    QVariantMap more = {};
};

// An attendee of a reservation.
struct AttendeeRow
{
    std::optional<qint64> id = {};
    qint64 reservation = 0;
    QString last = {};
    QString first = {};
    std::optional<QString> email = {};
};

// One step of a search profile; an empty event type or area is stored as NULL (no wish).
struct ProfileStepRow
{
    QString profile = {};
    int priority = 0;
    int asset = 0;
    QString eventType = {};
    QString area = {};
};

// Each returns the new row's rowid: the asset's number, the reservation's ID, the note's Key,
// the wait-list request's ID, the attendee's ID.
qint64 addPerson(Database &db, const PersonRow &row);
qint64 addAsset(Database &db, const AssetRow &row);
qint64 addReservation(Database &db, const ReservationRow &row);
qint64 addNote(Database &db, const NoteRow &row);
qint64 addWaitListEntry(Database &db, const WaitListRow &row);
void addProfileStep(Database &db, const ProfileStepRow &row);
qint64 addAttendee(Database &db, const AttendeeRow &row);

// The named lists.
void addArea(Database &db, const QString &name);
void addEventType(Database &db, const QString &name);
void addOrganization(Database &db, const QString &name);
void addStorage(Database &db, const QString &name);

// What an asset allows or is linked with.
void addLink(Database &db, int asset, int linked);                         // AssetLink: booked together
void addAssetArea(Database &db, int asset, const QString &area);           // Asset/Area
void addAssetEventType(Database &db, int asset, const QString &eventType); // Asset/Event
