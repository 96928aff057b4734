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
// its own. Addresses are checked: one that is empty or holds characters an address cannot
// hold (blanks, angle brackets, commas, quotes, line breaks) refuses the message.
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

    // A header value on one line: line breaks become blanks; non-ASCII text becomes
    // RFC 2047 encoded words (UTF-8, base64).
    static QByteArray encodeHeaderValue(const QString &value);
    // "Name <address>" as a header holds it (the name quoted or encoded).
    static QByteArray mailbox(const QString &address, const QString &name);
    static bool isValidAddress(const QString &address);
    // Reads "Name <a@b>, c@d; ..." into recipients; a part without an address is skipped.
    static QList<email> parseAddressList(const QString &text);
    // The recipients written back as the text parseAddressList reads.
    static QString formatAddressList(const QList<email> &recipients);
};
