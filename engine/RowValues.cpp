#include "RowValues.h"

#include "PreparedStatement.h"

#include <vector>

void RowValues::put(const QString &column, const QVariant &value)
{
    const qsizetype at = m_columns.indexOf(column);
    if (at >= 0) {
        m_values[at] = value;
        return;
    }
    m_columns.append(column);
    m_values.append(value);
}

QVariantMap RowValues::params() const
{
    QVariantMap params;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        params.insert(m_columns.at(i), m_values.at(i));
    if (!m_key.isNull())
        params.insert(m_key, m_keyValue);
    return params;
}

void RowValues::bindTo(PreparedStatement &statement) const
{
    // Each column's parameter is named once, the key's last, so position i is value i; where
    // the statement counts its parameters otherwise (a key that is also a column) they are
    // bound by name.
    const qsizetype count = m_columns.size() + (m_key.isNull() ? 0 : 1);
    if (statement.parameterNames().size() != count) {
        statement.bindAll(params());
        return;
    }
    for (qsizetype i = 0; i < m_values.size(); ++i)
        statement.bind(int(i), m_values.at(i));
    if (!m_key.isNull())
        statement.bind(int(m_values.size()), m_keyValue);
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

namespace {

// A program writes the same few shapes of row over and over (an add's row, its blocks, a
// save's changes): the text of each shape is made once and handed out again, so that it
// costs no building, and the database finds its kept statement by the text's address
// instead of hashing the whole text.
struct Shape
{
    QString table;
    QString key; // of an UPDATE; empty for an INSERT
    QStringList columns;
    QString sql;
};

template<typename Make>
QString shapeSql(const QString &table, const QString &key, const QStringList &columns, Make make)
{
    constexpr size_t MaxShapes = 64; // a program of more shapes builds the others each time
    static thread_local std::vector<Shape> shapes;
    for (const Shape &shape : shapes) {
        if (shape.columns == columns && shape.table == table && shape.key == key)
            return shape.sql;
    }
    const QString sql = make();
    if (shapes.size() < MaxShapes)
        shapes.push_back({table, key, columns, sql});
    return sql;
}

} // namespace

QString RowValues::insertSql(const QString &table) const
{
    return shapeSql(table, QString(), m_columns, [&] {
        QStringList quoted, names;
        for (const QString &column : m_columns) {
            quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
            names.append(QLatin1Char(':') + column);
        }
        return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, quoted.join(u','), names.join(u','));
    });
}

QString RowValues::updateSql(const QString &table, const QString &key, const QVariant &keyValue)
{
    m_key = key;
    m_keyValue = keyValue;
    return shapeSql(table, key, m_columns, [&] {
        QStringList parts;
        for (const QString &column : std::as_const(m_columns))
            parts.append(QStringLiteral("\"%1\" = :%1").arg(column));
        return QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\" = :%3").arg(table, parts.join(QStringLiteral(", ")), key);
    });
}
