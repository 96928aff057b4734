// The table transfers of the database update: reading the old tables, the field copy,
// the renumbering and the steps from the assets to the attendees, repeats and codes.

#include "DatabaseUpdate.h"

#include "Database.h"
#include "TableWriter.h"
#include "UpdateProgress.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The bar runs from 0 to 6000 here (percent times 60), so the step is two percent. With 1000 rows
// and m_fill2 at 0, row 20 gives 120 and leaves the bar alone, while row 21 gives 126 and moves
// it.
constexpr int BarStep = 120; // the per-table bar moves only by more than this

} // namespace

// ---------------------------------------------------------------------------------------
// Transfer helpers

bool DatabaseUpdate::openSource(const QString &table, Source &source)
{
    if (!m_old) {
        fail(QStringLiteral("The old database is not open."));
        return false;
    }
    // An empty column list means that the table is missing or cannot be examined, so this is
    // caught before any SELECT runs against it.
    if (TableWriter::columns(m_old->connection(), table).isEmpty()) {
        fail(QStringLiteral("The old database has no table '%1'.").arg(table));
        return false;
    }
    source.query = QSqlQuery(m_old->connection());
    source.query.setForwardOnly(true);
    const QString from = TableWriter::quoted(table);
    if (!source.query.exec(QStringLiteral("SELECT count(*) FROM ") + from) || !source.query.next()) {
        failSql(source.query.lastError(), QStringLiteral("Opening the old table"));
        return false;
    }
    source.count = source.query.value(0).toLongLong();
    // The same query object is used again for the rows, so the count is closed first.
    source.query.finish();
    // Read in the order the rows were stored; the reservation numbers follow it.
    if (!source.query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(from))
        && !source.query.exec(QStringLiteral("SELECT * FROM ") + from)) {
        failSql(source.query.lastError(), QStringLiteral("Opening the old table"));
        return false;
    }
    // The names are kept in result order, so position i in fields is also the position to pass to
    // query.value().
    const QSqlRecord record = source.query.record();
    for (int i = 0; i < record.count(); ++i)
        source.fields << record.fieldName(i);
    return true;
}

// Creates the writer only when the table exists, and leaves the pointer untouched on failure.
// Columns are later addressed by their position in the list read here, so the writer must not
// outlive a change to the table's design.
bool DatabaseUpdate::openTarget(const QString &table, std::unique_ptr<TableWriter> &writer)
{
    if (!m_new) {
        fail(QStringLiteral("The new database is not open."));
        return false;
    }
    const QStringList columns = TableWriter::columns(m_new->connection(), table);
    if (columns.isEmpty()) {
        fail(QStringLiteral("The new database has no table '%1'.").arg(table));
        return false;
    }
    writer = std::make_unique<TableWriter>(m_new->connection(), table, columns);
    return true;
}

// Gives one Field for each source column, in source order and including the skipped ones, because
// copyFields() uses the position in this list to read the row. A column the new table lacks gets
// target -1, which is reported only once a row holds something to write there.
QList<DatabaseUpdate::Field> DatabaseUpdate::mapFields(const Source &source, const TableWriter &writer,
                                                       const QString &skip, const QString &translate,
                                                       const QString &map) const
{
    QList<Field> fields;
    for (const QString &name : source.fields) {
        Field f;
        f.name = name;
        f.target = writer.indexOf(name);
        f.map = map;
        if (!skip.isEmpty() && name.compare(skip, Qt::CaseInsensitive) == 0)
            f.role = Field::Skip;
        else if (!translate.isEmpty() && name.compare(translate, Qt::CaseInsensitive) == 0)
            f.role = Field::Translate;
        fields << f;
    }
    return fields;
}

// Fills two parallel lists for TableWriter: targets->at(n) is the column that values->at(n) goes
// to. Nulls and skipped columns are left out, so the set of columns can differ from row to row. A
// problem in one field is reported and the remaining fields are still copied, so the row itself is
// not given up.
void DatabaseUpdate::copyFields(const QSqlQuery &row, const QList<Field> &fields, QList<int> *targets,
                                QVariantList *values)
{
    targets->resize(0);
    values->resize(0);
    for (int i = 0; i < fields.size(); ++i) {
        const Field &f = fields.at(i);
        m_field = f.name;
        if (f.role == Field::Skip)
            continue;
        const QVariant value = row.value(i);
        if (f.role == Field::Translate || f.role == Field::Reference) {
            // A reference of 0 or empty names no reservation: the new row keeps what it has.
            bool isNumber = false;
            // Text that is not a number also converts to 0, so isNumber is tested as well. A
            // stored 0 is passed over quietly, while a value such as "abc" goes on to renumber(),
            // fails there and is reported.
            if (f.role == Field::Reference && (value.isNull() || (value.toLongLong(&isNumber) == 0 && isNumber)))
                continue;
            qint64 number = 0;
            if (!renumber(value, &number, f.map)) {
                if (f.role == Field::Translate) {
                    // Translated whether or not it is empty: an empty reference names no reservation.
                    fail(QStringLiteral("%1 %2 is not in the translation table")
                             .arg(f.map == RequestMap ? QStringLiteral("Request") : QStringLiteral("Reservation"),
                                  value.isNull() ? QStringLiteral("(empty)") : value.toString()));
                    continue;
                }
                // Kept, the old number would name whichever reservation has it now.
                fail(QStringLiteral("%1 %2 names no transferred reservation; set to 0").arg(f.name, value.toString()));
            }
            // When a Reference was not found, number still holds its initial 0 at this point, and
            // that 0 is what gets written.
            if (f.target < 0) {
                fail(QStringLiteral("The new table has no field '%1'").arg(f.name));
                continue;
            }
            targets->append(f.target);
            values->append(number);
            continue;
        }
        if (value.isNull())
            continue; // the new row keeps what the table gives it
        if (f.target < 0) {
            fail(QStringLiteral("The new table has no field '%1'").arg(f.name));
            continue;
        }
        targets->append(f.target);
        values->append(value);
    }
}

// Looks an old number up in the temporary table named by map. The result is false for null, for
// text that is no number, for an unknown number and for a failed lookup alike, and *newNumber is
// then left as the caller set it.
bool DatabaseUpdate::renumber(const QVariant &oldNumber, qint64 *newNumber, const QString &map)
{
    if (oldNumber.isNull() || !m_new)
        return false;
    bool ok = false;
    const qint64 key = oldNumber.toLongLong(&ok);
    if (!ok)
        return false;
    // One prepared lookup is kept per map and reused for each row. The map name is part of the SQL
    // text because a table name cannot be a bound value, which is why each map needs its own
    // statement.
    std::unique_ptr<QSqlQuery> &lookup = m_lookups[map];
    if (!lookup) {
        lookup = std::make_unique<QSqlQuery>(m_new->connection());
        lookup->setForwardOnly(true);
        lookup->prepare(QStringLiteral("SELECT New FROM temp.%1 WHERE Old = ?").arg(TableWriter::quoted(map)));
    }
    lookup->bindValue(0, key);
    const bool found = lookup->exec() && lookup->next();
    if (found)
        *newNumber = lookup->value(0).toLongLong();
    lookup->finish();
    return found;
}

// Stores one pair of numbers in a temporary table. The SQL is used only on the first call for a
// given query pointer, so each pointer must stay with one statement until clearMap() resets it. A
// failure is reported but does not end the transfer.
void DatabaseUpdate::remember(const char *sql, std::unique_ptr<QSqlQuery> &query, qint64 key, qint64 value)
{
    if (!query) {
        query = std::make_unique<QSqlQuery>(m_new->connection());
        query->prepare(QLatin1String(sql));
    }
    query->bindValue(0, key);
    query->bindValue(1, value);
    if (!query->exec())
        failSql(query->lastError(), QString());
    query->finish();
}

// Returns the callback that copyRows() runs after each stored row. It reads the old ID and Link
// from the row the source query is standing on, so it must be called before the next row is
// fetched, and the Source must outlive it because it is held by reference. For example, old row 12
// with link 30, stored as 5, leaves the pairs (12, 5) in Renumber and (5, 30) in PendingLink.
std::function<void(qint64)> DatabaseUpdate::numberKeeper(const Source &source, const QList<Field> &fields)
{
    int idField = -1, linkField = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            idField = i;
        else if (fields.at(i).name.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0)
            linkField = i;
    }
    // A row that was not stored has no new number: references to it are reported. Its
    // link is translated by the links pass.
    return [this, &source, idField, linkField](qint64 newNumber) {
        bool ok = false;
        const QVariant oldId = idField >= 0 ? source.query.value(idField) : QVariant();
        const qint32 oldNumber = oldId.isNull() ? 0 : qint32(oldId.toLongLong(&ok));
        if (ok)
            remember("INSERT OR REPLACE INTO temp.Renumber (Old, New) VALUES (?, ?)", m_remember, oldNumber, newNumber);
        if (linkField >= 0) {
            bool linkOk = false;
            // The link is kept in its old numbering, since the reservation it names may come later
            // in the table and have no new number yet. A link of zero, a negative one or an empty
            // one is not recorded.
            const qint64 link = source.query.value(linkField).toLongLong(&linkOk);
            if (linkOk && link > 0)
                remember("INSERT OR REPLACE INTO temp.PendingLink (New, Link) VALUES (?, ?)", m_pending, newNumber, link);
        }
    };
}

void DatabaseUpdate::showRecordCount(qint64 count)
{
    m_progress.setDetailText(QStringLiteral("Processing %1 Records").arg(count));
}

// Repaints only when the bar has moved far enough since m_fill2, which keeps a long table from
// spending its time on drawing. An empty table returns early, as there is no share to compute.
void DatabaseUpdate::throttledBar(qint64 position, qint64 count)
{
    if (count <= 0)
        return;
    const int width = int(double(position) * 100.0 / double(count) * 60.0);
    if (width - m_fill2 > BarStep) {
        m_fill2 = width;
        m_progress.setTableBar(width);
        m_progress.repaint();
    }
}

// Must be asked before the query is finished or used again. A failure here stops the update, so
// callers that test stopped() do not commit the rows read so far as if the table were complete.
bool DatabaseUpdate::readFailed(const QSqlQuery &query)
{
    // next() is false at the end and on a failure alike; only the error tells them apart.
    if (query.lastError().type() == QSqlError::NoError)
        return false;
    stop(m_table, QStringLiteral("The old table cannot be read to its end: %1")
                      .arg(query.lastError().databaseText().trimmed()));
    return true;
}

bool DatabaseUpdate::beginBatch()
{
    const Outcome begun = m_new->begin();
    if (begun)
        return true;
    stop(m_table, QStringLiteral("A transaction cannot be begun: %1").arg(begun.reason()));
    return false;
}

// Ends the transaction that beginBatch() opened. If the commit fails, the rollback drops what was
// written since that begin, while batches committed earlier stay. The update is stopped in that
// case, so no further rows are read.
bool DatabaseUpdate::commitBatch()
{
    const Outcome committed = m_new->commit();
    if (committed) {
        reached(QStringLiteral("Committed ") + m_table);
        return true;
    }
    m_new->rollback();
    stop(m_table, QStringLiteral("The rows cannot be written: %1").arg(committed.reason()));
    return false;
}

// Counts one row and, at every m_batchSize-th, commits and opens the next transaction. With a size
// of 3 the first two calls only count, and the third commits and sets the count back to 0. On true
// a transaction is always open, so the caller still has to commit the last, partly filled batch.
bool DatabaseUpdate::nextBatchRow(int *rows)
{
    if (++*rows < m_batchSize)
        return true;
    *rows = 0;
    return commitBatch() && beginBatch();
}

// Decides whether the row in targets and values is to be inserted, and may change both lists. True
// means insert, with or without the key; false means leave the row out, either because the new
// table's row wins or because the lookup failed and was reported.
bool DatabaseUpdate::settleKeyClash(TableWriter &target, KeyClash clash, int keyField, QList<int> *targets,
                                    QVariantList *values)
{
    // The result is also -1 when the old row has no key value or the new table has no such column.
    // The row is then inserted as it is and the table supplies the key.
    const qsizetype at = clash == KeyClash::Refuse ? -1 : targets->indexOf(keyField);
    if (at < 0)
        return true;
    const Result<bool> held = target.exists(keyField, values->at(at));
    if (!held) {
        failDb(held.outcome());
        return false;
    }
    if (!*held)
        return true;
    if (clash == KeyClash::KeepTemplateRow)
        return false;
    // Only the new-key case reaches this point. Without the key among its fields, the insert lets
    // the table choose a number, and both lists lose the same position so that they stay parallel.
    targets->removeAt(at);
    values->removeAt(at);
    return true;
}

// Copies row by row inside a transaction the caller has begun and must commit. A refused row is
// reported and the loop goes on. The stored callback runs only for rows that were inserted, with
// the number the new table gave them and while the source still stands on the old row.
void DatabaseUpdate::copyRows(Source &source, TableWriter &target, const QList<Field> &fields, bool batched,
                              const std::function<void(qint64)> &stored, KeyClash clash, int keyField)
{
    QList<int> targets;
    QVariantList values;
    qint64 position = 0;
    int batch = 0;
    while (!stopped() && source.query.next()) {
        throttledBar(position++, source.count);
        copyFields(source.query, fields, &targets, &values);
        // A row left out by its key keeps the template's row.
        if (settleKeyClash(target, clash, keyField, &targets, &values)) {
            const Result<qint64> added = target.insert(targets, values);
            if (!added)
                failDb(added.outcome());
            else if (stored)
                stored(*added);
        }
        m_progress.repaint();
        // Each row read counts towards the batch, including those refused or left out. A false
        // result means that the update has been stopped, so nothing more is read.
        if (batched && !nextBatchRow(&batch))
            return;
    }
    readFailed(source.query);
}

// ---------------------------------------------------------------------------------------
// The transfers

void DatabaseUpdate::transferAssets()
{
    m_progress.showStep(QStringLiteral("Assets"));
    m_log.event(QStringLiteral("Begin Transaction"));
    if (!beginBatch())
        return;
    m_log.event(QStringLiteral("Transaction begun, opening old Asset Table"));
    Source source;
    std::unique_ptr<TableWriter> target;
    const bool sourceOpen = openSource(QStringLiteral("Asset"), source);
    m_log.event(QStringLiteral("Old Asset Table Opened, Opening New Asset Table"));
    const bool targetOpen = openTarget(QStringLiteral("Asset"), target);
    if (sourceOpen && targetOpen) {
        showRecordCount(source.count);
        m_log.event(QStringLiteral("Begin Processing Assets"));
        m_table = QStringLiteral("Asset");
        const QList<Field> fields = mapFields(source, *target, QString(), QString());
        const int keyField = target->indexOf(QStringLiteral("AssetID"));
        int sourceKey = -1;
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).name.compare(QLatin1String("AssetID"), Qt::CaseInsensitive) == 0)
                sourceKey = i;
        QList<int> targets;
        QVariantList values;
        qint64 position = 0;
        while (!stopped() && source.query.next()) {
            // Unlike throttledBar(), this sets the bar for every row. The position is taken before
            // it is raised, so the third of four rows shows 2 * 100 / 4 * 60 = 3000.
            m_fill2 = int(double(position) * 100.0 / double(source.count) * 60.0);
            m_progress.setTableBar(m_fill2);
            m_progress.repaint();
            ++position;
            const QVariant key = sourceKey >= 0 ? source.query.value(sourceKey) : QVariant();
            bool found = false;
            // A row without a key, or a new table without an AssetID column, skips the lookup and
            // is inserted as a new asset.
            if (!key.isNull() && keyField >= 0) {
                const Result<bool> held = target->exists(keyField, key);
                if (!held) {
                    failDb(held.outcome());
                    // Without an answer it is not known whether to update or insert, so this row
                    // is passed over and the next one is tried.
                    continue;
                }
                found = *held;
            }
            copyFields(source.query, fields, &targets, &values);
            // An asset the template holds already takes the old row's values in place.
            const Outcome saved = found ? target->update(targets, values, keyField, key)
                                        : target->insert(targets, values).outcome();
            if (!saved)
                failDb(saved);
        }
        readFailed(source.query);
    } else {
        m_table = QStringLiteral("Asset");
    }
    source.query.finish();
    if (stopped())
        return;
    m_log.event(QStringLiteral("Finished Processing Assets, Closing Recordsets"));
    target.reset();
    // Assets that have no sort order after the copy take their own number, so asset 7 gets 7.
    // Values that were copied or already present are left alone.
    if (const Result<DbChange> sorted =
            m_new->execute(QStringLiteral("UPDATE Asset SET SortOrder = AssetID WHERE SortOrder IS NULL"));
        !sorted)
        failDb(sorted.outcome());
    if (!commitBatch())
        return;
    m_log.event(QStringLiteral("End Transaction"));
}

// Carries a table over without translating any number, in a single transaction. The key is used
// only when clash is not Refuse; it names the column that settleKeyClash() checks in the new
// table.
void DatabaseUpdate::transferPlain(const QString &table, int overall, KeyClash clash, const QString &key)
{
    m_table = table;
    m_progress.showProgress(table, overall, UpdateProgress::FullWidth);
    m_progress.setDetailText(QStringLiteral("Processing Records"));
    // throttledBar() moves only when the new width exceeds m_fill2 by more than the step. A value
    // left from the previous table would hold the bar still, so it starts again from zero.
    m_fill2 = 0;
    m_progress.setTableBar(0);
    m_progress.repaint();

    m_log.tableEvent(QStringLiteral("Begin Transaction"), table);
    if (!beginBatch())
        return;
    m_log.tableEvent(QStringLiteral("Opening Old"), table);
    Source source;
    std::unique_ptr<TableWriter> target;
    const bool sourceOpen = openSource(table, source);
    m_log.tableEvent(QStringLiteral("Opening New"), table);
    // The guard: one failure to open either side skips the rows, once.
    const bool targetOpen = sourceOpen && openTarget(table, target);
    if (sourceOpen && targetOpen) {
        if (source.count > 0)
            showRecordCount(source.count);
        m_log.tableEvent(QStringLiteral("Processing Begun"), table);
        const QList<Field> fields = mapFields(source, *target, QString(), QString());
        // A clash that is not refused is settled row by row.
        if (clash != KeyClash::Refuse)
            copyRows(source, *target, fields, false, {}, clash, target->indexOf(key));
        else if (!copySetBased(table, source, *target, fields, false, false))
            copyRows(source, *target, fields, false);
    }
    source.query.finish();
    target.reset();
    if (stopped())
        return;
    m_log.tableEvent(QStringLiteral("End Transaction"), table);
    commitBatch();
}

// Gives each reservation a new number and records which old number it replaces. The later steps
// that translate reservation numbers depend on that record, so this must run before them and
// before clearMap().
void DatabaseUpdate::transferReservations()
{
    m_table = QStringLiteral("Reservation");
    m_progress.showStep(QStringLiteral("Reservations (Longest Step)"));
    m_log.tableEvent(QStringLiteral("Opening Old"), m_table);
    Source source;
    std::unique_ptr<TableWriter> target;
    const bool sourceOpen = openSource(m_table, source);
    m_log.tableEvent(QStringLiteral("Opening New"), m_table);
    const bool targetOpen = sourceOpen && openTarget(m_table, target);
    if (sourceOpen && source.count > 0)
        showRecordCount(source.count);
    m_log.tableEvent(QStringLiteral("Processing Started"), m_table);
    if (!sourceOpen || !targetOpen)
        return;

    // The number is the new table's to give, so the old one is never written.
    const QList<Field> fields = mapFields(source, *target, QStringLiteral("ID"), QString());
    if (!beginBatch())
        return;
    if (!copySetBased(m_table, source, *target, fields, true, true))
        copyRows(source, *target, fields, true, numberKeeper(source, fields));
    source.query.finish();
    if (!stopped())
        commitBatch();
}

// Runs after the reservations have all been stored, because a link can name a reservation from any
// place in the table, including one that follows its own row.
void DatabaseUpdate::translateLinks()
{
    m_fill2 = 15;
    m_progress.setTableBar(15);
    m_progress.setDetailText(QStringLiteral("Reservation Links"));
    m_field = QStringLiteral("Link");
    m_log.event(QStringLiteral("Reservation Processing Finished, Begin Processing Links"));
    if (m_new)
        translateLinksSetBased();
    if (!stopped())
        m_log.event(QStringLiteral("Processing Links Finished"));
}

// Needs the reservation map to be filled. In the row-by-row copy, a note whose reservation has no
// new number is reported and then inserted without that field.
void DatabaseUpdate::transferNotes()
{
    m_log.line(QStringLiteral("Processing Notes Started  ") + UpdateLog::stamp());
    m_table = QStringLiteral("Note");
    Source source;
    std::unique_ptr<TableWriter> target;
    const bool open = openSource(m_table, source) && openTarget(m_table, target);
    m_progress.setDetailText(QStringLiteral("Reservation Notes"));
    // A note's own number is the new table's to give; its reservation is translated.
    if (open && beginBatch()) {
        const QList<Field> fields = mapFields(source, *target, QStringLiteral("Key"), QStringLiteral("Reservation"));
        if (!copySetBased(m_table, source, *target, fields, true, false))
            copyRows(source, *target, fields, true);
        if (!stopped())
            commitBatch();
    }
    source.query.finish();
    if (!stopped())
        m_log.event(QStringLiteral("Processing Notes Finished"));
}

// Copies a table whose rows belong to something already renumbered; map names the translation
// table in which the translate column is looked up. An empty table, or one that cannot be opened
// on either side, begins no transaction and shows no step, but the finished line is still logged
// unless the update has stopped.
void DatabaseUpdate::transferDependent(const QString &table, const QString &caption, const QString &started,
                                       const QString &finished, const QString &skip, const QString &translate,
                                       const QString &map)
{
    m_table = table;
    m_log.event(started);
    Source source;
    std::unique_ptr<TableWriter> target;
    const bool open = openSource(table, source) && openTarget(table, target);
    if (open && source.count > 0) {
        m_progress.showStep(caption);
        if (beginBatch()) {
            const QList<Field> fields = mapFields(source, *target, skip, translate, map);
            if (!copySetBased(table, source, *target, fields, true, false))
                copyRows(source, *target, fields, true);
            if (!stopped())
                commitBatch();
        }
    }
    source.query.finish();
    if (!stopped())
        m_log.event(finished);
}

void DatabaseUpdate::transferWaitList()
{
    // After the reservations, which a request may name to be moved (MoveID), and before the
    // request notes and attendees, which name the requests.
    m_table = QStringLiteral("ExWaitList");
    m_log.event(QStringLiteral("Processing Wait List Started"));
    Source source;
    std::unique_ptr<TableWriter> target;
    const bool open = openSource(m_table, source) && openTarget(m_table, target);
    if (open && source.count > 0) {
        m_progress.showStep(QStringLiteral("Wait List"));
        if (beginBatch()) {
            // The list is not constant because MoveID receives its role afterwards. As a
            // Reference, a MoveID of 0 or null is left out and an unknown one becomes 0, where a
            // translated field would be dropped.
            QList<Field> fields = mapFields(source, *target, QString(), QString());
            int requestField = -1;
            for (int i = 0; i < fields.size(); ++i) {
                if (fields.at(i).name.compare(QLatin1String("MoveID"), Qt::CaseInsensitive) == 0)
                    fields[i].role = Field::Reference;
                else if (fields.at(i).name.compare(QLatin1String("RequestID"), Qt::CaseInsensitive) == 0)
                    requestField = i;
            }
            // Must come before the first insert. Suppose the highest old request is 90, the
            // template holds 4 and its sequence is lower: old request 4 then becomes 91 and is
            // mapped (4, 91), while a free 5 stays 5 and is mapped (5, 5).
            keepRequestNumbersFree();
            // A request keeps its number unless the template holds it; either way its notes
            // and attendees follow it through the request map.
            const auto keep = [this, &source, requestField](qint64 newNumber) {
                bool ok = false;
                const qint64 oldNumber = requestField >= 0 ? source.query.value(requestField).toLongLong(&ok) : 0;
                if (ok)
                    remember("INSERT OR REPLACE INTO temp.Requests (Old, New) VALUES (?, ?)", m_rememberRequest, oldNumber,
                             newNumber);
            };
            copyRows(source, *target, fields, true, keep, KeyClash::NewKey, target->indexOf(QStringLiteral("RequestID")));
            if (!stopped())
                commitBatch();
        }
    }
    source.query.finish();
    if (!stopped())
        m_log.event(QStringLiteral("Processing Wait List Finished"));
}

void DatabaseUpdate::keepRequestNumbersFree()
{
    // A request whose number the template holds is given one after every old number, so
    // that no later request loses its own number to it. Without the table's sequence (a
    // design without AUTOINCREMENT) the numbers simply come as the table gives them.
    const Result<DbRows> top = m_old->query(QStringLiteral("SELECT max(RequestID) FROM ExWaitList"));
    // max() over an empty table still returns one row, holding null, and in that case there is
    // nothing to reserve.
    if (!top || top->isEmpty() || top->first().value(0).isNull())
        return;
    const QVariantMap values{{QStringLiteral("top"), top->first().value(0)}};
    // The maximum keeps a sequence that is already higher from being lowered. An update that
    // matches no row still succeeds, so the insert then adds the missing entry; if the sequence
    // table does not exist, the update fails and the insert is not tried.
    if (m_new->execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, :top) WHERE name = 'ExWaitList'"), values))
        (void)m_new->execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT 'ExWaitList', :top "
                                            "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'ExWaitList')"),
                             values);
}

// Call this before the big tables are filled, and rebuildIndexes() afterwards. The definitions
// wait in m_droppedIndexes in between.
void DatabaseUpdate::setAsideIndexes()
{
    // The big tables fill much faster without their lookup indexes, which are then built once
    // from their own definitions. Unique indexes stay: they refuse clashing rows as they come.
    QSqlQuery q(m_new->connection());
    q.setForwardOnly(true);
    // Indexes that SQLite makes itself for a primary key or unique constraint have no SQL text and
    // cannot be dropped, so they are filtered out here.
    if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                               "AND tbl_name IN ('Reservation', 'Note', 'Attendees', 'MemorizedRepeat', 'PCode') "
                               "COLLATE NOCASE"))) {
        q.finish();
        return; // then they are simply kept
    }
    QStringList names, definitions;
    while (q.next()) {
        const QString sql = q.value(1).toString();
        if (sql.simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive))
            continue;
        names << q.value(0).toString();
        definitions << sql;
    }
    // The names are collected first and the query closed before anything is dropped, because
    // SQLite refuses to drop an index while a statement is still reading.
    q.finish();
    for (int i = 0; i < names.size(); ++i) {
        // Only an index that was really dropped is remembered. Rebuilding one that is still there
        // would fail on its name and stop the update.
        if (m_new->execute(QStringLiteral("DROP INDEX ") + TableWriter::quoted(names.at(i))))
            m_droppedIndexes << definitions.at(i);
    }
}

// Builds the indexes in one transaction. The list is cleared only after the commit has succeeded,
// so a failure leaves the definitions in place.
void DatabaseUpdate::rebuildIndexes()
{
    if (m_droppedIndexes.isEmpty())
        return;
    m_table.clear();
    if (!beginBatch())
        return;
    for (const QString &definition : std::as_const(m_droppedIndexes)) {
        if (const Result<DbChange> built = m_new->execute(definition); !built) {
            stop(QStringLiteral("Building the indexes"), QStringLiteral("An index cannot be built: %1").arg(built.reason()));
            return;
        }
    }
    if (commitBatch())
        m_droppedIndexes.clear();
}

// Must follow every step that calls renumber(), since a later lookup would find no table and
// report each number as unknown.
void DatabaseUpdate::clearMap()
{
    m_log.event(QStringLiteral("Clearing Translation Table Started"));
    m_progress.setDetailText(QStringLiteral("Clearing Reservation Translation Table"));
    m_fill2 = 1;
    m_progress.setTableBar(1);
    // The kept statements refer to the temporary tables, so they are released before those tables
    // are dropped.
    m_lookups.clear();
    m_remember.reset();
    m_rememberRequest.reset();
    m_pending.reset();
    if (m_new) {
        if (const Outcome dropped = executeAll(*m_new, {QStringLiteral("DROP TABLE IF EXISTS temp.Renumber"),
                                                        QStringLiteral("DROP TABLE IF EXISTS temp.PendingLink"),
                                                        QStringLiteral("DROP TABLE IF EXISTS temp.Requests")});
            !dropped)
            failDb(dropped);
    }
    m_fill2 = UpdateProgress::FullWidth;
    m_progress.setTableBar(UpdateProgress::FullWidth);
    m_progress.repaint();
    m_log.event(QStringLiteral("Reservation Translation Table Cleared, Reservations Finished"));
}
