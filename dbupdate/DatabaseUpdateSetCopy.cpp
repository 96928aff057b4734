// The set-based side of the table transfers. The old database is attached, read-only, to
// the new database's connection; stretches of rows go across in one INSERT ... SELECT each,
// reservation numbers are translated through the map table temp.Renumber, and only the
// rows that the field copy must handle one by one (a failure to count and log, a refusal
// to report) go row by row, in their place in the order, so the new numbers and the log
// come out as a row-by-row copy gives them.

#include "DatabaseUpdate.h"

#include "Database.h"
#include "SqliteConnection.h"
#include "TableWriter.h"
#include "UpdateProgress.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace {

constexpr qint64 BeforeFirstRow = std::numeric_limits<qint64>::min();

// A column default that is a plain number or text: its value. Anything else (an expression,
// which may give another value each time) is no literal.
bool literalDefault(const QString &text, QVariant *value)
{
    static const QRegularExpression integer(QStringLiteral("^[-+]?\\d{1,18}$"));
    static const QRegularExpression real(QStringLiteral("^[-+]?(\\d+\\.\\d*|\\.\\d+|\\d+)([eE][-+]?\\d+)?$"));
    static const QRegularExpression quotedText(QStringLiteral("^'((?:[^']|'')*)'$"));
    const QString t = text.trimmed();
    if (integer.match(t).hasMatch()) {
        *value = t.toLongLong();
        return true;
    }
    if (real.match(t).hasMatch()) {
        *value = t.toDouble();
        return true;
    }
    if (const auto m = quotedText.match(t); m.hasMatch()) {
        *value = m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
        return true;
    }
    return false;
}

bool prepared(QSqlQuery &query, const QString &sql)
{
    query.setForwardOnly(true);
    return query.prepare(sql);
}

// Runs a prepared statement with the values in order; the first value of its first row
// (a Null QVariant when it gave none) in *first.
bool execWith(QSqlQuery &query, const QVariantList &values, QVariant *first = nullptr)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return false;
    if (first)
        *first = query.next() ? query.value(0) : QVariant();
    return true;
}

} // namespace

// The statements that copy one table set-based.
struct DatabaseUpdate::SetCopy
{
    SetCopy(const QSqlDatabase &db) : insert(db), suspects(db), bound(db), newest(db), map(db), pending(db) {}
    QSqlQuery insert;    // the old rows (after, last] into the new table, in their order
    QVariantList values; // bound in the insert before after and last
    QSqlQuery suspects;  // rows (after, last] that go row by row
    bool anySuspect = false;
    QSqlQuery bound;  // the first row after a row
    QSqlQuery newest; // the number the new table gives its next row
    QVariantList newestValues;
    QSqlQuery map;                   // the map entries of a stretch about to be stored
    QSqlQuery pending;               // links of the stretch to reservations not yet in the map
    bool links = false;              // the insert translates the links it can
    qint64 lastRow = BeforeFirstRow; // the old table's last row
};

bool DatabaseUpdate::attachOldDatabase()
{
    if (const Outcome made =
            executeAll(*m_new, {QStringLiteral("CREATE TEMP TABLE Renumber (Old INTEGER PRIMARY KEY, New INTEGER NOT NULL)"),
                                QStringLiteral("CREATE TEMP TABLE PendingLink (New INTEGER PRIMARY KEY, Link INTEGER NOT NULL)"),
                                QStringLiteral("CREATE TEMP TABLE Requests (Old INTEGER PRIMARY KEY, New INTEGER NOT NULL)")});
        !made) {
        stop(QStringLiteral("Opening DKR.MDB"),
             QStringLiteral("The reservation translation table cannot be made: %1").arg(made.reason()));
        return false;
    }
    // Read-only, so that not even a mistake writes the kept database, and held like the
    // old connection (the new one's exclusive locking mode covers what it attaches) from
    // the first read on. Without it every table simply goes row by row.
    QSqlQuery attach(m_new->connection());
    const QString uri = SqliteConnection::uri(QFileInfo(m_bakPath).absoluteFilePath(), QStringLiteral("ro"));
    QVariant tables;
    m_attached = prepared(attach, QStringLiteral("ATTACH DATABASE ? AS old")) && execWith(attach, {uri});
    attach.finish();
    if (m_attached) {
        QSqlQuery read(m_new->connection());
        m_attached = prepared(read, QStringLiteral("SELECT count(*) FROM old.sqlite_master")) && execWith(read, {}, &tables);
    }
    // A batch of the old rows is read a few times over (its bounds, its numbers, its rows):
    // from the cache, not the file. A batch's pages fit it whatever the size of the table.
    if (m_attached)
        (void)m_new->execute(QStringLiteral("PRAGMA old.cache_size = -16384"));
    // The translation tables are looked up in the order of the rows that name them.
    (void)m_new->execute(QStringLiteral("PRAGMA temp.cache_size = -16384"));
    return true;
}

bool DatabaseUpdate::planSetCopy(const QString &table, const TableWriter &target,
                                 const QList<Field> &fields, bool numbered, SetCopy &plan)
{
    const QString name = TableWriter::quoted(table);
    QSqlQuery q(m_new->connection());
    QHash<QString, QVariant> literals; // lower-case column -> literal default
    QSet<QString> computed;            // lower-case columns whose default is an expression
    if (!prepared(q, QStringLiteral("SELECT name, dflt_value, pk, type FROM pragma_table_info(?, 'main')")) || !execWith(q, {table}))
        return false;
    QStringList rowidKey;
    int keyColumns = 0;
    while (q.next()) {
        const QString column = q.value(0).toString().toLower();
        if (!q.value(1).isNull()) {
            QVariant value;
            if (literalDefault(q.value(1).toString(), &value))
                literals.insert(column, value);
            else
                computed.insert(column);
        }
        if (q.value(2).toInt() > 0) {
            ++keyColumns;
            if (q.value(3).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                rowidKey = {column};
        }
    }
    q.finish();

    QStringList columns, expressions, suspect;
    QHash<QString, QString> copied; // lower-case target column -> source expression, for the keys
    int idField = -1;
    QString linkFrom;
    for (int i = 0; i < fields.size(); ++i) {
        const Field &f = fields.at(i);
        const QString from = QStringLiteral("s.") + TableWriter::quoted(f.name);
        if (f.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            idField = i;
        if (f.role == Field::Skip)
            continue;
        if (f.target < 0) {
            // Every such value is a failure to count and log where the row is copied.
            suspect << (f.role == Field::Translate ? QStringLiteral("1") : from + QStringLiteral(" IS NOT NULL"));
            continue;
        }
        const QString column = target.fieldNames().at(f.target);
        columns << TableWriter::quoted(column);
        if (f.role == Field::Reference)
            return false; // its failures are counted row by row
        if (f.role == Field::Translate) {
            // A reference the map does not hold is a failure of its own.
            const QString map = QStringLiteral("temp.") + TableWriter::quoted(f.map);
            expressions << QStringLiteral("(SELECT m.New FROM %1 m WHERE m.Old = %2)").arg(map, from);
            suspect << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 m WHERE m.Old = %2)").arg(map, from);
            continue;
        }
        copied.insert(column.toLower(), from);
        // An empty old value is not written: the new row keeps the table's default.
        QString value = from;
        if (const auto it = literals.constFind(column.toLower()); it != literals.constEnd()) {
            value = QStringLiteral("coalesce(%1, ?)").arg(from);
            plan.values << it.value();
        } else if (computed.contains(column.toLower())) {
            suspect << from + QStringLiteral(" IS NULL");
        }
        if (numbered && f.name.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0) {
            // A link to a reservation already in the map (this stretch's own included) is
            // translated as it is stored; the others wait in temp.PendingLink for the links pass.
            value = QStringLiteral("coalesce((SELECT m.New FROM temp.Renumber m WHERE typeof(%1) = 'integer' AND %1 > 0 "
                                   "AND m.Old = %1), %2)")
                        .arg(from, value);
            plan.links = true;
            linkFrom = from;
        }
        expressions << value;
    }
    if (numbered) {
        if (idField < 0)
            return false;
        // The map takes whole numbers only; any other old number goes row by row.
        suspect << QStringLiteral("typeof(s.%1) <> 'integer'").arg(TableWriter::quoted(fields.at(idField).name));
    }

    // Rows whose key the new table holds already (a template row) are refused: found here.
    QList<QStringList> keys;
    if (keyColumns == 1 && !rowidKey.isEmpty())
        keys << rowidKey;
    if (!prepared(q, QStringLiteral("SELECT name FROM pragma_index_list(?, 'main') WHERE \"unique\" = 1 AND partial = 0"))
        || !execWith(q, {table}))
        return false;
    QStringList indexes;
    while (q.next())
        indexes << q.value(0).toString();
    q.finish();
    for (const QString &index : std::as_const(indexes)) {
        if (!prepared(q, QStringLiteral("SELECT name FROM pragma_index_info(?, 'main') ORDER BY seqno")) || !execWith(q, {index}))
            return false;
        QStringList key;
        while (q.next())
            key << (q.value(0).isNull() ? QString() : q.value(0).toString().toLower());
        q.finish();
        keys << key;
    }
    for (const QStringList &key : std::as_const(keys)) {
        QStringList equal;
        for (const QString &column : key) {
            if (column.isEmpty() || !copied.contains(column)) {
                equal.clear(); // a key the copy does not write whole: a clash shows when the stretch is stored
                break;
            }
            equal << QStringLiteral("t.%1 = %2").arg(TableWriter::quoted(column), copied.value(column));
        }
        if (!equal.isEmpty())
            suspect << QStringLiteral("EXISTS (SELECT 1 FROM main.%1 AS t WHERE %2)").arg(name, equal.join(QStringLiteral(" AND ")));
    }

    const QString range = QStringLiteral(" FROM old.%1 AS s WHERE s.rowid > ? AND s.rowid <= ?").arg(name);
    const QString into = columns.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(columns.join(QLatin1Char(',')));
    const QString select = expressions.isEmpty() ? QStringLiteral("NULL") : expressions.join(QLatin1Char(','));
    if (columns.isEmpty())
        return false; // a row of defaults only: the row-by-row copy writes those
    if (!prepared(plan.insert, QStringLiteral("INSERT INTO main.%1%2 SELECT %3%4 ORDER BY s.rowid").arg(name, into, select, range)))
        return false;
    plan.anySuspect = !suspect.isEmpty();
    if (plan.anySuspect
        && !prepared(plan.suspects, QStringLiteral("SELECT s.rowid%1 AND (%2) ORDER BY s.rowid").arg(range, suspect.join(QStringLiteral(" OR ")))))
        return false;
    if (!prepared(plan.bound, QStringLiteral("SELECT min(rowid) FROM old.%1 WHERE rowid > ?").arg(name)))
        return false;
    if (numbered) {
        // AUTOINCREMENT numbers past the highest ever given, the others past the highest there.
        QString next = QStringLiteral("SELECT coalesce(max(rowid), 0) + 1 FROM main.%1").arg(name);
        QSqlQuery sequence(m_new->connection());
        if (prepared(sequence, QStringLiteral("SELECT 1 FROM main.sqlite_sequence"))) {
            next = QStringLiteral("SELECT max(coalesce((SELECT max(rowid) FROM main.%1), 0), coalesce((SELECT seq FROM "
                                  "main.sqlite_sequence WHERE name = ?), 0)) + 1")
                       .arg(name);
            plan.newestValues << table;
        }
        if (!prepared(plan.newest, next)
            || !prepared(plan.map, QStringLiteral("INSERT OR REPLACE INTO temp.Renumber (Old, New) SELECT s.%1, ? + row_number() "
                                                  "OVER (ORDER BY s.rowid) - 1%2")
                                       .arg(TableWriter::quoted(fields.at(idField).name), range)))
            return false;
        if (plan.links
            && !prepared(plan.pending, QStringLiteral("INSERT OR REPLACE INTO temp.PendingLink (New, Link) SELECT m.New, %1%2 "
                                                      "JOIN temp.Renumber m ON m.Old = s.%3 WHERE s.rowid > ? AND s.rowid <= ? "
                                                      "AND typeof(%1) = 'integer' AND %1 > 0 AND NOT EXISTS (SELECT 1 FROM "
                                                      "temp.Renumber x WHERE x.Old = %1)")
                                           .arg(linkFrom, QStringLiteral(" FROM old.%1 AS s ").arg(name),
                                                TableWriter::quoted(fields.at(idField).name))))
            return false;
    }
    QVariant last;
    if (!prepared(q, QStringLiteral("SELECT max(rowid) FROM old.%1").arg(name)) || !execWith(q, {}, &last))
        return false;
    q.finish();
    if (!last.isNull())
        plan.lastRow = last.toLongLong();
    return true;
}

bool DatabaseUpdate::copySetBased(const QString &table, const Source &source, TableWriter &target,
                                  const QList<Field> &fields, bool batched, bool numbered)
{
    if (!m_attached)
        return false;
    SetCopy plan(m_new->connection());
    if (!planSetCopy(table, target, fields, numbered, plan))
        return false;
    qint64 after = BeforeFirstRow;
    qint64 position = 0;
    while (!stopped() && after < plan.lastRow) {
        qint64 last = plan.lastRow;
        QVariant bound;
        if (batched) {
            // A batch is the rows of as many numbers as it may hold, from the next row on: it
            // is found without reading its rows, and holds no more than that.
            if (!execWith(plan.bound, {after}, &bound)) {
                failSql(plan.bound.lastError(), QString());
                return true;
            }
            plan.bound.finish();
            if (!bound.isNull() && bound.toLongLong() < plan.lastRow - (m_batchSize - 1))
                last = bound.toLongLong() + (m_batchSize - 1);
        }
        QList<qint64> oneByOne;
        if (plan.anySuspect) {
            if (!execWith(plan.suspects, {after, last})) {
                failSql(plan.suspects.lastError(), QString());
                return true;
            }
            while (plan.suspects.next())
                oneByOne << plan.suspects.value(0).toLongLong();
            if (readFailed(plan.suspects))
                return true;
            plan.suspects.finish();
        }
        qint64 from = after;
        for (const qint64 row : std::as_const(oneByOne)) {
            if (!copyStretch(plan, table, target, fields, from, row - 1, false, numbered)
                || !copyStretch(plan, table, target, fields, row - 1, row, true, numbered))
                return true;
            from = row;
        }
        if (!copyStretch(plan, table, target, fields, from, last, false, numbered))
            return true;
        after = last;
        position = batched ? position + m_batchSize : source.count;
        throttledBar(qMin(position, source.count), source.count);
        m_progress.repaint();
        if (batched && after < plan.lastRow && !(commitBatch() && beginBatch()))
            return true;
    }
    return true;
}

bool DatabaseUpdate::copyStretch(SetCopy &plan, const QString &table, TableWriter &target, const QList<Field> &fields,
                                 qint64 after, qint64 last, bool rowByRow, bool numbered)
{
    if (last <= after || stopped())
        return !stopped();
    if (rowByRow)
        return copyRowsOf(table, target, fields, after, last, numbered);
    if (const Result<DbChange> begun = m_new->execute(QStringLiteral("SAVEPOINT stretch")); !begun)
        return failDb(begun.outcome()), false;
    // The new numbers are known before the rows are stored: the table gives them one after
    // another. The map takes them first, so that links within the stretch are translated
    // as they are stored; that the table gave exactly those numbers is checked after.
    QVariant next;
    qint64 first = 0, mapped = 0;
    bool stored = true;
    if (numbered) {
        stored = execWith(plan.newest, plan.newestValues, &next);
        plan.newest.finish();
        first = next.toLongLong();
        stored = stored && execWith(plan.map, {first, after, last});
        mapped = stored ? plan.map.numRowsAffected() : 0;
        plan.map.finish();
        if (stored && plan.links) {
            stored = execWith(plan.pending, {after, last});
            plan.pending.finish();
        }
    }
    QVariantList values = plan.values;
    values << after << last;
    stored = stored && execWith(plan.insert, values);
    const QSqlError error = plan.insert.lastError();
    const qint64 rows = stored ? plan.insert.numRowsAffected() : 0;
    if (stored && numbered)
        stored = rows == mapped && (rows == 0 || plan.insert.lastInsertId().toLongLong() == first + rows - 1);
    plan.insert.finish();
    if (stored) {
        if (const Result<DbChange> released = m_new->execute(QStringLiteral("RELEASE stretch")); !released)
            return failDb(released.outcome()), false;
        return true;
    }
    if (isFatal(error)) {
        failSql(error, QString());
        return false;
    }
    // Some row of the stretch was refused: the row-by-row copy tells which, as it would
    // have without the stretch.
    if (!executeAll(*m_new, {QStringLiteral("ROLLBACK TO stretch"), QStringLiteral("RELEASE stretch")})) {
        stop(m_table, QStringLiteral("The rows cannot be written: %1").arg(error.databaseText().trimmed()));
        return false;
    }
    return copyRowsOf(table, target, fields, after, last, numbered);
}

bool DatabaseUpdate::copyRowsOf(const QString &table, TableWriter &target, const QList<Field> &fields, qint64 after,
                                qint64 last, bool numbered)
{
    Source source;
    source.query = QSqlQuery(m_old->connection());
    source.query.setForwardOnly(true);
    if (!source.query.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid > ? AND rowid <= ? ORDER BY rowid")
                                  .arg(TableWriter::quoted(table)))) {
        failSql(source.query.lastError(), QStringLiteral("Opening the old table"));
        return false;
    }
    source.query.bindValue(0, after);
    source.query.bindValue(1, last);
    if (!source.query.exec()) {
        failSql(source.query.lastError(), QStringLiteral("Opening the old table"));
        return false;
    }
    copyRows(source, target, fields, false, numbered ? numberKeeper(source, fields) : std::function<void(qint64)>());
    source.query.finish();
    return !stopped();
}

void DatabaseUpdate::translateLinksSetBased()
{
    // The links that could not be translated as their rows were stored, in the order of
    // the rows, batch by batch: those that name no transferred reservation are reported
    // and cleared, the rest translated.
    const QString batch = QStringLiteral("p.New > ? AND p.New <= ?");
    QSqlQuery bound(m_new->connection()), unknown(m_new->connection()), update(m_new->connection()),
        newest(m_new->connection());
    QVariant last;
    if (!prepared(bound, QStringLiteral("SELECT New FROM temp.PendingLink WHERE New > ? ORDER BY New LIMIT 1 OFFSET ?"))
        || !prepared(unknown, QStringLiteral("SELECT p.Link FROM temp.PendingLink p WHERE %1 AND NOT EXISTS "
                                             "(SELECT 1 FROM temp.Renumber m WHERE m.Old = p.Link) ORDER BY p.New")
                                  .arg(batch))
        || !prepared(update, QStringLiteral("UPDATE main.Reservation SET Link = coalesce((SELECT m.New FROM temp.PendingLink p "
                                            "JOIN temp.Renumber m ON m.Old = p.Link WHERE p.New = Reservation.rowid), 0) "
                                            "WHERE rowid IN (SELECT p.New FROM temp.PendingLink p WHERE %1)")
                                 .arg(batch))
        || !prepared(newest, QStringLiteral("SELECT max(New) FROM temp.PendingLink")) || !execWith(newest, {}, &last)) {
        failSql(update.lastError().type() != QSqlError::NoError ? update.lastError() : unknown.lastError(), QString());
        return;
    }
    newest.finish();
    if (last.isNull() || !beginBatch())
        return;
    const qint64 end = last.toLongLong();
    qint64 after = 0;
    while (!stopped() && after < end) {
        QVariant next;
        if (!execWith(bound, {after, m_batchSize - 1}, &next)) {
            failSql(bound.lastError(), QString());
            break;
        }
        bound.finish();
        const qint64 upTo = next.isNull() ? end : next.toLongLong();
        if (!execWith(unknown, {after, upTo})) {
            failSql(unknown.lastError(), QString());
            break;
        }
        while (unknown.next())
            // Kept as it was, the old number would name whichever reservation has it now.
            fail(QStringLiteral("Link %1 names no transferred reservation; set to 0").arg(unknown.value(0).toLongLong()));
        unknown.finish();
        if (!execWith(update, {after, upTo}))
            failSql(update.lastError(), QString());
        update.finish();
        throttledBar(upTo, end);
        after = upTo;
        if (after < end && !(commitBatch() && beginBatch()))
            return;
    }
    if (!stopped())
        commitBatch();
}
