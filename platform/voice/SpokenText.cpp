/*
 * Turns numbers, character strings and dates into the words a caller would hear. Vocabulary words
 * pass through word(), which prefers the text of the system voice file to the English tables
 * below. number() and date() build on wholeNumber(), while text that is no whole number, and
 * values of a million or more, end up in characters(). Nothing is kept between calls, so the
 * methods can be called in any order.
 */
#include "SpokenText.h"

#include "PromptFile.h"

#include <QDateTime>
#include <QStringList>

namespace {

const char *const kSmall[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                              "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                              "eighteen", "nineteen"};
// Indexed by the tens digit; the first two entries stay empty because wholeNumber() takes values
// below 20 from kSmall.
const char *const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
const char *const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};

} // namespace

// A phrase that exists in the file but has an empty text also falls back to `english`, so no word
// silently vanishes from the result.
QString SpokenText::word(const QString &key, const QString &english) const
{
    if (m_system && m_system->contains(key)) {
        const QString text = m_system->phrase(key).text;
        if (!text.isEmpty())
            return text;
    }
    return english;
}

// Splits off the largest unit and recurses on the rest: 1042 gives "one thousand", then 42 gives
// "forty two". A zero remainder is left out, otherwise 40 would end in "zero".
QString SpokenText::wholeNumber(qint64 n) const
{
    if (n < 0)
        return word(QStringLiteral("minus"), QStringLiteral("minus")) + QLatin1Char(' ') + wholeNumber(-n);
    if (n < 20)
        return word(QString::number(n), QLatin1String(kSmall[n]));
    if (n < 100) {
        const QString tens = word(QString::number(n / 10 * 10), QLatin1String(kTens[n / 10]));
        return n % 10 ? tens + QLatin1Char(' ') + wholeNumber(n % 10) : tens;
    }
    if (n < 1000) {
        const QString hundreds = wholeNumber(n / 100) + QLatin1Char(' ')
                                 + word(QStringLiteral("hundred"), QStringLiteral("hundred"));
        return n % 100 ? hundreds + QLatin1Char(' ') + wholeNumber(n % 100) : hundreds;
    }
    if (n < 1000000) {
        const QString thousands = wholeNumber(n / 1000) + QLatin1Char(' ')
                                  + word(QStringLiteral("thousand"), QStringLiteral("thousand"));
        return n % 1000 ? thousands + QLatin1Char(' ') + wholeNumber(n % 1000) : thousands;
    }
    // From a million up the digits are read singly. The sign has already been spoken, so -1000000
    // starts with "minus", not "dash".
    return characters(QString::number(n));
}

// Leading zeros are lost when the text parses: "042" becomes "forty two". Text beyond the 64-bit
// range fails to parse and is spelled instead; blank text gives an empty result.
QString SpokenText::number(const QString &value) const
{
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok);
    return ok ? wholeNumber(n) : characters(value.trimmed());
}

QString SpokenText::characters(const QString &text) const
{
    QStringList words;
    for (const QChar c : text) {
        if (c.isDigit() && c.digitValue() >= 0 && c.digitValue() <= 9)
            words << word(QString(c), QLatin1String(kSmall[c.digitValue()]));
        else if (c == QLatin1Char('*'))
            words << word(QStringLiteral("star"), QStringLiteral("star"));
        else if (c == QLatin1Char('#'))
            words << word(QStringLiteral("pound"), QStringLiteral("pound"));
        else if (c == QLatin1Char('-'))
            words << word(QStringLiteral("dash"), QStringLiteral("dash"));
        else if (c.isSpace())
            words << word(QStringLiteral("space"), QStringLiteral("space"));
        else
            words << QString(c.toUpper());
    }
    // "a-1" comes out as "A dash one"; symbols without a word of their own stand as they are.
    return words.join(QLatin1Char(' '));
}

QString SpokenText::date(const QString &value, const QString &format) const
{
    // "w mm dd hh:nn:ss yyyy ": the weekday number is only a check on the rest.
    const QStringList parts = value.simplified().split(QLatin1Char(' '));
    // simplified() has removed the trailing blank of the value, leaving weekday, month, day, time
    // and year as parts 0 to 4.
    if (parts.size() != 5)
        return QString();
    const QDate day = QDate::fromString(parts.at(4) + parts.at(1) + parts.at(2), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(parts.at(3), QStringLiteral("HH:mm:ss"));
    if (!day.isValid() || !time.isValid())
        return QString();

    QStringList words;
    const QStringList tokens = format.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < tokens.size(); ++i) {
        const QString token = tokens.at(i).toLower();
        if (token == QLatin1String("ddd")) {
            // Qt numbers Monday 1 to Sunday 7, so the remainder moves Sunday to index 0, where
            // kDays starts.
            const QString name = QLatin1String(kDays[day.dayOfWeek() % 7]);
            words << word(name, name);
        } else if (token == QLatin1String("mmm")) {
            const QString name = QLatin1String(kMonths[day.month() - 1]);
            words << word(name, name);
        } else if (token == QLatin1String("d")) {
            words << wholeNumber(day.day());
        } else if (token == QLatin1String("yyyy")) {
            words << wholeNumber(day.year());
        } else if (token == QLatin1String("h:n") && i + 1 < tokens.size()
                   && tokens.at(i + 1).toLower() == QLatin1String("a/p")) {
            // Steps over "a/p", which was consumed together with "h:n"; without this it would be
            // spoken as an unknown token.
            ++i;
            // Hours 0 and 12 both become twelve: 00:00 is "twelve AM", 14:05 is "two oh five PM".
            // Minutes are left out on the full hour.
            const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
            words << wholeNumber(hour12);
            if (time.minute() != 0)
                words << (time.minute() < 10 ? word(QStringLiteral("oh"), QStringLiteral("oh")) + QLatin1Char(' ')
                                                   + wholeNumber(time.minute())
                                             : wholeNumber(time.minute()));
            words << (time.hour() < 12 ? word(QStringLiteral("AM"), QStringLiteral("AM"))
                                       : word(QStringLiteral("PM"), QStringLiteral("PM")));
        } else {
            // Unknown tokens are kept in their original case, including an "h:n" that no "a/p"
            // follows.
            words << tokens.at(i);
        }
    }
    return words.join(QLatin1Char(' '));
}
