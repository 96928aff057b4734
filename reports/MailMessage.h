#pragma once

#include "Outcome.h"
#include "email.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A mail message as RFC 5322 text: UTF-8 throughout, the body in base64 so that no line is
// too long and nothing in a report can end the message early. Header values lose their line
// breaks and are encoded where they are not plain ASCII, so no value can add a header of
// its own; long values are folded so that a line keeps to 78 characters where it has a
// blank to break at, and never passes the limit of 998. Addresses are checked: one that is
// empty, holds characters an address cannot hold (blanks, angle brackets, commas, quotes,
// line breaks) or is not plain ASCII refuses the message.
class MailMessage
{
public:
    QString from;     // the sender's address
    QString fromName; // the sender's name, may be empty
    QList<email> to;  // in the order given
    QString subject;
    QString body;          // line ends become CR LF
    QDateTime date;        // local wall-clock time of the message
    QString messageIdHost; // the right-hand side of the Message-ID

    Result<QByteArray> toBytes() const;

    static bool isValidAddress(const QString &address) { return addressProblem(address).isEmpty(); }
    // Why `address` cannot be sent to, as the user is told ("The mail address ... is not
    // valid."); empty when it can. `owner` names whose address it is in that text.
    static QString addressProblem(const QString &address, const QString &owner = QStringLiteral("The mail address"));

    // Reads recipients as people write them, "Baker, Tom <tom@b>, c@d; Lee, Chris": a
    // semicolon separates recipients, and so does a comma after a complete recipient (an
    // address, or a name followed by <address>); any other comma belongs to a name, as do
    // those inside quotes or angle brackets. A quoted name loses its quotes and backslash
    // escapes. A part that is only a name ("Lee, Chris") comes back with that name and no
    // address, for the address book to resolve; an empty part is skipped.
    static QList<email> parseAddressList(const QString &text);
    // The recipients written back as the text parseAddressList reads, a name quoted where
    // it holds a comma or another sign that would split or end it.
    static QString formatAddressList(const QList<email> &recipients);
};
