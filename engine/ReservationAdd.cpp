// Adding a reservation: its checks, its row, the blocks of linked assets, the automatic
// and profile notes; and the notes of a reservation.

#include "Reservation.h"

#include "Billing.h"
#include "Clock.h"
#include "Formats.h"
#include "PreparedStatement.h"
#include "RowValues.h"
#include "ScopedText.h"

Result<int> Reservation::Add()
{
    const int oldId = m_data.id;
    int id = 0;
    const QString action = tr(QStringLiteral("Add")); // the log's words for it, looked up once
    // A booking refused is told before its user is asked a name for the log. The checks run
    // again in the transaction, where they decide.
    const auto checks = [this] {
        return runReported(QStringLiteral("Add"), [this] { return checkAdd(); });
    };
    if (const Outcome checked = prepareAddLog(action, checks); !checked)
        return checked;
    const Outcome added = runReported(QStringLiteral("Add"), [&]() -> Outcome {
        // A retry starts from the record as the caller left it.
        m_data.id = oldId;
        m_operationRows.clear();
        m_logStaged.clear();
        Transaction tx(*m_db);
        if (!tx.isActive())
            return dbFailed(tx.begun());
        const Result<int> result = addInTransaction();
        m_operationRows.clear();
        if (!result)
            return result.outcome();
        if (!logAction(action) || !committed(tx))
            return failed();
        id = *result;
        return Outcome::done();
    });
    if (!added) {
        // The rows were rolled back and their number may be given again: the record must
        // not keep it, or a later Save would change another reservation.
        m_data.id = oldId;
        return added;
    }
    m_placement = placement(m_data.start, m_data.end, m_data.asset, m_data.link);
    m_written.clear();
    finishLog();
    return id;
}

Outcome Reservation::checkAdd()
{
    if (!m_data.start.isValid() || !m_data.end.isValid() || m_data.end < m_data.start)
        return Outcome::refused(kInvalidPeriod);

    setTask(QStringLiteral("First Conflict Check"));
    if (const Outcome free = conflictFree({}, {}, {}, {}); !free)
        return free;
    setTask(QStringLiteral("Check Asset"));
    if (const Outcome allowed = assetAllowed(); !allowed)
        return allowed;
    setTask(QStringLiteral("Check Asset Open"));
    if (const Outcome open = assetOpen(); !open)
        return open;
    return Outcome::done();
}

Result<int> Reservation::addInTransaction()
{
    if (const Outcome checked = checkAdd(); !checked)
        return checked;

    setTask(QStringLiteral("Adding Record"));
    const Result<int> id = insertRow(false, 0);
    if (!id)
        return id;
    m_data.id = *id;

    // Under the transaction's write lock no other desk can have stored a rival row since
    // the first check; the second check stays as the guard of the rule itself.
    setTask(QStringLiteral("Second Conflict Check"));
    if (const Outcome free = conflictFree({}, {}, {}, {}); !free)
        return free;

    setTask(QStringLiteral("Searching for Linked Assets"));
    // Every add asks, and most assets have none: the one value bound by position, the one
    // cell read by index, all read before the first block is written.
    QList<int> links;
    {
        PreparedStatement q =
            m_db->prepared(QStringLiteral("SELECT LinkID FROM AssetLink WHERE AssetID = :asset ORDER BY rowid"));
        q.bind(0, m_data.asset);
        while (q.next())
            links.append(int(q.integer(0)));
        if (q.outcome().isFailed()) {
            fail(q.outcome());
            return failed();
        }
    }
    if (!links.isEmpty()) {
        // While blocks are made the record checks as a block: blocks may overlap blocks.
        const ScopedText event(m_data.eventType, BlockEventType);
        setTask(QStringLiteral("Linked Asset Reservation"));
        for (const int linkedAsset : std::as_const(links)) {
            setTask(QStringLiteral("First Check Conflict, Linked Asset"));
            if (const Outcome free = conflictFree(-1, linkedAsset, {}, {}); !free) {
                if (free.isRefused())
                    setTask(QStringLiteral("Conflict with Linked Asset"));
                return free;
            }
            setTask(QStringLiteral("Adding Linked Asset Reservation"));
            const Result<int> blockId = insertRow(true, linkedAsset);
            if (!blockId)
                return blockId;
            setTask(QStringLiteral("Updating Display List: Linked Asset"));
            updateDisplay(*blockId);
            setTask(QStringLiteral("Second conflic check, Linked Asset"));
            if (const Outcome free = conflictFree({}, {}, {}, {}); !free)
                return free;
        }
    }

    setTask(QStringLiteral("Adding Auto Notes"));
    if (!addAutoNotes())
        return failed();
    setTask(QStringLiteral("Updating Display List"));
    updateDisplay(0);
    return m_data.id;
}

Result<int> Reservation::insertRow(bool block, int blockAsset)
{
    setTask(block ? QStringLiteral("Setting Linked Asset Reservation") : QStringLiteral("Setting Values"));
    const QDateTime now = Clock::instance().now();
    const qint64 hours = BillHours(m_data.start, m_data.end);
    RowValues v;
    v.reserve(25); // every column below
    v.put(QStringLiteral("Asset"), block ? blockAsset : m_data.asset);
    v.put(QStringLiteral("Start"), m_data.start);
    if (!block && m_data.start < now)
        v.putFlag(QStringLiteral("SLockStart"), true);
    v.put(QStringLiteral("End"), m_data.end);
    if (!block && m_data.end < now)
        v.putFlag(QStringLiteral("SLockEnd"), true);
    v.putText(QStringLiteral("Name"), m_data.name);
    v.putText(QStringLiteral("Organization"), m_data.organization);
    v.putText(QStringLiteral("LastName"), m_data.lastName);
    v.putText(QStringLiteral("FirstName"), m_data.firstName);
    v.putText(QStringLiteral("EventType"), block ? QString(BlockEventType) : m_data.eventType);
    v.putText(QStringLiteral("Area"), m_data.area);
    v.putText(QStringLiteral("Code1"), m_data.code1);
    v.putText(QStringLiteral("Code2"), m_data.code2);
    v.putText(QStringLiteral("Code3"), m_data.code3);
    v.putText(QStringLiteral("Password"), m_data.password);
    if (!block)
        v.putText(QStringLiteral("URL"), m_data.url);
    if (block)
        v.put(QStringLiteral("Link"), m_data.id);
    else if (m_data.link > 0)
        v.put(QStringLiteral("Link"), m_data.link);
    v.put(QStringLiteral("Attendees"), m_data.attendees);
    v.putFlag(QStringLiteral("Locked"), m_data.locked);
    v.putFlag(QStringLiteral("Private"), m_data.isPrivate);
    v.put(QStringLiteral("TextStart"), GeneralDate(m_data.start));
    v.put(QStringLiteral("TextEnd"), GeneralDate(m_data.end));
    v.put(QStringLiteral("BillHours"), hours);
    v.put(QStringLiteral("BillDays"), BillDays(hours));
    v.putFlag(QStringLiteral("Permanent"), m_data.permanent);

    setTask(block ? QStringLiteral("Saving Linked Asset Reservation") : QStringLiteral("Saving Record"));
    qint64 id = 0;
    if (!exec(v.insertSql(QStringLiteral("Reservation")), v, nullptr, &id))
        return failed();
    m_operationRows.insert(int(id));
    return int(id);
}

bool Reservation::addAutoNotes()
{
    const ScopedText scope(m_procedure, QStringLiteral("Add AutoNotes"));
    DbRows rows;
    if (!openSaved(QStringLiteral("SelectAutoNotes"), {{QStringLiteral("nReservation"), m_data.id}}, &rows))
        return false;
    for (const DbRow &row : std::as_const(rows)) {
        if (!writeSingleNote(row.text(QStringLiteral("NoteCategory")), row.text(QStringLiteral("StandardNote")),
                             row.text(QStringLiteral("Note")), row.integer(QStringLiteral("Cost")))) {
            return false;
        }
    }
    if (!m_rules.profileNotes)
        return true;
    if (!select(QStringLiteral("SELECT NoteCategory, \"Note\", Cost FROM ProfileNote "
                               "WHERE LastName = :last AND FirstName = :first ORDER BY rowid"),
                {{QStringLiteral("last"), m_data.lastName}, {QStringLiteral("first"), m_data.firstName}}, &rows)) {
        return false;
    }
    for (const DbRow &row : std::as_const(rows)) {
        if (!writeSingleNote(row.text(QStringLiteral("NoteCategory")), QStringLiteral("Profile Note"),
                             row.text(QStringLiteral("Note")), row.integer(QStringLiteral("Cost")))) {
            return false;
        }
    }
    return true;
}

Outcome Reservation::SetSingleNote(const QString &category, const QString &name, const QString &note, qint64 cost)
{
    return storeNote(category, name, note, cost, false);
}

Outcome Reservation::AddPickedNote(const QString &category, const QString &name, const QString &note, qint64 cost)
{
    if (name.isEmpty())
        return Outcome::refused(QStringLiteral("A note needs a name."));
    if (category.isEmpty())
        return Outcome::refused(QStringLiteral("A note needs a category."));
    return storeNote(category, name, note.isNull() ? QStringLiteral("") : note, cost, true);
}

Outcome Reservation::storeNote(const QString &category, const QString &name, const QString &note, qint64 cost,
                               bool withoutText)
{
    if (m_data.id <= 0)
        return Outcome::refused(kNotStored);
    m_failure = {};
    const ScopedText scope(m_procedure, QStringLiteral("Set Single Note"));
    // No handler of its own: a failure goes back to the caller unreported.
    Transaction tx(*m_db);
    if (!tx.isActive())
        return dbFailed(tx.begun());
    DbRows rows;
    if (!select(QStringLiteral("SELECT 1 FROM Reservation WHERE ID = :id"), {{QStringLiteral("id"), m_data.id}}, &rows))
        return failed();
    // A note belongs to a stored reservation; one deleted meanwhile gets none.
    if (rows.isEmpty())
        return Outcome::refused(kGoneRow);
    const bool written = withoutText ? writeNote(category, name, note, cost) : writeSingleNote(category, name, note, cost);
    if (!written || !committed(tx))
        return failed();
    return Outcome::done();
}

bool Reservation::writeSingleNote(const QString &category, const QString &givenName, const QString &note, qint64 cost)
{
    if (category.isEmpty() || note.isEmpty())
        return true;
    return writeNote(category, givenName, note, cost);
}

bool Reservation::writeNote(const QString &category, const QString &givenName, const QString &note, qint64 cost)
{
    // A note without a name is one name: Null and empty text alike (as stored, and as given).
    const QString name = givenName.isNull() ? QStringLiteral("") : givenName;
    DbRows rows;
    if (!select(QStringLiteral("SELECT 1 FROM NoteCategory WHERE Name = :name"), {{QStringLiteral("name"), category}},
                &rows)) {
        return false;
    }
    if (rows.isEmpty()
        && !exec(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES (:name)"), {{QStringLiteral("name"), category}})) {
        return false;
    }
    // "+NoteCategory" keeps SQLite off the category's index: a category is shared by notes
    // of all years, the reservation's own notes are a handful.
    if (!select(QStringLiteral("SELECT \"Key\" FROM \"Note\" WHERE IFNULL(Name, '') = :name COLLATE NOCASE "
                               "AND +NoteCategory = :category AND Reservation = :reservation ORDER BY \"Key\" LIMIT 1"),
                {{QStringLiteral("name"), name},
                 {QStringLiteral("category"), category},
                 {QStringLiteral("reservation"), m_data.id}},
                &rows)) {
        return false;
    }
    // A note without text (one picked by name) adds the note where it is missing, and leaves
    // one already there, and its text, as it is.
    if (!rows.isEmpty() && note.isEmpty())
        return true;
    if (rows.isEmpty()) {
        return exec(QStringLiteral("INSERT INTO \"Note\" (Reservation, Name, NoteCategory, Cost, \"Note\") "
                                   "VALUES (:reservation, :name, :category, :cost, :note)"),
                    {{QStringLiteral("reservation"), m_data.id},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("category"), category},
                     {QStringLiteral("cost"), cost},
                     {QStringLiteral("note"), note}});
    }
    return exec(QStringLiteral("UPDATE \"Note\" SET Cost = :cost, \"Note\" = :note WHERE \"Key\" = :key"),
                {{QStringLiteral("cost"), cost},
                 {QStringLiteral("note"), note},
                 {QStringLiteral("key"), rows.first().integer(QStringLiteral("Key"))}});
}

Outcome Reservation::AddRequestMisc(int requestId)
{
    if (m_data.id <= 0)
        return Outcome::refused(kNotStored);
    return runReported(QStringLiteral("Add Request Miscellaneous"), [&]() -> Outcome {
        Transaction tx(*m_db);
        if (!tx.isActive())
            return dbFailed(tx.begun());
        const QVariantMap params{{QStringLiteral("nSource"), requestId}, {QStringLiteral("nDestination"), m_data.id}};
        if (!execSaved(QStringLiteral("CopyRequestNotes"), params)
            || !execSaved(QStringLiteral("CopyRequestAttendees"), params) || !committed(tx)) {
            return failed();
        }
        return Outcome::done();
    });
}
