/*
 * Keeps two texts per control, the shown and the remembered one, and calls a field changed while
 * they differ. Lookups go through indexOf, whose -1 the callers turn into an empty text, false or
 * no action; a new name enters through remember alone, so a load must precede show and accept.
 */
#include "ChangedFields.h"

int ChangedFields::indexOf(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name == field)
            return i;
    }
    return -1;
}

void ChangedFields::remember(const QString &field, const QString &value)
{
    const int i = indexOf(field);
    if (i < 0) {
        m_fields.append({field, value, value});
        return;
    }
    m_fields[i].shown = value;
    m_fields[i].remembered = value;
}

void ChangedFields::show(const QString &field, const QString &value)
{
    const int i = indexOf(field);
    if (i >= 0)
        m_fields[i].shown = value;
}

QString ChangedFields::shown(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? QString() : m_fields.at(i).shown;
}

QString ChangedFields::remembered(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? QString() : m_fields.at(i).remembered;
}

bool ChangedFields::isChanged(const QString &field) const
{
    const int i = indexOf(field);
    return i >= 0 && m_fields.at(i).shown != m_fields.at(i).remembered;
}

QStringList ChangedFields::changed() const
{
    QStringList names;
    for (const Field &f : m_fields) {
        if (f.shown != f.remembered)
            names.append(f.name);
    }
    return names;
}

void ChangedFields::accept(const QString &field)
{
    const int i = indexOf(field);
    if (i >= 0)
        m_fields[i].remembered = m_fields.at(i).shown;
}

void ChangedFields::acceptAll()
{
    for (Field &f : m_fields)
        f.remembered = f.shown;
}

// Merges into what is kept: columns not named here hold their earlier values. A column PbxGateway
// is filed as "pbxgateway", so lookups in stored() must use lower case.
void ChangedFields::rememberStored(const QVariantMap &columns)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        m_stored.insert(it.key().toLower(), it.value());
}
