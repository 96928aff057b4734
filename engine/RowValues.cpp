#include "RowValues.h"

void RowValues::put(const QString &column, const QVariant &value)
{
    if (!m_params.contains(column))
        m_columns.append(column);
    m_params.insert(column, value);
}

void RowValues::putText(const QString &column, const QString &value)
{
    if (!value.isEmpty())
        put(column, value);
}

void RowValues::putAnyText(const QString &column, const QString &value)
{
    // A null QString would be bound as Null.
    put(column, value.isNull() ? QStringLiteral("") : value);
}

QString RowValues::insertSql(const QString &table) const
{
    QStringList quoted, names;
    for (const QString &column : m_columns) {
        quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
        names.append(QLatin1Char(':') + column);
    }
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, quoted.join(u','), names.join(u','));
}

QString RowValues::updateSql(const QString &table, const QString &key, const QVariant &keyValue)
{
    QStringList parts;
    for (const QString &column : std::as_const(m_columns))
        parts.append(QStringLiteral("\"%1\" = :%1").arg(column));
    m_params.insert(key, keyValue);
    return QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\" = :%3").arg(table, parts.join(QStringLiteral(", ")), key);
}
