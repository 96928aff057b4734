#pragma once

#include <QString>

namespace Telephony {

// The caller of a call flow (the flows' PersonInfo, not the desk program's class of that
// name): names cut and trimmed as the call flows store them.
class CallerInfo
{
public:
    QString LastName() const { return m_last; }
    // At most the first 24 characters, then without leading and trailing blanks.
    void setLastName(const QString &value) { m_last = value.left(24).trimmed(); }
    QString FirstName() const { return m_first; }
    void setFirstName(const QString &value) { m_first = value.left(24).trimmed(); }
    QString Organization() const { return m_organization; }
    // At most the first 20 characters; not trimmed.
    void setOrganization(const QString &value) { m_organization = value.left(20); }
    QString EventType() const { return m_eventType; }
    void setEventType(const QString &value) { m_eventType = value; }
    // "Last, First"; the last name alone without a first name.
    QString FullName() const { return m_first.isEmpty() ? m_last : m_last + QStringLiteral(", ") + m_first; }
    // "First Last", trimmed.
    QString ProperName() const { return (m_first + QLatin1Char(' ') + m_last).trimmed(); }

private:
    QString m_last;
    QString m_first;
    QString m_organization;
    QString m_eventType;
};

} // namespace Telephony
