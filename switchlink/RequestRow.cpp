/*
 * Finds cells by column name through an index that remembers each spelling asked for; a missing
 * column is reported to the row's handler and reading goes on.
 */
#include "RequestRow.h"

#include "RequestText.h"
#include "SwitchErrors.h"

ColumnIndex::ColumnIndex(const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i).toLower();
        if (!m_index.contains(name))
            m_index.insert(name, i);
    }
}

int ColumnIndex::indexOf(const QString &column) const
{
    auto asked = m_asked.constFind(column);
    // A miss is stored as -1 too, so an absent column is not folded again at the next row.
    if (asked == m_asked.cend())
        asked = m_asked.insert(column, m_index.value(column.toLower(), -1));
    return *asked;
}

QVariant RequestRow::value(const QString &column, bool *ok) const
{
    const int index = m_columns.indexOf(column);
    if (ok)
        *ok = index >= 0;
    if (index < 0) {
        m_fail(SwitchErrors::itemNotFound(column));
        return QVariant();
    }
    return m_rows.at(m_row, index);
}

QString RequestRow::text(const QString &column) const
{
    return ColumnText(value(column));
}
