/*
 * Turns a grid's table, columns, filter and order into SQL text and parameter names; it runs
 * nothing itself. Reads share keyExpression() and whereClause(), while updates and deletes share
 * rowCondition(). Placeholders are numbered by list position, so whoever binds the values must
 * follow the same lists in the same order.
 */
#include "GridSource.h"

#include "Database.h"

GridSource::GridSource(const QString &table, const QList<GridColumn> &columns, const QString &keyField)
    : m_table(table), m_keyField(keyField), m_columns(columns)
{
}

int GridSource::columnIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Columns are compared by position and with regard to case, unlike in columnIndex(), so the same
// fields in another order count as different. The sort order is left out: it moves rows but does
// not change which ones are read.
bool GridSource::namesSameRows(const GridSource &other) const
{
    if (m_table != other.m_table || m_keyField != other.m_keyField || m_view != other.m_view
        || m_filter != other.m_filter || m_columns.size() != other.m_columns.size())
        return false;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field != other.m_columns.at(i).field)
            return false;
    return true;
}

void GridSource::addFilter(const QString &field, const QVariant &value)
{
    m_filter.append({field, value});
}

QString GridSource::quoteIdentifier(const QString &name)
{
    return QuotedIdentifier(name);
}

QString GridSource::valueParam(int i)
{
    // Fixed width, so that no parameter name is the beginning of another.
    return QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0'));
}

QString GridSource::loadedParam(int i)
{
    return QStringLiteral("o%1").arg(i, 3, 10, QLatin1Char('0'));
}

QString GridSource::keyExpression() const
{
    return m_keyField.isEmpty() ? QStringLiteral("rowid") : quoteIdentifier(m_keyField);
}

QString GridSource::whereClause() const
{
    QStringList parts;
    for (int i = 0; i < m_filter.size(); ++i) {
        const auto &[field, value] = m_filter.at(i);
        // In SQL, = never holds against NULL, so a Null value needs IS NULL and takes no
        // placeholder. Its number is still used up: the values 5, Null, 7 give :f000 and :f002.
        if (value.isNull())
            parts.append(quoteIdentifier(field) + QStringLiteral(" IS NULL"));
        else
            parts.append(quoteIdentifier(field) + QStringLiteral(" = :f%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QVariantMap GridSource::selectParams() const
{
    QVariantMap params;
    // Must skip Nulls and number the rest just as whereClause() does, or names and placeholders
    // would no longer match.
    for (int i = 0; i < m_filter.size(); ++i)
        if (!m_filter.at(i).second.isNull())
            params.insert(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')), m_filter.at(i).second);
    return params;
}

QString GridSource::selectSql() const
{
    QStringList fields{keyExpression() + QStringLiteral(" AS ") + keyAlias()};
    for (const GridColumn &c : m_columns)
        fields.append(quoteIdentifier(c.field));
    QString sql = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + quoteIdentifier(m_table) + whereClause();
    QStringList order;
    for (const QString &f : m_orderBy)
        order.append(quoteIdentifier(f));
    // The last term settles ties, so equal rows keep the same order from one read to the next.
    order.append(m_view ? keyExpression() : QStringLiteral("rowid"));
    return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

QString GridSource::selectOneSql(bool withinFilter) const
{
    QStringList fields{keyExpression() + QStringLiteral(" AS ") + keyAlias()};
    for (const GridColumn &c : m_columns)
        fields.append(quoteIdentifier(c.field));
    // Empty both when no filter is wanted and when none is set; the key condition then opens the
    // WHERE itself instead of following an AND.
    const QString filter = withinFilter ? whereClause() : QString();
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
           + quoteIdentifier(m_table) + (filter.isEmpty() ? QStringLiteral(" WHERE ") : filter + QStringLiteral(" AND "))
           + keyExpression() + QStringLiteral(" = :") + keyParam();
}

QString GridSource::insertSql(const QStringList &fields) const
{
    // SQLite accepts no empty column list, so a row without any values needs this form.
    if (fields.isEmpty())
        return QStringLiteral("INSERT INTO ") + quoteIdentifier(m_table) + QStringLiteral(" DEFAULT VALUES");
    QStringList names, params;
    for (int i = 0; i < fields.size(); ++i) {
        names.append(quoteIdentifier(fields.at(i)));
        params.append(QLatin1Char(':') + valueParam(i));
    }
    return QStringLiteral("INSERT INTO ") + quoteIdentifier(m_table) + QStringLiteral(" (")
           + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + params.join(QStringLiteral(", "))
           + QLatin1Char(')');
}

QString GridSource::rowCondition(const QStringList &loaded) const
{
    // IS matches Null with Null, where = would leave such a row unmatched. With no loaded fields
    // the key alone decides.
    QString condition = keyExpression() + QStringLiteral(" = :") + keyParam();
    // BINARY: the columns compare without regard to case, a grid's check must not.
    for (int i = 0; i < loaded.size(); ++i)
        condition += QStringLiteral(" AND ") + quoteIdentifier(loaded.at(i)) + QStringLiteral(" IS :")
                     + loadedParam(i) + QStringLiteral(" COLLATE BINARY");
    return condition;
}

// A row that no longer matches is no error to SQL: the statement succeeds and changes nothing, so
// the caller must look at the affected count. `fields` must not be empty, as SET needs an
// assignment. Both lists count from zero, so one field can appear as :v000 (new) and :o000
// (loaded).
QString GridSource::updateSql(const QStringList &fields, const QStringList &loaded) const
{
    QStringList sets;
    for (int i = 0; i < fields.size(); ++i)
        sets.append(quoteIdentifier(fields.at(i)) + QStringLiteral(" = :") + valueParam(i));
    return QStringLiteral("UPDATE ") + quoteIdentifier(m_table) + QStringLiteral(" SET ")
           + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + rowCondition(loaded);
}

QString GridSource::deleteSql(const QStringList &loaded) const
{
    return QStringLiteral("DELETE FROM ") + quoteIdentifier(m_table) + QStringLiteral(" WHERE ")
           + rowCondition(loaded);
}
