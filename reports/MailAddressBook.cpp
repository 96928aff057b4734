/*
 * Turns the recipients a user typed into a list that can be mailed. recipients() parses the text,
 * sends entries without an address through lookUp() and checks each resulting address. It stops at
 * the first refusal, so a caller gets the whole list or none of it.
 */
#include "MailAddressBook.h"

#include "Database.h"
#include "Translate.h"
#include "MailMessage.h"
#include "PersonInfo.h"

MailAddressBook::MailAddressBook(Database *db)
    : m_db(db)
{
}

Result<QList<email>> MailAddressBook::recipients(const QString &typed) const
{
    QList<email> list;
    for (email recipient : MailMessage::parseAddressList(typed)) {
        if (recipient.Address.isEmpty()) {
            Result<email> person = lookUp(recipient.Name);
            if (!person)
                return person.outcome();
            recipient = person.value();
        }
        // Addresses from the person table pass the same check as typed ones.
        if (const QString problem = MailMessage::addressProblem(recipient.Address); !problem.isEmpty())
            return Outcome::refused(problem);
        list.append(recipient);
    }
    if (list.isEmpty())
        return Outcome::refused(QStringLiteral("Enter at least one recipient."));
    return list;
}

Result<email> MailAddressBook::lookUp(const QString &name) const
{
    const Outcome unknown = Outcome::refused(Translate(QStringLiteral("No Person Record for")) + QLatin1Char(' ') + name);
    if (!m_db)
        return unknown;
    // The lists show a person as "Last, First"; a last name never holds ", ".
    const qsizetype comma = name.indexOf(QStringLiteral(", "));
    // For "Baker, Tom" the comma is at 5, so last is "Baker" and first, from 7 on, is "Tom";
    // "Baker" alone leaves first empty.
    const QString last = comma < 0 ? name : name.left(comma);
    const QString first = comma < 0 ? QString() : name.mid(comma + 2);
    // IFNULL makes a missing first name equal to an empty one, so a last name alone finds only
    // persons stored without a first name.
    const Result<DbRows> rows = m_db->query(QStringLiteral("SELECT LastName, FirstName, \"e-Mail\" AS Mail FROM Person "
                                                           "WHERE LastName = :last AND IFNULL(FirstName, '') = :first"),
                                            {{QStringLiteral("last"), last}, {QStringLiteral("first"), first}});
    if (!rows)
        return rows.outcome();
    if (rows->isEmpty())
        return unknown;
    const DbRow &person = rows->first();
    PersonInfo stored;
    stored.setNames(person.text(QStringLiteral("LastName")), person.text(QStringLiteral("FirstName")));
    const QString fullName = stored.FullName();
    const QString address = person.text(QStringLiteral("Mail")).trimmed();
    if (address.isEmpty())
        return Outcome::refused(Translate(QStringLiteral("No e-Mail Address for")) + QLatin1Char(' ') + fullName);
    return email{address, fullName};
}
