#include "RequestText.h"

#include "Formats.h"
#include "IniFile.h"
#include "StringBuffer.h"

#include <limits>

QString ReplaceLastDot(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    QString result = text;
    result[dot] = QLatin1Char(' ');
    return result;
}

QString ColumnText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText(value.toDouble());
    case QMetaType::Bool:
        return BoolText(value.toBool());
    default:
        return value.toString();
    }
}

QString RequestName(const QString &lastName, const QString &firstName)
{
    return (lastName + QStringLiteral(", ") + firstName).trimmed().toUpper().left(19);
}

bool IsPositiveSecondExtension(const QString &text, bool *overflow)
{
    *overflow = false;
    double value = 0;
    if (!ReadsAsNumber(text, &value))
        return false;
    if (value >= 32767.5 || value < -32768.5) {
        *overflow = true;
        return true;
    }
    return RoundHalfEven(value) > 0;
}

bool IsGreaterThanZero(const QString &text, bool *notNumber)
{
    double value = 0;
    *notNumber = !ReadsAsNumber(text, &value);
    return !*notNumber && value > 0;
}

QString RequestFileName(bool checkOut, qint64 reservationId)
{
    return QLatin1Char(checkOut ? 'E' : 'S')
           + QStringLiteral("%1").arg(reservationId, 7, 10, QLatin1Char('0'))
           + QStringLiteral(".REQ");
}

QByteArray RequestBytes(const QString &text)
{
    QByteArray bytes;
    if (IniFile::encodeCp1252(text, &bytes))
        return bytes;
    // Rare: a name from outside the code page. Encode what can be, mark the rest.
    bytes.clear();
    bytes.reserve(text.size());
    for (const QChar c : text) {
        QByteArray one;
        bytes.append(IniFile::encodeCp1252(QString(c), &one) && one.size() == 1 ? one.at(0) : '?');
    }
    return bytes;
}

void AppendLine(StringBuffer &buffer, const QString &key, const QString &value)
{
    buffer.Append(key);
    // A line break inside a stored value would end the line early and let the rest of the
    // value stand as a key of its own, which the gateway would carry out: keep it one line.
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
        QString oneLine = value;
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        buffer.Append(oneLine);
    } else {
        buffer.Append(value);
    }
    buffer.Append(QStringLiteral("\r\n"));
}
