#include "MailMessage.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {
const QByteArray CrLfBytes("\r\n");
// The length a header line keeps to where it can be broken; no line may pass 998.
constexpr qsizetype LineLength = 78;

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

// Encoded words of at most 68 characters, never splitting a character's UTF-8 bytes: one
// fits on a header's first line behind a name as long as "Subject: ".
QList<QByteArray> encodedWords(const QString &text)
{
    QList<QByteArray> chunks;
    QByteArray chunk;
    constexpr int MaxBytes = 42; // 56 base64 characters
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > MaxBytes) {
            chunks << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    if (!chunk.isEmpty())
        chunks << chunk;
    QList<QByteArray> words;
    for (const QByteArray &bytes : std::as_const(chunks))
        words << "=?UTF-8?B?" + bytes.toBase64() + "?=";
    return words;
}

// The words of `text` as a header holds them, each to follow one blank: plain ASCII split
// at its blanks, or encoded words where the text is not plain ASCII or has a word too long
// for a line of its own.
QList<QByteArray> headerWords(const QString &text)
{
    if (isPlainAscii(text)) {
        const QList<QByteArray> words = text.toLatin1().split(' ');
        if (std::all_of(words.cbegin(), words.cend(),
                        [](const QByteArray &word) { return word.size() < LineLength; }))
            return words;
    }
    return encodedWords(text);
}

// A header field: its name, then each word after one blank. A line is broken before a word
// that would take it past 78 characters (the blank begins the next line, so unfolding gives
// the value back as it was). An empty word (a second blank) goes with the next word, so
// that no line ends in a run of blanks or holds nothing else.
QByteArray foldedField(const QByteArray &name, const QList<QByteArray> &words)
{
    QList<QByteArray> units;
    QByteArray blanks;
    for (const QByteArray &word : words) {
        if (word.isEmpty()) {
            blanks += ' ';
            continue;
        }
        units << blanks + word;
        blanks.clear();
    }
    QByteArray out = name + ':';
    if (units.isEmpty())
        return out + blanks + CrLfBytes;
    units.last() += blanks;
    qsizetype lineLength = out.size();
    bool unitOnLine = false;
    for (const QByteArray &unit : std::as_const(units)) {
        const bool fitsOnNewLine = 1 + unit.size() <= LineLength;
        if (lineLength + 1 + unit.size() > LineLength && (unitOnLine || fitsOnNewLine)) {
            out += CrLfBytes;
            lineLength = 0;
        }
        out += ' ' + unit;
        lineLength += 1 + unit.size();
        unitOnLine = true;
    }
    return out + CrLfBytes;
}

// "Name" <address> as words: an ASCII name quoted, any other encoded.
QList<QByteArray> mailboxWords(const QString &address, const QString &name)
{
    const QByteArray spec = "<" + address.trimmed().toLatin1() + ">";
    const QString display = oneLine(name).trimmed();
    if (display.isEmpty())
        return {spec};
    QList<QByteArray> words;
    if (isPlainAscii(display)) {
        QString quoted = display;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        words = ("\"" + quoted.toLatin1() + "\"").split(' ');
        if (std::any_of(words.cbegin(), words.cend(), [](const QByteArray &word) { return word.size() >= LineLength; }))
            words = encodedWords(display);
    } else {
        words = encodedWords(display);
    }
    return words << spec;
}

// Where the quote that opens at `from` closes, skipping escaped characters; -1 when it
// never does (the quote is then an ordinary character).
qsizetype closingQuote(const QString &text, qsizetype from)
{
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\'))
            ++i;
        else if (text.at(i) == QLatin1Char('"'))
            return i;
    }
    return -1;
}

// A name that needs no quotes in an address list: letters, digits, the signs an atom may
// hold and single blanks between words.
bool isPlainPhrase(const QString &name)
{
    static const QString signs = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    if (name.startsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(' ')) || name.contains(QLatin1String("  ")))
        return false;
    return std::all_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char(' ') || signs.contains(c); });
}
} // namespace

QString MailMessage::addressProblem(const QString &address, const QString &owner)
{
    const QString trimmed = address.trimmed();
    if (std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.unicode() > 0x7e; }))
        return QStringLiteral("%1 \"%2\" cannot be used: a mail address may hold only ASCII letters, digits and signs.")
            .arg(owner, oneLine(trimmed));
    static const QRegularExpression pattern(QStringLiteral("^[^\\s<>,;:\"()\\[\\]\\\\@]+@[^\\s<>,;:\"()\\[\\]\\\\@]+$"));
    if (trimmed.size() > 254 || !pattern.match(trimmed).hasMatch() || !isPlainAscii(trimmed))
        return QStringLiteral("%1 \"%2\" is not valid.").arg(owner, oneLine(address));
    return QString();
}

QList<email> MailMessage::parseAddressList(const QString &text)
{
    QList<email> list;
    QString phrase; // the name, its quotes taken off
    QString angle;  // what stands between < and >
    QString raw;    // the part as typed, for an address without angle brackets
    bool inAngle = false;
    bool sawAngle = false;
    const auto finish = [&] {
        email recipient;
        const QString typed = raw.trimmed();
        if (sawAngle) {
            recipient.Address = angle.trimmed();
            recipient.Name = phrase.trimmed();
        } else if (typed.contains(QLatin1Char('@'))) {
            recipient.Address = typed;
        } else {
            // Only a name: the address book gives its address. A comma that ended the list
            // ("Lee, Chris,") is no part of it.
            QString name = phrase.trimmed();
            while (name.endsWith(QLatin1Char(',')))
                name = name.chopped(1).trimmed();
            recipient.Name = name;
        }
        if (!recipient.Address.isEmpty() || !recipient.Name.isEmpty())
            list << recipient;
        phrase.clear();
        angle.clear();
        raw.clear();
        inAngle = sawAngle = false;
    };
    // A comma ends a recipient only after an address, or a name and its <address> (or where
    // nothing stands before it): in "Baker, Tom <tom@b>" it is part of the name.
    const auto isComplete = [&] {
        if (sawAngle)
            return !inAngle;
        const QString typed = raw.trimmed();
        return typed.isEmpty() || (typed.contains(QLatin1Char('@')) && !typed.contains(QLatin1Char(' ')));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inAngle) {
            if (c == QLatin1Char('>'))
                inAngle = false;
            else
                angle += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype close = closingQuote(text, i);
            if (close >= 0) {
                raw += text.mid(i, close - i + 1);
                for (qsizetype k = i + 1; k < close; ++k) {
                    if (text.at(k) == QLatin1Char('\\') && k + 1 < close)
                        ++k;
                    phrase += text.at(k);
                }
                i = close;
                continue;
            }
        }
        if (c == QLatin1Char(';') || (c == QLatin1Char(',') && isComplete())) {
            finish();
        } else if (c == QLatin1Char('<')) {
            inAngle = sawAngle = true;
            angle.clear();
        } else {
            phrase += c;
            raw += c;
        }
    }
    finish();
    return list;
}

QString MailMessage::formatAddressList(const QList<email> &recipients)
{
    QStringList parts;
    for (const email &recipient : recipients) {
        if (recipient.Name.isEmpty()) {
            parts << recipient.Address;
            continue;
        }
        QString name = recipient.Name;
        if (!isPlainPhrase(name)) {
            name.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            name = QLatin1Char('"') + name + QLatin1Char('"');
        }
        parts << QStringLiteral("%1 <%2>").arg(name, recipient.Address);
    }
    return parts.join(QStringLiteral(", "));
}

Result<QByteArray> MailMessage::toBytes() const
{
    if (const QString problem = addressProblem(from, QStringLiteral("The sender's mail address")); !problem.isEmpty())
        return Outcome::refused(problem);
    if (to.isEmpty())
        return Outcome::refused(QStringLiteral("The message has no recipient."));
    QList<QByteArray> recipients;
    for (qsizetype i = 0; i < to.size(); ++i) {
        if (const QString problem = addressProblem(to.at(i).Address); !problem.isEmpty())
            return Outcome::refused(problem);
        QList<QByteArray> words = mailboxWords(to.at(i).Address, to.at(i).Name);
        if (i + 1 < to.size())
            words.last() += ',';
        recipients << words;
    }
    QByteArray out;
    out += foldedField("From", mailboxWords(from, fromName));
    out += foldedField("To", recipients);
    out += foldedField("Subject", headerWords(oneLine(subject)));
    QDateTime local = date;
    local.setTimeSpec(Qt::LocalTime);
    out += "Date: " + local.toString(Qt::RFC2822Date).toLatin1() + CrLfBytes;
    const QString id = QString::number(QRandomGenerator::global()->generate64(), 36)
                       + QString::number(QRandomGenerator::global()->generate64(), 36);
    // A host name the Message-ID cannot carry gives way to one it can.
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9.-]{1,200}$"));
    const QString host = hostPattern.match(messageIdHost).hasMatch() ? messageIdHost : QStringLiteral("localhost");
    out += "Message-ID: <" + id.toLatin1() + "@" + host.toLatin1() + ">" + CrLfBytes;
    out += "MIME-Version: 1.0" + CrLfBytes;
    out += "Content-Type: text/plain; charset=UTF-8" + CrLfBytes;
    out += "Content-Transfer-Encoding: base64" + CrLfBytes;
    out += CrLfBytes;
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray encoded = text.toUtf8().toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + CrLfBytes;
    return out;
}
