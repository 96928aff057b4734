/*
 * Fills a new site with made-up rows: the constructor fixes the span of days and the split into
 * places and equipment, and generate() creates the databases, inserts everything in one
 * transaction, rebuilds the indexes and switches the file to the write-ahead log. Names are
 * computed from a number, so rows of different tables agree without looking each other up. Random
 * choices come from one generator with a fixed seed. Insert failures collect in the caller's error
 * string, which stops later inserts and is checked once after the rows.
 */
#include "LargeSite.h"

#include "Billing.h"
#include "Database.h"
#include "Formats.h"
#include "ReservationData.h"
#include "Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace {

// Picked by a number modulo the list's size, so adding or reordering entries changes which rows
// get which type.
const QStringList kEventTypes{QStringLiteral("Office"), QStringLiteral("Desk"), QStringLiteral("Meeting"),
                              QStringLiteral("Training"), QStringLiteral("Guest")};
const QStringList kCategories{QStringLiteral("Catering"), QStringLiteral("Access"), QStringLiteral("Parking"),
                              QStringLiteral("Cleaning")};
constexpr int kAreas = 20;
constexpr int kOrganizations = 50;

// The number wraps, so an asset or person number can be passed directly: 19 gives "Area 20" and 20
// gives "Area 01" again.
QString area(int n) { return QStringLiteral("Area %1").arg(n % kAreas + 1, 2, 10, QLatin1Char('0')); }
QString organization(int n) { return QStringLiteral("Org %1").arg(n % kOrganizations + 1, 2, 10, QLatin1Char('0')); }

// A prepared insert that reports the first failure.
class Insert
{
public:
    // `error` is shared by the inserts of one generation. It must be empty at the start and
    // outlive this object, since run() does nothing once it holds text.
    Insert(QSqlDatabase &db, const QString &sql, QString *error)
        : m_query(db), m_error(error)
    {
        if (!m_query.prepare(sql))
            fail(sql);
    }
    bool run(const QVariantList &values)
    {
        // Lets callers ignore the result: after the first failure, be it in preparing or running,
        // the remaining inserts are skipped and the message stays.
        if (!m_error->isEmpty())
            return false;
        // Bound by position, so the values must follow the order of the column list in the
        // statement.
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        return m_query.exec() || fail(m_query.lastQuery());
    }

private:
    bool fail(const QString &what)
    {
        // Later failures do not replace the first message, which is the one nearest the cause.
        if (m_error->isEmpty())
            *m_error = what + QStringLiteral(": ") + m_query.lastError().text();
        return false;
    }
    QSqlQuery m_query;
    QString *m_error;
};

bool runSql(QSqlDatabase &db, const QString &sql, QString *error)
{
    // The query is local, so its statement is gone on return and cannot hold a lock against the
    // next command.
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

// The main file with `journal`, or none with the reason in *error.
std::unique_ptr<Database> openMain(const QString &path, Database::Journal journal, QString *error)
{
    Result<std::unique_ptr<Database>> opened = Database::open(path, journal);
    if (!opened) {
        *error = opened.reason();
        return nullptr;
    }
    return opened.take();
}

} // namespace

LargeSite::LargeSite(const Size &size, const QDateTime &now, int daysAhead)
    : m_size(size), m_now(now)
{
    // Midnight in UTC, as are the bookings made below, so that adding days never meets a clock
    // change. This day itself is the open end of the span: bookings fall before it.
    m_last = QDateTime(now.date().addDays(daysAhead), QTime(0, 0), Qt::UTC);
    m_first = m_last.addDays(-size.days);
    // A tenth of the locations is equipment, each linked to one place.
    m_places = size.locations - size.locations / 10;
    // Integer division rounds the equipment down: 205 locations give 185 places and 20 pieces of
    // equipment, and fewer than 10 give none.
    m_linkedPlaces = size.locations - m_places;
}

LargeSite::Size LargeSite::scaled(int reservations)
{
    Size size = full();
    // Keeps the bookings per day of the full site and changes the length of its history; locations
    // and persons stay as they are. If the full site had 100 a day, 20000 reservations would span
    // 200 days, and fewer than 9000 would still get 90 days, more thinly filled.
    const double perDay = double(size.reservations) / size.days;
    size.reservations = reservations;
    size.days = std::max(90, int(std::lround(reservations / perDay)));
    return size;
}

QString LargeSite::lastName(int n)
{
    // Zero padding makes the order as text the same as the order by number, up to 99999.
    return QStringLiteral("Last%1").arg(n, 5, 10, QLatin1Char('0'));
}

QString LargeSite::firstName(int n)
{
    // First names repeat after 97 persons (100 gives "First3"); the last name alone keeps persons
    // apart.
    return QStringLiteral("First%1").arg(n % 97);
}

bool LargeSite::generate(const QString &dataDir, QString *error)
{
    QElapsedTimer timer;
    timer.start();
    // Needed by Insert, which takes any text left here for an earlier failure.
    error->clear();
    if (!QDir().mkpath(dataDir)) {
        *error = QStringLiteral("cannot make ") + dataDir;
        return false;
    }
    const QDir dir(dataDir);
    const QString mainPath = dir.filePath(Schema::fileName(Schema::Kind::Main));
    if (QFile::exists(mainPath)) {
        *error = mainPath + QStringLiteral(" exists already");
        return false;
    }
    // Log and language files that exist are kept. The main file was found absent above, so it is
    // made in every case.
    for (const Schema::Kind kind : {Schema::Kind::Main, Schema::Kind::Log, Schema::Kind::Language}) {
        const QString path = dir.filePath(Schema::fileName(kind));
        if (kind != Schema::Kind::Main && QFile::exists(path))
            continue;
        if (const Outcome made = Schema::createDatabase(path, kind); !made) {
            *error = made.reason();
            return false;
        }
    }

    std::unique_ptr<Database> database = openMain(mainPath, Database::Journal::Rollback, error);
    if (!database)
        return false;
    QSqlDatabase &db = database->connection();
    // A fresh file that nobody else reads: no journal, no syncing, a large cache; the
    // indexes are built once at the end instead of row by row.
    QStringList indexes;
    {
        QSqlQuery q(db);
        // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text and cannot
        // be dropped, hence the NULL test. The text of the others is kept to build them again
        // after the rows.
        if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                   "AND tbl_name IN ('Reservation', 'Note', 'Attendees')"))) {
            *error = q.lastError().text();
            return false;
        }
        QStringList names;
        while (q.next()) {
            names.append(q.value(0).toString());
            indexes.append(q.value(1).toString());
        }
        // An open SELECT would keep the schema locked against DROP INDEX, which is also why the
        // names are gathered first and dropped in a loop of their own.
        q.finish();
        for (const QString &name : std::as_const(names)) {
            if (!runSql(db, QStringLiteral("DROP INDEX \"%1\"").arg(name), error))
                return false;
        }
    }
    // These have to run before BEGIN, as SQLite does not change them inside a transaction in the
    // same way. A negative cache size counts KiB, here 256 MiB.
    for (const char *pragma : {"PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF", "PRAGMA cache_size = -262144"}) {
        if (!runSql(db, QLatin1String(pragma), error))
            return false;
    }
    // One transaction around all rows and indexes; otherwise each insert would be committed by
    // itself.
    if (!runSql(db, QStringLiteral("BEGIN"), error))
        return false;

    // With the same size and dates a repeated run draws the same rows. Each draw moves the
    // generator on, so one added or removed pick() changes the random values of the rows after it.
    QRandomGenerator rng(20260302);
    // Gives 0 to n - 1; `n` must be above 0.
    const auto pick = [&](int n) { return int(rng.bounded(n)); };

    // Reference tables.
    Insert areaRow(db, QStringLiteral("INSERT INTO Area (Name) VALUES (?)"), error);
    for (int i = 0; i < kAreas; ++i)
        areaRow.run({area(i)});
    Insert eventRow(db, QStringLiteral("INSERT INTO EventType (Name) VALUES (?)"), error);
    for (const QString &e : kEventTypes)
        eventRow.run({e});
    Insert orgRow(db, QStringLiteral("INSERT INTO Organization (Name) VALUES (?)"), error);
    for (int i = 0; i < kOrganizations; ++i)
        orgRow.run({organization(i)});
    Insert categoryRow(db, QStringLiteral("INSERT INTO NoteCategory (Name) VALUES (?)"), error);
    for (const QString &c : kCategories)
        categoryRow.run({c});
    Insert standardRow(db, QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\", Cost) VALUES (?, ?, ?, ?)"),
                       error);
    // The automatic notes of the meeting places below refer to this note by its name.
    standardRow.run({QStringLiteral("Coffee"), QStringLiteral("Catering"), QStringLiteral("Coffee and water"), 150000});
    standardRow.run({QStringLiteral("Badge"), QStringLiteral("Access"), QStringLiteral("Visitor badge"), 0});

    // Locations: places first, then the equipment linked to them.
    Insert assetRow(db, QStringLiteral("INSERT INTO Asset (AssetID, Name, Location, MaxOccupancy, SortOrder) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                    error);
    Insert assetArea(db, QStringLiteral("INSERT INTO \"Asset/Area\" (AssetID, AreaName) VALUES (?, ?)"), error);
    Insert assetEvent(db, QStringLiteral("INSERT INTO \"Asset/Event\" (AssetID, EventType) VALUES (?, ?)"), error);
    Insert autoNote(db, QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES (?, ?, ?)"), error);
    Insert assetLink(db, QStringLiteral("INSERT INTO AssetLink (AssetID, LinkID) VALUES (?, ?)"), error);
    // Places take the ids 1 to m_places and equipment the ids after them; the links and the
    // blocking reservations below rely on this split.
    for (int id = 1; id <= m_size.locations; ++id) {
        const bool place = id <= m_places;
        // About two thirds of the places get an occupancy of 8 to 20, the others 0. Equipment gets
        // 0 without a draw.
        assetRow.run({id, QStringLiteral("%1 %2").arg(place ? QStringLiteral("Location") : QStringLiteral("Equipment")).arg(id, 4, 10, QLatin1Char('0')),
                      place ? 1 : 0, place && pick(3) > 0 ? 8 + pick(13) : 0, id});
        assetArea.run({id, area(id)});
        // The reservations below use the same formula, so an asset is booked for the event type it
        // is listed with.
        const QString eventType = kEventTypes[id % kEventTypes.size()];
        assetEvent.run({id, eventType});
        if (place && eventType == QLatin1String("Meeting"))
            autoNote.run({id, eventType, QStringLiteral("Coffee")});
        // Place `id` is paired with equipment m_places + id: with 185 places, place 1 gets asset
        // 186.
        if (place && id <= m_linkedPlaces)
            assetLink.run({id, m_places + id});
    }

    Insert personRow(db, QStringLiteral("INSERT INTO Person (LastName, FirstName, Organization, EventType, Asset, Area, ID) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     error);
    Insert profileNote(db, QStringLiteral("INSERT INTO ProfileNote (LastName, FirstName, NoteCategory, \"Note\", Cost) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                       error);
    // The usual asset of a person wraps within the places, so it is never equipment. Each
    // twentieth person, beginning with number 0, also gets a profile note.
    for (int n = 0; n < m_size.persons; ++n) {
        personRow.run({lastName(n), firstName(n), organization(n), kEventTypes[n % kEventTypes.size()],
                       1 + n % m_places, area(n), 10000 + n});
        if (n % 20 == 0)
            profileNote.run({lastName(n), firstName(n), QStringLiteral("Access"), QStringLiteral("Needs a parking badge"), 0});
    }

    // Reservations: one a day at most per place, spread evenly over the years, each place
    // starting at a phase of its own; every reservation of a linked place blocks its
    // equipment for the same period.
    Insert reservationRow(db, QStringLiteral("INSERT INTO Reservation (ID, Asset, Start, \"End\", Name, Organization, LastName, FirstName, EventType, Area, "
                                             "Link, Attendees, TextStart, TextEnd, BillHours, BillDays, SLockStart, SLockEnd) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          error);
    Insert noteRow(db, QStringLiteral("INSERT INTO \"Note\" (Reservation, Name, NoteCategory, \"Note\", Cost) VALUES (?, ?, ?, ?, ?)"),
                   error);
    Insert attendeeRow(db, QStringLiteral("INSERT INTO Attendees (ReservationID, LastName, FirstName, \"e-mail\") VALUES (?, ?, ?, ?)"),
                       error);
    const qint64 days = m_first.date().daysTo(m_last.date());
    // A booking of a linked place writes two rows, so linked places count twice in the divisor.
    // With 185 places, 20 of them linked, 41000 reservations give 200 per place: 37000 bookings
    // and 4000 blocks. The division rounds down, and the cap at `days` keeps a place to one
    // booking a day.
    const int perPlace = int(std::min<qint64>(days, m_size.reservations / (m_places + m_linkedPlaces)));
    QHash<qint64, QString> texts; // formatting dates is slow; the site has few distinct ones
    const auto text = [&](const QDateTime &dt) {
        // Seconds are enough as a key because the bookings all use UTC, so equal keys mean equal
        // text.
        const qint64 key = dt.toSecsSinceEpoch();
        auto it = texts.constFind(key);
        if (it == texts.cend())
            it = texts.insert(key, GeneralDate(dt));
        return *it;
    };
    int nextId = 1;
    // The error test ends the loop at the next place; until then Insert skips the remaining rows.
    for (int asset = 1; asset <= m_places && error->isEmpty(); ++asset) {
        const double phase = rng.generateDouble();
        for (int k = 0; k < perPlace; ++k) {
            // With 400 days, 200 bookings and a phase of 0.5, the bookings fall on days 1, 3, 5
            // and so on up to 399. The phase is below 1, so the last one stays inside the span.
            const QDate day = m_first.date().addDays(qint64((k + phase) * double(days) / perPlace));
            // Starts lie between 7:00 and 12:30 and last 1 to 6 hours, so a booking ends by 18:30
            // on its own day and cannot run into the next one.
            const QDateTime start(day, QTime(7 + pick(6), pick(2) * 30), Qt::UTC);
            const QDateTime end = start.addSecs(3600 * (1 + pick(6)));
            const int person = pick(m_size.persons);
            const qint64 hours = BillHours(start, end);
            const QVariant startSql = Database::toSql(start), endSql = Database::toSql(end);
            // Kept aside because the block, the notes and the attendees refer to it, while nextId
            // may move on for the block.
            const int id = nextId++;
            const QString eventType = kEventTypes[asset % kEventTypes.size()];
            // The last two values compare the start and the end with m_now separately, so a
            // booking under way gets 1 and 0.
            reservationRow.run({id, asset, startSql, endSql, lastName(person) + QStringLiteral(", ") + firstName(person),
                                organization(person), lastName(person), firstName(person), eventType, area(asset), 0,
                                1 + pick(8), text(start), text(end), hours, BillDays(hours), start < m_now ? 1 : 0,
                                end < m_now ? 1 : 0});
            if (asset <= m_linkedPlaces) {
                // The block takes an id of its own and carries the place's reservation id in Link,
                // where an ordinary booking has 0. Period, person and billing values repeat those
                // of the booking.
                reservationRow.run({nextId++, m_places + asset, startSql, endSql,
                                    lastName(person) + QStringLiteral(", ") + firstName(person), organization(person),
                                    lastName(person), firstName(person), QString(BlockEventType), area(asset), id,
                                    1, text(start), text(end), hours, BillDays(hours), 0, 0});
            }
            // Notes and attendees belong to the place's booking, never to its block. Their number
            // follows from the id and not from a draw: reservation 24 gets a note for 1 person
            // with a cost of 40000.
            if (id % 4 == 0) {
                noteRow.run({id, QStringLiteral("Setup"), kCategories[id % kCategories.size()],
                             QStringLiteral("Prepare the room for %1 people").arg(1 + id % 12), qint64(id % 5) * 10000});
            }
            if (id % 10 == 0) {
                for (int a = 0; a < 2; ++a) {
                    const int guest = pick(m_size.persons);
                    attendeeRow.run({id, lastName(guest), firstName(guest),
                                     lastName(guest).toLower() + QStringLiteral("@example.com")});
                }
            }
        }
    }
    // The one check for all the inserts above, whose results were ignored; it must come before the
    // indexes are built and the work is committed.
    if (!error->isEmpty())
        return false;
    // Counted from the start of generate(), so it includes creating the files and dropping the
    // indexes.
    m_rowSeconds = timer.elapsed() / 1000.0;
    for (const QString &sql : std::as_const(indexes)) {
        if (!runSql(db, sql, error))
            return false;
    }
    if (!runSql(db, QStringLiteral("COMMIT"), error))
        return false;
    // Gives up this connection before the file is synced and opened in another journal mode. `db`
    // refers into the object and must not be used from here on.
    database.reset();
    // Written without syncing: put it on the disk now, or the first benchmark's writes
    // would wait behind the flush of the whole file.
    {
        // ReadWrite opens the file without emptying it, and fsync() flushes the file's data
        // whichever handle wrote it.
        QFile file(mainPath);
        if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0) {
            *error = QStringLiteral("cannot sync ") + mainPath;
            return false;
        }
    }
    // The programs open the file with the write-ahead log; the generator made it without.
    database = openMain(mainPath, Database::Journal::Wal, error);
    // SQLite stores the write-ahead mode in the file, so opening it this way once is enough for
    // later connections.
    if (!database)
        return false;
    // Set only when everything succeeded; less m_rowSeconds it is the time for indexes, commit,
    // syncing and the switch of journal.
    m_seconds = timer.elapsed() / 1000.0;
    return true;
}
