#include "MailMessage.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace {
const QByteArray CrLf("\r\n");

QString oneLine(const QString &value)
{
    QString text = value;
    for (QChar &c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)
            || c == QChar(0x85) || c == QChar(0))
            c = QLatin1Char(' ');
    return text;
}

bool isPlainAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Encoded words of at most 75 characters, never splitting a character's UTF-8 bytes.
QByteArray encodedWords(const QString &text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    constexpr int MaxBytes = 45; // 60 base64 characters: the word stays within 75
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > MaxBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray &word : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}
} // namespace

QByteArray MailMessage::encodeHeaderValue(const QString &value)
{
    const QString text = oneLine(value);
    if (isPlainAscii(text) && text.size() <= 900)
        return text.toLatin1();
    return encodedWords(text);
}

QByteArray MailMessage::mailbox(const QString &address, const QString &name)
{
    const QByteArray spec = "<" + address.trimmed().toUtf8() + ">";
    const QString display = oneLine(name).trimmed();
    if (display.isEmpty())
        return spec;
    if (isPlainAscii(display)) {
        QString quoted = display;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        return "\"" + quoted.toLatin1() + "\" " + spec;
    }
    return encodedWords(display) + " " + spec;
}

bool MailMessage::isValidAddress(const QString &address)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s<>,;:\"()\\[\\]\\\\@]+@[^\\s<>,;:\"()\\[\\]\\\\@]+$"));
    return address.size() <= 254 && pattern.match(address.trimmed()).hasMatch();
}

QList<email> MailMessage::parseAddressList(const QString &text)
{
    QList<email> list;
    static const QRegularExpression angle(QStringLiteral("^(.*)<([^<>]*)>\\s*$"));
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        email recipient;
        const QRegularExpressionMatch match = angle.match(item);
        if (match.hasMatch()) {
            recipient.Address = match.captured(2).trimmed();
            recipient.Name = match.captured(1).trimmed();
            if (recipient.Name.size() >= 2 && recipient.Name.startsWith(QLatin1Char('"'))
                && recipient.Name.endsWith(QLatin1Char('"')))
                recipient.Name = recipient.Name.mid(1, recipient.Name.size() - 2);
        } else {
            recipient.Address = item;
        }
        if (!recipient.Address.isEmpty())
            list << recipient;
    }
    return list;
}

QString MailMessage::formatAddressList(const QList<email> &recipients)
{
    QStringList parts;
    for (const email &recipient : recipients)
        parts << (recipient.Name.isEmpty() ? recipient.Address
                                           : QStringLiteral("%1 <%2>").arg(recipient.Name, recipient.Address));
    return parts.join(QStringLiteral(", "));
}

Result<QByteArray> MailMessage::toBytes() const
{
    if (!isValidAddress(from))
        return Outcome::refused(QStringLiteral("The sender's mail address \"%1\" is not valid.").arg(oneLine(from)));
    if (to.isEmpty())
        return Outcome::refused(QStringLiteral("The message has no recipient."));
    QList<QByteArray> recipients;
    for (const email &recipient : to) {
        if (!isValidAddress(recipient.Address))
            return Outcome::refused(
                QStringLiteral("The mail address \"%1\" is not valid.").arg(oneLine(recipient.Address)));
        recipients << mailbox(recipient.Address, recipient.Name);
    }
    QByteArray out;
    out += "From: " + mailbox(from, fromName) + CrLf;
    out += "To: ";
    for (int i = 0; i < recipients.size(); ++i)
        out += (i ? ",\r\n " : "") + recipients.at(i);
    out += CrLf;
    out += "Subject: " + encodeHeaderValue(subject) + CrLf;
    QDateTime local = date;
    local.setTimeSpec(Qt::LocalTime);
    out += "Date: " + local.toString(Qt::RFC2822Date).toLatin1() + CrLf;
    const QString id = QString::number(QRandomGenerator::global()->generate64(), 36)
                       + QString::number(QRandomGenerator::global()->generate64(), 36);
    out += "Message-ID: <" + id.toLatin1() + "@" + encodeHeaderValue(messageIdHost).replace(' ', "") + ">" + CrLf;
    out += "MIME-Version: 1.0" + CrLf;
    out += "Content-Type: text/plain; charset=UTF-8" + CrLf;
    out += "Content-Transfer-Encoding: base64" + CrLf;
    out += CrLf;
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray encoded = text.toUtf8().toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + CrLf;
    return out;
}
