#include "PaneRecord.h"

#include "EntitySql.h"

PaneRecord::PaneRecord(Database &db, QString table, QVariantMap key)
    : m_db(db), m_table(std::move(table)), m_key(std::move(key))
{
}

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
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(EntitySql::quoted(m_table), where(&params));
    DbRows rows;
    if (!m_db.select(sql, params, &rows))
        return DbFailure(m_db);
    if (rows.isEmpty())
        return Outcome::refused(missing);
    return rows.first();
}

Outcome PaneRecord::write(const Writes &writes, const QString &missing)
{
    QVariantMap params;
    const QString condition = where(&params);
    if (writes.isEmpty()) {
        const Result<bool> exists = EntitySql::hasRow(
            m_db, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(EntitySql::quoted(m_table), condition), params);
        if (!exists)
            return exists.outcome();
        return *exists ? Outcome::done() : Outcome::refused(missing);
    }
    QStringList sets;
    for (int i = 0; i < writes.size(); ++i) {
        const QString name = QStringLiteral("v%1").arg(i);
        sets.append(EntitySql::quoted(writes.at(i).first) + QStringLiteral(" = :") + name);
        QVariant value = writes.at(i).second;
        // An empty text is stored as the empty string; only a value without a type is Null.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = QStringLiteral("");
        params.insert(name, value);
    }
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return DbFailure(m_db);
    int affected = 0;
    if (!m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(EntitySql::quoted(m_table), sets.join(QStringLiteral(", ")), condition),
                   params, &affected))
        return DbFailure(m_db);
    if (affected == 0)
        return Outcome::refused(missing);
    if (!transaction.commit())
        return DbFailure(m_db);
    return Outcome::done();
}
