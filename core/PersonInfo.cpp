#include "PersonInfo.h"

bool PersonInfo::setLastName(const QString &value)
{
    if (value.isEmpty())
        return false;
    m_last = value.left(NameLength).trimmed();
    // The tab comes from the value as given, before the cut and trim: a leading blank or
    // digit lands outside A to Z and the person shows under "all persons" only.
    m_listId = int(value.at(0).toUpper().unicode()) - 64;
    updateFullName();
    return true;
}

void PersonInfo::setFirstName(const QString &value)
{
    m_first = value.left(NameLength).trimmed();
    updateFullName();
}

void PersonInfo::setNames(const QString &last, const QString &first)
{
    m_last = last;
    m_first = first;
    updateFullName();
}

QString PersonInfo::ProperName() const
{
    return (m_first + QLatin1Char(' ') + m_last).trimmed();
}

void PersonInfo::updateFullName()
{
    // Kept ready: the main list asks for it once per person and per fill.
    m_full = m_first.isEmpty() ? m_last : m_last + QStringLiteral(", ") + m_first;
}
