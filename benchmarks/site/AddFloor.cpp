/*
 * Replays the conflict check and the add of a reservation as plain SQL statements, with their
 * values worked out beforehand. The constructor prepares the statements once and keeps their
 * indexes, row() turns one reservation into bound values, and add() runs them in one transaction
 * on the shared BareSql connection. Two values cannot be known before the insert, so row() notes
 * their positions and add() puts the new row's number there. Use the object only when ready() is
 * true, and fill the Row's logEntry before an add that has a log.
 */
#include "AddFloor.h"

#include "Billing.h"
#include "Formats.h"
#include "LogFloor.h"

#include <QVariantMap>

namespace {

// The engine's own statements, as it writes them.
const char *const kAssetAllowed =
    "SELECT MaxOccupancy, LimitArea, LimitEventType, LimitOrganization, LimitPerson FROM Asset WHERE AssetID = :id";
const char *const kAssetOpen =
    "SELECT LimitHours, LimitSeasonal, SeasonStart, SeasonEnd, "
    "SundayOpen, SundayClose, MondayOpen, MondayClose, TuesdayOpen, TuesdayClose, "
    "WednesdayOpen, WednesdayClose, ThursdayOpen, ThursdayClose, FridayOpen, FridayClose, "
    "SaturdayOpen, SaturdayClose, sSundayOpen, sSundayClose, sMondayOpen, sMondayClose, "
    "sTuesdayOpen, sTuesdayClose, sWednesdayOpen, sWednesdayClose, sThursdayOpen, "
    "sThursdayClose, sFridayOpen, sFridayClose, sSaturdayOpen, sSaturdayClose "
    "FROM Asset WHERE AssetID = :id";
// The row of an add of the benchmark's values, its columns in the engine's order.
const char *const kInsert =
    "INSERT INTO \"Reservation\" (\"Asset\",\"Start\",\"End\",\"Name\",\"LastName\",\"FirstName\",\"EventType\","
    "\"Attendees\",\"Locked\",\"Private\",\"TextStart\",\"TextEnd\",\"BillHours\",\"BillDays\",\"Permanent\") "
    "VALUES (:Asset,:Start,:End,:Name,:LastName,:FirstName,:EventType,:Attendees,:Locked,:Private,:TextStart,"
    ":TextEnd,:BillHours,:BillDays,:Permanent)";
const char *const kLinks = "SELECT LinkID FROM AssetLink WHERE AssetID = :asset ORDER BY rowid";
const char *const kProfileNotes =
    "SELECT NoteCategory, \"Note\", Cost FROM ProfileNote WHERE LastName = :last AND FirstName = :first ORDER BY rowid";
const char *const kCategory = "SELECT 1 FROM NoteCategory WHERE Name = :name";
const char *const kCategoryInsert = "INSERT INTO NoteCategory (Name) VALUES (:name)";
// A NULL Name counts as empty and ASCII case is ignored, so "Setup" finds "SETUP". The unary plus
// keeps SQLite from using an index on NoteCategory for this term. Of several matches the lowest
// Key is taken.
const char *const kNoteFound =
    "SELECT \"Key\" FROM \"Note\" WHERE IFNULL(Name, '') = :name COLLATE NOCASE AND +NoteCategory = :category "
    "AND Reservation = :reservation ORDER BY \"Key\" LIMIT 1";
const char *const kNoteInsert = "INSERT INTO \"Note\" (Reservation, Name, NoteCategory, Cost, \"Note\") "
                                "VALUES (:reservation, :name, :category, :cost, :note)";
const char *const kNoteUpdate = "UPDATE \"Note\" SET Cost = :cost, \"Note\" = :note WHERE \"Key\" = :key";

BareSql::Value text(QByteArrayView bytes)
{
    BareSql::Value v;
    v.kind = BareSql::Value::Text;
    v.text = bytes.toByteArray();
    return v;
}

BareSql::Value integer(qint64 n)
{
    BareSql::Value v;
    v.kind = BareSql::Value::Integer;
    v.integer = n;
    return v;
}

} // namespace

AddFloor::AddFloor(BareSql &bare, const QString &checkSql, const QString &autoNotesSql) : m_bare(bare)
{
    // Empty SQL gives -1 just as a failed prepare does, so the single test for m_ready below
    // covers both.
    m_check = checkSql.isEmpty() ? -1 : bare.prepare(checkSql);
    // Needs m_check set first. For -1 column() returns -1 too, as it does when the check has no
    // result column called ID.
    m_checkId = bare.column(m_check, "ID");
    m_assetAllowed = bare.prepare(QString::fromLatin1(kAssetAllowed));
    m_assetOpen = bare.prepare(QString::fromLatin1(kAssetOpen));
    m_insert = bare.prepare(QString::fromLatin1(kInsert));
    m_links = bare.prepare(QString::fromLatin1(kLinks));
    m_autoNotes = autoNotesSql.isEmpty() ? -1 : bare.prepare(autoNotesSql);
    m_profileNotes = bare.prepare(QString::fromLatin1(kProfileNotes));
    m_category = bare.prepare(QString::fromLatin1(kCategory));
    m_categoryInsert = bare.prepare(QString::fromLatin1(kCategoryInsert));
    m_noteFound = bare.prepare(QString::fromLatin1(kNoteFound));
    m_noteInsert = bare.prepare(QString::fromLatin1(kNoteInsert));
    m_noteUpdate = bare.prepare(QString::fromLatin1(kNoteUpdate));
    m_ready = m_check >= 0 && m_checkId >= 0 && m_assetAllowed >= 0 && m_assetOpen >= 0 && m_insert >= 0
              && m_links >= 0 && m_autoNotes >= 0 && m_profileNotes >= 0 && m_category >= 0 && m_categoryInsert >= 0 && m_noteFound >= 0
              && m_noteInsert >= 0 && m_noteUpdate >= 0;
}

// For 10:00 to 11:00 this binds RStart 10:01 and REnd 10:59; a period shorter than two minutes
// gets a start after its end. Names the check statement does not have are dropped by values().
BareSql::Values AddFloor::checkValues(int asset, const QDateTime &start, const QDateTime &end, int current) const
{
    return m_bare.values(m_check, {{QStringLiteral("NAsset"), asset},
                                   {QStringLiteral("RStart"), start.addSecs(60)},
                                   {QStringLiteral("REnd"), end.addSecs(-60)},
                                   {QStringLiteral("NCurrent"), current}});
}

int AddFloor::check(const BareSql::Values &values)
{
    // With the limit of one row the result is 1 however many rows conflict, 0 for none and -1 on
    // failure.
    return m_bare.run(m_check, values, {m_checkId}, 1);
}

AddFloor::Row AddFloor::row(int asset, const QDateTime &start, const QDateTime &end, const QString &name,
                            const QString &last, const QString &first, const QString &event, int attendees,
                            int current) const
{
    Row row;
    row.firstCheck = checkValues(asset, start, end, current);
    row.secondCheck = row.firstCheck;
    // add() writes through this index, so the check SQL has to contain :NCurrent. parameter()
    // wants the colon in the name, while values() adds it itself.
    row.secondCheckCurrent = m_bare.parameter(m_check, ":NCurrent");
    row.asset = m_bare.values(m_assetAllowed, {{QStringLiteral("id"), asset}});
    const qint64 hours = BillHours(start, end);
    row.insert = m_bare.values(m_insert, {{QStringLiteral("Asset"), asset},
                                          {QStringLiteral("Start"), start},
                                          {QStringLiteral("End"), end},
                                          {QStringLiteral("Name"), name},
                                          {QStringLiteral("LastName"), last},
                                          {QStringLiteral("FirstName"), first},
                                          {QStringLiteral("EventType"), event},
                                          {QStringLiteral("Attendees"), attendees},
                                          {QStringLiteral("Locked"), 0},
                                          {QStringLiteral("Private"), 0},
                                          {QStringLiteral("TextStart"), GeneralDate(start)},
                                          {QStringLiteral("TextEnd"), GeneralDate(end)},
                                          {QStringLiteral("BillHours"), hours},
                                          {QStringLiteral("BillDays"), BillDays(hours)},
                                          {QStringLiteral("Permanent"), 0}});
    row.links = m_bare.values(m_links, {{QStringLiteral("asset"), asset}});
    // The 0 holds the place until the new number is known. It also settles the slot's kind, which
    // add() leaves alone when it replaces the number.
    row.autoNotes = m_bare.values(m_autoNotes, {{QStringLiteral("nReservation"), 0}});
    row.autoNotesReservation = m_bare.parameter(m_autoNotes, ":nReservation");
    row.profileNotes = m_bare.values(m_profileNotes, {{QStringLiteral("last"), last}, {QStringLiteral("first"), first}});
    return row;
}

// Stores one note of a reservation: adds its category if that is missing, then updates the note of
// the same name and category or inserts a new one. A second note with the same name and category
// therefore replaces the text and cost of the first instead of adding a row.
bool AddFloor::writeNote(const QByteArray &category, const QByteArray &name, const QByteArray &note, qint64 cost,
                         qint64 reservation)
{
    // A note without category or text is skipped, not failed, so the loops in add() go on to the
    // next one.
    if (category.isEmpty() || note.isEmpty())
        return true;
    const BareSql::Values named{text(category)};
    const int categories = m_bare.run(m_category, named);
    if (categories < 0 || (categories == 0 && m_bare.run(m_categoryInsert, named) < 0))
        return false;
    // :name, :category, :reservation by their numbers.
    if (!m_bare.start(m_noteFound, {text(name), text(category), integer(reservation)}))
        return false;
    qint64 key = -1;
    if (m_bare.next()) {
        key = m_bare.integer(0);
        // Reading on to the end lets next() reset the statement and release the cursor; stopping
        // at the first row would leave the query open during the write below.
        while (m_bare.next()) {
        }
    }
    // next() returns false at the end and on an error alike; only ok() tells "no such note" from a
    // failed read.
    if (!m_bare.ok())
        return false;
    // Values are bound by position, so their order must follow the first appearance of each
    // parameter in the SQL: reservation, name, category, cost, note here, and cost, note, key in
    // the update.
    if (key < 0)
        return m_bare.run(m_noteInsert, {integer(reservation), text(name), text(category), integer(cost), text(note)}) >= 0;
    return m_bare.run(m_noteUpdate, {integer(cost), text(note), integer(key)}) >= 0;
}

// Goes on only while each statement gives the expected number of rows: none for the checks, the
// insert and the linked assets, one for each read of the asset. BEGIN IMMEDIATE takes the write
// lock up front, so no other connection can store a conflicting row between the first check and
// the insert.
bool AddFloor::add(Row &row, LogFloor *log)
{
    // The engine reads the opening hours only of an asset whose hours are limited, and the
    // generated site has none: of that row, the first cell.
    if (!m_bare.exec("BEGIN IMMEDIATE") || m_bare.run(m_check, row.firstCheck, {m_checkId}, 1) != 0
        || m_bare.run(m_assetAllowed, row.asset) != 1 || m_bare.run(m_assetOpen, row.asset, {0}) != 1
        || m_bare.run(m_insert, row.insert) != 0) {
        return false;
    }
    // Read at once, because the inserts of categories and notes further down change the
    // connection's last row number.
    const qint64 id = m_bare.lastInsertId();
    // The second check has to leave out the new row, which would otherwise turn up as a conflict
    // with itself.
    row.secondCheck[size_t(row.secondCheckCurrent)].integer = id;
    row.autoNotes[size_t(row.autoNotesReservation)].integer = id;
    if (m_bare.run(m_check, row.secondCheck, {m_checkId}) != 0 || m_bare.run(m_links, row.links) != 0)
        return false;
    // The notes as the engine writes them: each row of a result read whole, then written.
    struct Note
    {
        QByteArray category, name, note;
        qint64 cost;
    };
    // Collected before anything is written, because BareSql has one running cursor and writeNote()
    // starts a query of its own on it.
    std::vector<Note> notes;
    const auto read = [&](int statement, const BareSql::Values &values, int category, int name, int note, int cost) {
        if (!m_bare.start(statement, values))
            return false;
        while (m_bare.next()) {
            // text() gives a view into the current row, which the next step invalidates, hence the
            // copies. A negative name column means that the query has none, and the fixed name is
            // used.
            notes.push_back({m_bare.text(category).toByteArray(),
                             name < 0 ? QByteArrayLiteral("Profile Note") : m_bare.text(name).toByteArray(),
                             m_bare.text(note).toByteArray(), m_bare.integer(cost)});
        }
        return m_bare.ok();
    };
    // SelectAutoNotes: StandardNote, NoteCategory, Note, Cost; ProfileNote: NoteCategory, Note, Cost.
    if (!read(m_autoNotes, row.autoNotes, 1, 0, 2, 3))
        return false;
    for (const Note &n : notes) {
        if (!writeNote(n.category, n.name, n.note, n.cost, id))
            return false;
    }
    // Without this the automatic notes would be written a second time along with the profile
    // notes.
    notes.clear();
    // All profile notes share one name, so of two in the same category the later one by rowid
    // overwrites the earlier through the update in writeNote().
    if (!read(m_profileNotes, row.profileNotes, 0, -1, 1, 2))
        return false;
    for (const Note &n : notes) {
        if (!writeNote(n.category, n.name, n.note, n.cost, id))
            return false;
    }
    if (log && !log->stage(row.logEntry, id))
        return false;
    // The log entry is moved only if the commit succeeded, since && stops at the first failure.
    return m_bare.exec("COMMIT") && (!log || log->move());
}
