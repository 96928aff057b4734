// Caller identification of the immediate, advance and check-in lines: the caller keys an
// ID number or an extension, at most three times, and the person's row fills the caller.

#include "CallFlow.h"

#include "Database.h"
#include "ProcessLived.h"
#include "TelephonySettings.h"

#include <QRegularExpression>

namespace Telephony {

void CallFlow::identificationFailed(const CallError &error)
{
    play(QStringLiteral("Error"));
    log(errorLine(error, QStringLiteral(" in Sub InitPerson")), 2);
    forgetCaller();
}

bool CallFlow::InitPerson()
{
    const TelephonySettings::Setting &personId = m_kind == Kind::Immediate ? TelephonySettings::Immediate::PersonID
                                                 : m_kind == Kind::Advance ? TelephonySettings::Advance::PersonID
                                                                           : TelephonySettings::Checkin::PersonID;
    // The advance line logs a found caller under its own number, a missing one under the
    // immediate line's, as it always did.
    const int executingUser = m_kind == Kind::Checkin ? 400 : 200;
    try {
        bool identified = false;
        for (int attempt = 1; attempt <= 3 && !identified; ++attempt) {
            const bool byId = settingInt16(personId) == 0;
            QString sql;
            QVariantMap params;
            QString shown;
            if (byId) {
                logPlain(QStringLiteral("Requesting ID Number"));
                play(QStringLiteral("EnterIDnum"));
                const QString keys = getDigits(0, QStringLiteral("#-"));
                logPlain(QStringLiteral("ID entered ") + keys);
                if (keys.isEmpty())
                    return false;
                // The ID is compared as a number: 007 finds person 7. Anything but digits
                // cannot be one.
                static const ProcessLived<const QRegularExpression> digits(
                    new QRegularExpression(QStringLiteral("^[0-9]{1,18}$")));
                if (!digits->match(keys).hasMatch())
                    throw CallError{3075, QStringLiteral("Syntax error in query expression 'ID = ") + keys + '\'',
                                    QStringLiteral("Database")};
                sql = QStringLiteral("SELECT LastName, FirstName, Organization, EventType FROM Person WHERE ID = :id");
                params.insert(QStringLiteral("id"), keys.toLongLong());
                shown = QStringLiteral("Select * from Person where ID = ") + keys;
            } else {
                logPlain(QStringLiteral("Requesting Phone Extension"));
                play(QStringLiteral("EnterExtension"));
                const QString keys = getDigits(0, QStringLiteral("#-"));
                logPlain(QStringLiteral("Extension entered ") + keys);
                if (keys.isEmpty())
                    return false;
                // Compared as text, letter for letter: 0123 is not 123.
                sql = QStringLiteral("SELECT LastName, FirstName, Organization, EventType FROM Person "
                                     "WHERE Extension = :ext COLLATE BINARY");
                params.insert(QStringLiteral("ext"), keys);
                shown = QStringLiteral("Select * from Person where Extension = \"") + keys + QLatin1Char('"');
            }
            log(QStringLiteral("Executing: ") + shown, executingUser, 5);
            const Result<DbRows> found = db().query(sql, params);
            if (!found)
                throw CallError::from(found.outcome(), QStringLiteral("Database"));
            const DbRows &rows = *found;
            if (rows.isEmpty()) {
                // Every failed attempt is in the trace, on every line.
                log(QStringLiteral("Person Not Found"), executingUser, 5);
                play(QStringLiteral("NotValid"));
                continue;
            }
            const DbRow &row = rows.first();
            m_caller.setLastName(row.text(QStringLiteral("LastName")));
            m_caller.setFirstName(row.text(QStringLiteral("FirstName")));
            log(m_caller.ProperName() + QStringLiteral(" Identified"), 5);
            if (m_kind != Kind::Checkin) {
                m_caller.setOrganization(row.text(QStringLiteral("Organization")));
                m_caller.setEventType(row.text(QStringLiteral("EventType")));
            }
            identified = true;
        }
        if (!identified)
            return false;
        afterIdentified();
        return true;
    } catch (const CallError &error) {
        identificationFailed(error);
        return false;
    }
}

} // namespace Telephony
