/*
 * Writes rows to one table through prepared statements that are kept and reused for as long as the
 * writer lives. Callers turn field names into column positions with indexOf() and pass those
 * positions, with values in the same order, to the insert, update and lookup methods. Each of
 * these gets its statement from prepared(), binds the values, runs it and finishes it so that it
 * can be used again. Table and column names are quoted into the SQL text, while values are always
 * bound.
 */
#include "TableWriter.h"

#include "Database.h"
#include "SqlFailure.h"

#include <QSqlError>
#include <QSqlQuery>

class TableWriter::Statement : public QSqlQuery
{
public:
    using QSqlQuery::QSqlQuery;
};

QStringList TableWriter::columns(QSqlDatabase db, const QString &table)
{
    QStringList names;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The table-valued form of the pragma takes the table name as a bound value.
    bool found = false;
    if (q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"))) {
        q.addBindValue(table);
        if (q.exec() && q.next())
            found = true;
    }
    q.finish();
    if (found && q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"))) {
        q.addBindValue(table);
        if (q.exec()) {
            while (q.next())
                names << q.value(0).toString();
        }
    }
    q.finish();
    return names;
}

QString TableWriter::quoted(const QString &name)
{
    return QuotedIdentifier(name);
}

TableWriter::TableWriter(QSqlDatabase db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns)
{
    // Names are stored in lower case, matching indexOf(), so the spelling may differ in case
    // between the old and new tables.
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns.at(i).toLower(), i);
}

TableWriter::~TableWriter()
{
    for (Statement *q : std::as_const(m_owned)) {
        q->finish();
        delete q;
    }
}

int TableWriter::indexOf(const QString &field) const
{
    return m_index.value(field.toLower(), -1);
}

// Returns a statement that the writer owns, so callers must not delete it. The same fields in
// another order make another statement, since the bound values follow that order.
Result<TableWriter::Statement *> TableWriter::prepared(char kind, const QList<int> &fields, int keyField)
{
    QByteArray key(1, kind);
    key.reserve(1 + 2 * (fields.size() + 1));
    // Each position takes two bytes, low byte first, so column 300 becomes 44 and 1. The fixed
    // width keeps different lists from running together into the same key.
    for (int f : fields)
        key.append(char(f & 0xff)).append(char(f >> 8));
    key.append(char(keyField & 0xff)).append(char((keyField >> 8) & 0xff));
    if (Statement *q = m_statements.value(key))
        return q;

    QString sql;
    if (kind == 'i') {
        QStringList names, marks;
        for (int f : fields) {
            names << quoted(m_columns.at(f));
            marks << QStringLiteral("?");
        }
        // A row with nothing to copy still has to exist in the new table, and an INSERT with an
        // empty column list is not valid SQL.
        sql = names.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table))
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quoted(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    } else if (kind == 'u') {
        QStringList sets;
        for (int f : fields)
            sets << quoted(m_columns.at(f)) + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(quoted(m_table), sets.join(QLatin1Char(',')), quoted(m_columns.at(keyField)));
    } else {
        sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                  .arg(quoted(m_table), quoted(m_columns.at(keyField)));
    }
    auto *q = new Statement(m_db);
    q->setForwardOnly(true);
    // A statement that cannot be prepared is not kept, so the next call with the same fields tries
    // again.
    if (!q->prepare(sql)) {
        const Outcome failure = SqlFailure(q->lastError());
        delete q;
        return failure;
    }
    m_owned << q;
    m_statements.insert(key, q);
    return q;
}

Result<qint64> TableWriter::insert(const QList<int> &fields, const QVariantList &values)
{
    const Result<Statement *> statement = prepared('i', fields, -1);
    if (!statement)
        return statement.outcome();
    Statement *q = *statement;
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values.at(i));
    if (!q->exec()) {
        const Outcome failure = SqlFailure(q->lastError());
        q->finish();
        return failure;
    }
    // Read before finish(), while the query still holds the result of this insert.
    const qint64 newId = q->lastInsertId().toLongLong();
    q->finish();
    return newId;
}

Outcome TableWriter::update(const QList<int> &fields, const QVariantList &values, int keyField, const QVariant &key)
{
    if (fields.isEmpty())
        return Outcome::done(); // nothing to set: the found row stays as it is
    const Result<Statement *> statement = prepared('u', fields, keyField);
    if (!statement)
        return statement.outcome();
    Statement *q = *statement;
    int i = 0;
    for (; i < values.size(); ++i)
        q->bindValue(i, values.at(i));
    // The key's placeholder comes after those of the fields: with two fields they use positions 0
    // and 1, and the key uses 2.
    q->bindValue(i, key);
    const Outcome outcome = q->exec() ? Outcome::done() : SqlFailure(q->lastError());
    q->finish();
    return outcome;
}

Result<bool> TableWriter::exists(int keyField, const QVariant &key)
{
    const Result<Statement *> statement = prepared('f', {}, keyField);
    if (!statement)
        return statement.outcome();
    Statement *q = *statement;
    q->bindValue(0, key);
    if (!q->exec()) {
        const Outcome failure = SqlFailure(q->lastError());
        q->finish();
        return failure;
    }
    const bool found = q->next() && q->value(0).toLongLong() > 0;
    q->finish();
    return found;
}
