#pragma once

#include "Outcome.h"
#include "email.h"

#include <QList>
#include <QString>

class Database;

// The recipients of a message as the user typed them, made into addresses the mail can go
// to: a name alone ("Baker, Tom", a person as the lists show one) takes that person's
// "e-Mail" from the person table, as a mail system's address book resolves a name.
class MailAddressBook
{
public:
    // No database: every name is unknown.
    explicit MailAddressBook(Database *db);

    // The typed recipients (see MailMessage::parseAddressList) with every name resolved.
    // Refused, naming it, at the first recipient that cannot be mailed: a name that is no
    // person's, a person without an address, an address that is not valid; and when there
    // is no recipient at all.
    Result<QList<email>> recipients(const QString &typed) const;

    // The person whose "Last, First" (or last name alone, for a person without a first
    // name) is `name`, as a recipient; refused, naming it, when there is none or the person
    // has no address.
    Result<email> lookUp(const QString &name) const;

private:
    Database *m_db;
};
