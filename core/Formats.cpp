#include "Formats.h"

#include "Database.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

// Regional formats that Qt's locale data spells differently from the regional settings
// the programs were made for (four-digit years, two-digit days in the long date).
bool isUnitedStates(const QLocale &locale)
{
    return locale.language() == QLocale::English && locale.territory() == QLocale::UnitedStates;
}

QString shortDateFormat(const QLocale &locale)
{
    if (isUnitedStates(locale))
        return QStringLiteral("M/d/yyyy");
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString longTimeFormat(const QLocale &locale)
{
    if (isUnitedStates(locale))
        return QStringLiteral("h:mm:ss AP");
    // The time zone has no place in a zone-less wall-clock time.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(zone);
    return format.trimmed();
}

// Qt's locale data may join the time and AM/PM with a narrow no-break space; the
// programs always showed a plain blank.
QString plainBlanks(QString text)
{
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

} // namespace

QString ShortDate(const QDate &value)
{
    const QLocale locale;
    return locale.toString(value, shortDateFormat(locale));
}

QString LongTime(const QTime &value)
{
    const QLocale locale;
    return plainBlanks(locale.toString(value, longTimeFormat(locale)));
}

QString GeneralDate(const QDateTime &value)
{
    QString text = ShortDate(value.date());
    const QTime time = value.time();
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += QLatin1Char(' ') + LongTime(time);
    return text;
}

QString GeneralDate(const QDate &value)
{
    return ShortDate(value);
}

bool TwelveHourClock()
{
    // The AM/PM field is "a", "A", "ap" or "AP" outside quoted literal text.
    static const QRegularExpression literal(QStringLiteral("'[^']*'"));
    return longTimeFormat(QLocale()).remove(literal).contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

QString MediumTime(const QTime &value)
{
    // The same clock as LongTime: 12-hour with AM/PM only where the locale's own times are.
    const QLocale locale;
    return plainBlanks(locale.toString(value, TwelveHourClock() ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm")));
}

QString LongDate(const QDate &value)
{
    const QLocale locale;
    const QString format = isUnitedStates(locale) ? QStringLiteral("dddd, MMMM dd, yyyy")
                                                  : locale.dateFormat(QLocale::LongFormat);
    return locale.toString(value, format);
}

QString CurrencyText(qint64 tenThousandths)
{
    // Whole cents first, in integers, so no binary fraction decides a rounding; a half cent
    // goes away from zero as the currency format always did.
    // The magnitude is unsigned, so the ends of the range are shown too.
    const quint64 magnitude = tenThousandths < 0 ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
    const quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    const double amount = double(cents) / 100.0;
    return plainBlanks(QLocale().toCurrencyString(tenThousandths < 0 && cents > 0 ? -amount : amount, QString(), 2));
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool ReadsAsDate(const QString &text, QDateTime *value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    QDateTime found = Database::fromSql(trimmed);
    if (!found.isValid()) {
        const QLocale locale;
        QStringList dates{locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
                          QStringLiteral("yyyy-MM-dd")};
        if (!dates.first().contains(QLatin1String("yyyy")))
            dates.prepend(QString(dates.first()).replace(QLatin1String("yy"), QLatin1String("yyyy")));
        for (const QString &date : std::as_const(dates)) {
            for (const char *time : {"", " h:mm:ss AP", " h:mm AP", " H:mm:ss", " H:mm"}) {
                const QDateTime dt = locale.toDateTime(trimmed, date + QLatin1String(time));
                if (dt.isValid()) {
                    found = QDateTime(dt.date(), dt.time(), Qt::UTC);
                    break;
                }
            }
            if (found.isValid())
                break;
        }
    }
    if (!found.isValid())
        return false;
    if (value)
        *value = found;
    return true;
}

QString NumberText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'g', 15);
    // 15 significant digits, exponent in capitals with at least two digits ("1E+20", "1E-05").
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

namespace {

// The default locale's number symbols, read once per locale and thread rather than on
// every call: whole lists of values are read through ReadsAsNumber.
struct NumberSymbols
{
    QLocale locale;
    QString decimal;
    QString group;
    QString currency;
    QString minus;
    QString plus;
};

const NumberSymbols &numberSymbols()
{
    thread_local std::optional<NumberSymbols> cached;
    const QLocale locale;
    if (!cached || cached->locale != locale) {
        cached = NumberSymbols{locale,
                               locale.decimalPoint(),
                               locale.groupSeparator(),
                               locale.currencySymbol(),
                               locale.negativeSign(),
                               locale.positiveSign()};
    }
    return *cached;
}

// Plain ASCII digits with an optional leading "-" or "+" and blanks around them (an ID, a
// count) read the same in every locale. Up to 15 digits the number is exact, so it is
// worked out here without the locale or any string; false leaves anything else to the
// full rule.
bool readsAsPlainInteger(QStringView text, double *value)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    bool negative = false;
    if (begin < end && (text.at(begin) == u'-' || text.at(begin) == u'+')) {
        negative = text.at(begin) == u'-';
        ++begin;
    }
    const qsizetype digits = end - begin;
    if (digits < 1 || digits > 15)
        return false;
    qint64 number = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
    }
    if (value) {
        const double whole = double(number);
        *value = negative ? -whole : whole;
    }
    return true;
}

} // namespace

bool ReadsAsNumber(const QString &text, double *value)
{
    if (readsAsPlainInteger(text, value))
        return true;
    // A number has an ASCII digit: text without one (a name, a caption) is no number, found
    // without the locale's symbols or any copy.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;

    const NumberSymbols &symbols = numberSymbols();
    const QString &decimal = symbols.decimal;
    const QString &group = symbols.group;
    const QString &currency = symbols.currency;
    const QString &minus = symbols.minus;
    const QString &plus = symbols.plus;

    QString s = text.trimmed();
    if (s.isEmpty())
        return false;

    bool negative = false;
    bool signSeen = false;
    bool currencySeen = false;
    auto takeCurrency = [&](bool atStart) {
        if (currency.isEmpty() || currencySeen)
            return false;
        if (atStart ? s.startsWith(currency) : s.endsWith(currency)) {
            s = atStart ? s.mid(currency.size()).trimmed() : s.chopped(currency.size()).trimmed();
            currencySeen = true;
            return true;
        }
        return false;
    };
    auto takeSign = [&](bool atStart) {
        if (signSeen)
            return false;
        for (const QString &sign : {minus, plus, QStringLiteral("-"), QStringLiteral("+")}) {
            if (sign.isEmpty())
                continue;
            if (atStart ? s.startsWith(sign) : s.endsWith(sign)) {
                s = atStart ? s.mid(sign.size()).trimmed() : s.chopped(sign.size()).trimmed();
                negative = (sign == minus || sign == QLatin1String("-"));
                signSeen = true;
                return true;
            }
        }
        return false;
    };

    // "(1.00)" is a negative amount.
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        s = s.mid(1, s.size() - 2).trimmed();
        negative = true;
        signSeen = true;
    }
    // Leading sign and currency symbol, in either order; then trailing ones.
    takeCurrency(true);
    takeSign(true);
    takeCurrency(true);
    takeSign(false);
    takeCurrency(false);
    takeSign(false);

    // Mantissa: digits with thousands separators after a digit, one decimal separator,
    // then an optional exponent (E or D: both mark one in stored numbers).
    QString plain;
    qsizetype i = 0;
    bool digits = false;
    bool decimalSeen = false;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            plain += c;
            digits = true;
            ++i;
        } else if (!decimalSeen && !decimal.isEmpty() && QStringView(s).mid(i).startsWith(decimal)) {
            plain += QLatin1Char('.');
            decimalSeen = true;
            i += decimal.size();
        } else if (!decimalSeen && digits && !group.isEmpty() && QStringView(s).mid(i).startsWith(group)) {
            i += group.size();
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        if (e != QLatin1Char('E') && e != QLatin1Char('D'))
            return false;
        ++i;
        QString exponent = QStringLiteral("e");
        if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            exponent += s.at(i++);
        bool expDigits = false;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            exponent += s.at(i++);
            expDigits = true;
        }
        if (!expDigits || i < s.size())
            return false;
        plain += exponent;
    }

    bool ok = false;
    double number = plain.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    if (value)
        *value = negative ? -number : number;
    return true;
}

namespace {
// 2^63, the first whole number a 64-bit integer cannot hold; a double holds it exactly.
constexpr double TwoToThe63 = 9223372036854775808.0;
} // namespace

qint64 RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // nearbyint follows the current rounding mode, which is round-to-nearest-even. A cast of
    // a double outside the integer's range is undefined: the ends are given instead.
    const double rounded = std::nearbyint(value);
    if (rounded >= TwoToThe63)
        return std::numeric_limits<qint64>::max();
    if (rounded < -TwoToThe63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

std::optional<qint64> CurrencyUnits(double amount)
{
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    constexpr qint64 Least = std::numeric_limits<qint64>::min();
    constexpr double LargestWhole = double(Largest / 10000); // 922,337,203,685,477
    if (!std::isfinite(amount))
        return std::nullopt;
    // The whole amount and its fraction apart: a whole amount of any size the count holds
    // stays exact, where the product of the amount and 10,000 in a double would round it.
    const double whole = std::trunc(amount);
    if (std::fabs(whole) > LargestWhole)
        return std::nullopt;
    const qint64 units = static_cast<qint64>(whole) * 10000;
    const qint64 fraction = static_cast<qint64>(std::nearbyint((amount - whole) * 10000.0)); // -10000 to 10000
    if ((fraction > 0 && units > Largest - fraction) || (fraction < 0 && units < Least - fraction))
        return std::nullopt;
    return units + fraction;
}
