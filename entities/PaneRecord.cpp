/*
 * Reads and writes one table row, found by equality on its key fields. A write puts its columns
 * into a single UPDATE whose condition also demands the values seen at load, so the database
 * itself decides whether another desk was faster. If no row matched, reading it again tells a
 * vanished row from a changed one, and the differing columns come back in a Clash. Callers turn
 * those columns into captions with names() and changedElsewhere(), and after a successful write
 * pass the stored row to remember().
 */
#include "PaneRecord.h"

#include "AppControl.h"
#include "ChangedFields.h"
#include "EntitySql.h"
#include "Translate.h"

#include <QSqlRecord>

PaneRecord::PaneRecord(Database &db, QString table, QVariantMap key)
    : m_db(db), m_table(std::move(table)), m_key(std::move(key))
{
}

// Builds the key condition and adds its values to `params`. The map is sorted, so a person's key
// becomes FirstName = :k0 AND LastName = :k1. The prefix k keeps these names apart from the v and
// o parameters that write() adds to the same map.
QString PaneRecord::where(QVariantMap *params) const
{
    QStringList conditions;
    int i = 0;
    for (auto it = m_key.cbegin(); it != m_key.cend(); ++it, ++i) {
        const QString name = QStringLiteral("k%1").arg(i);
        conditions.append(EntitySql::quoted(it.key()) + QStringLiteral(" = :") + name);
        params->insert(name, it.value());
    }
    return conditions.join(QStringLiteral(" AND "));
}

Result<DbRow> PaneRecord::read(const QString &missing) const
{
    QVariantMap params;
    // where() fills `params` as well, so the statement has to be built before the query is run.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(EntitySql::quoted(m_table), where(&params));
    const Result<DbRows> rows = m_db.query(sql, params);
    if (!rows)
        return rows.outcome();
    if (rows->isEmpty())
        return Outcome::refused(missing);
    return rows->first();
}

QVariantMap PaneRecord::values(const DbRow &row)
{
    QVariantMap map;
    const QSqlRecord &record = row.record();
    for (int i = 0; i < record.count(); ++i)
        map.insert(record.fieldName(i), record.value(i));
    return map;
}

// Takes the values from the row read back, not from `writes`, because SQLite may convert a value
// on storing it: the text "12" in a column of INTEGER affinity comes back as the number 12. The
// next save has to compare with that stored form.
void PaneRecord::remember(ChangedFields &fields, const Writes &writes, const DbRow &stored)
{
    QVariantMap written;
    for (const auto &write : writes)
        written.insert(write.first, stored.value(write.first));
    fields.rememberStored(written);
    fields.acceptAll();
}

bool PaneRecord::names(const Clash &clash, const QStringList &columns)
{
    for (const QString &column : columns)
        if (clash.columns.contains(column))
            return true;
    return false;
}

QString PaneRecord::changedElsewhere(const QStringList &captions)
{
    // At an end at once nobody is there to save again: the words are for a reader afterwards.
    if (AppControl::ending())
        return Translate(QStringLiteral("Another user changed %1 meanwhile, so nothing of this record was stored."))
            .arg(captions.join(QStringLiteral(", ")));
    return Translate(QStringLiteral("Another user changed %1 meanwhile, so nothing was saved. The field shows the "
                                    "stored value now; save again to store your other changes."))
        .arg(captions.join(QStringLiteral(", ")));
}

namespace {

// Whether two values as SQLite hands them back are the same (Null only equals Null, text
// compares exactly), as the write's own check compares them.
bool sameStored(const QVariant &a, const QVariant &b)
{
    // Decided before the text comparison, because toString() turns Null into an empty string and
    // would make it equal to a stored empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Text on one side is enough to compare both as text, so the number 12 equals "12" here.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

} // namespace

Outcome PaneRecord::write(const Writes &writes, const QVariantMap &loaded, const QString &missing, Clash *clash,
                          DbRow *stored)
{
    QVariantMap params;
    const QString condition = where(&params);
    // Without columns there is no SET list to build, so a plain query answers whether the row
    // exists. `clash` and `stored` stay untouched on this path.
    if (writes.isEmpty()) {
        const Result<bool> exists = EntitySql::hasRow(
            m_db, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(EntitySql::quoted(m_table), condition), params);
        if (!exists)
            return exists.outcome();
        return *exists ? Outcome::done() : Outcome::refused(missing);
    }
    QStringList sets;
    QStringList checks;
    for (int i = 0; i < writes.size(); ++i) {
        const QString column = writes.at(i).first;
        const QString name = QStringLiteral("v%1").arg(i);
        sets.append(EntitySql::quoted(column) + QStringLiteral(" = :") + name);
        QVariant value = writes.at(i).second;
        // An empty text is stored as the empty string; only a value without a type is Null.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = QStringLiteral("");
        params.insert(name, value);
        // `loaded` has its names in lower case, so e-Mail is looked up as e-mail. A column missing
        // there is written without a check.
        if (loaded.contains(column.toLower())) {
            // BINARY: the columns compare without regard to case; another desk's change of case is a change.
            const QString old = QStringLiteral("o%1").arg(i);
            // IS instead of =, because a comparison with = is never true when a side is Null, and
            // a column loaded as Null could then never be saved.
            checks.append(EntitySql::quoted(column) + QStringLiteral(" IS :") + old + QStringLiteral(" COLLATE BINARY"));
            params.insert(old, loaded.value(column.toLower()));
        }
    }
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return transaction.begun();
    // Changing a phone gives, quoting aside: UPDATE Organization SET Phone = :v0 WHERE Name = :k0
    // AND Phone IS :o0 COLLATE BINARY. One failed check keeps the whole row from matching, so no
    // column is written. The three-argument arg() fills all places in one pass, so a percent sign
    // in an inserted name is not taken for a placeholder.
    const Result<DbChange> updated =
        m_db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                         .arg(EntitySql::quoted(m_table), sets.join(QStringLiteral(", ")),
                              QStringList(QStringList{condition} + checks).join(QStringLiteral(" AND "))),
                     params);
    if (!updated)
        return updated.outcome();
    // What the row holds now, read inside the write's transaction.
    const Result<DbRow> row = read(missing);
    // A deleted row leaves here with `missing`, before the clash is looked into.
    if (!row)
        return row.outcome();
    // SQLite counts each row the condition matched, even one set to the values it already had.
    // Zero for an existing row thus means that a check on an old value failed.
    if (updated->affected == 0) {
        Clash found{{}, *row};
        for (const auto &write : writes) {
            const QString &column = write.first;
            if (loaded.contains(column.toLower()) && !sameStored(row->value(column), loaded.value(column.toLower()))
                && !found.columns.contains(column))
                found.columns.append(column);
        }
        if (found.columns.isEmpty()) // the check and this comparison disagree: let the user see every one
            for (const auto &write : writes)
                found.columns.append(write.first);
        if (clash)
            *clash = found;
        return Outcome::refused(changedElsewhere(found.columns));
    }
    if (const Outcome committed = transaction.commit(); !committed)
        return committed;
    // Handed out only after the commit, so the caller cannot remember values that never became
    // permanent.
    if (stored)
        *stored = *row;
    return Outcome::done();
}
