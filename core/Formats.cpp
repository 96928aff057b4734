#include "Formats.h"

#include "Database.h"
#include "ProcessLived.h"
#include "Translate.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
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
    static const ProcessLived<const QRegularExpression> zone(new QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(*zone);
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

// The texts of the days or the times formatted last, in the locale they were formatted in: the
// programs format the same days and hours over and over (every row written or listed), and
// the locale's formatting works its pattern out anew at every call.
class RecentTexts
{
public:
    template<typename Format>
    QString text(qint64 key, Format format)
    {
        const QLocale locale;
        {
            QMutexLocker lock(&m_mutex);
            if (locale == m_locale) {
                const auto found = m_texts.constFind(key);
                if (found != m_texts.constEnd())
                    return *found;
            }
        }
        const QString text = format(locale);
        QMutexLocker lock(&m_mutex);
        if (locale != m_locale || m_texts.size() >= MaxTexts) {
            m_locale = locale;
            m_texts.clear();
        }
        m_texts.insert(key, text);
        return text;
    }

private:
    // A few months of days, or the times of a day in minutes.
    static constexpr qsizetype MaxTexts = 2048;
    QMutex m_mutex;
    QLocale m_locale;
    QHash<qint64, QString> m_texts;
};

} // namespace

QString ShortDate(const QDate &value)
{
    static const ProcessLived<RecentTexts> days;
    return days->text(value.toJulianDay(), [&](const QLocale &locale) {
        return locale.toString(value, shortDateFormat(locale));
    });
}

QString LongTime(const QTime &value)
{
    static const ProcessLived<RecentTexts> times;
    // An invalid time (its own key) formats as the locale formats it.
    return times->text(value.isValid() ? value.msecsSinceStartOfDay() : -1, [&](const QLocale &locale) {
        return plainBlanks(locale.toString(value, longTimeFormat(locale)));
    });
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
    static const ProcessLived<const QRegularExpression> literal(new QRegularExpression(QStringLiteral("'[^']*'")));
    return longTimeFormat(QLocale()).remove(*literal).contains(QLatin1Char('a'), Qt::CaseInsensitive);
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

namespace {

// The size of an amount in ten-thousandths, unsigned so that the least amount has one too.
quint64 magnitudeOf(qint64 tenThousandths)
{
    return tenThousandths < 0 ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
}

constexpr quint64 UnitsPerWhole = 10000;

} // namespace

QString CurrencyText(qint64 tenThousandths)
{
    // Whole cents in integers, a half cent away from zero as the currency format always did.
    const quint64 magnitude = magnitudeOf(tenThousandths);
    const quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    const bool negative = tenThousandths < 0 && cents > 0;
    const QLocale locale;
    QString centsText = locale.toString(cents % 100);
    if (cents % 100 < 10)
        centsText.prepend(locale.zeroDigit());
    const QString number = locale.toString(cents / 100) + locale.decimalPoint() + centsText;
    // Qt lays out a currency amount only from a double, which holds no more than about 15
    // digits, or from a whole number: the locale's layout (symbol, sign or parentheses) is
    // taken from that of a whole 1, whose digit the amount's own digits then replace.
    const QString one = locale.toString(1);
    QString text = locale.toCurrencyString(qlonglong(negative ? -1 : 1), QString());
    const qsizetype at = text.indexOf(one);
    if (at >= 0)
        text.replace(at, one.size(), number);
    return plainBlanks(text);
}

QString AmountText(qint64 tenThousandths)
{
    const quint64 magnitude = magnitudeOf(tenThousandths);
    QString text = QString::number(magnitude / UnitsPerWhole);
    if (const quint64 fraction = magnitude % UnitsPerWhole) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLocale().decimalPoint() + digits;
    }
    return tenThousandths < 0 ? QLatin1Char('-') + text : text;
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

std::optional<TypedNumber> ReadTypedNumber(const QString &text)
{
    // A number has an ASCII digit: text without one (a name, a caption) is no number, found
    // without the locale's symbols or any copy.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;

    const NumberSymbols &symbols = numberSymbols();
    const QString &decimal = symbols.decimal;
    const QString &group = symbols.group;
    const QString &currency = symbols.currency;
    const QString &minus = symbols.minus;
    const QString &plus = symbols.plus;

    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;

    TypedNumber number;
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
                number.negative = (sign == minus || sign == QLatin1String("-"));
                signSeen = true;
                return true;
            }
        }
        return false;
    };

    // "(1.00)" is a negative amount.
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        s = s.mid(1, s.size() - 2).trimmed();
        number.negative = true;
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
    qsizetype i = 0;
    bool decimalSeen = false;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            number.digits += c;
            if (decimalSeen)
                ++number.decimals;
            ++i;
        } else if (!decimalSeen && !decimal.isEmpty() && QStringView(s).mid(i).startsWith(decimal)) {
            decimalSeen = true;
            i += decimal.size();
        } else if (!decimalSeen && !number.digits.isEmpty() && !group.isEmpty()
                   && QStringView(s).mid(i).startsWith(group)) {
            i += group.size();
        } else {
            break;
        }
    }
    if (number.digits.isEmpty())
        return std::nullopt;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        if (e != QLatin1Char('E') && e != QLatin1Char('D'))
            return std::nullopt;
        ++i;
        if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            number.exponent += s.at(i++);
        bool expDigits = false;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            number.exponent += s.at(i++);
            expDigits = true;
        }
        if (!expDigits || i < s.size())
            return std::nullopt;
    }
    return number;
}

bool ReadsAsNumber(const QString &text, double *value)
{
    if (readsAsPlainInteger(text, value))
        return true;
    const std::optional<TypedNumber> typed = ReadTypedNumber(text);
    if (!typed)
        return false;
    // The typed digits in the C locale's form, for the conversion to the nearest double.
    QString plain = typed->digits;
    if (typed->decimals > 0)
        plain.insert(plain.size() - typed->decimals, QLatin1Char('.'));
    if (!typed->exponent.isEmpty())
        plain += QLatin1Char('e') + typed->exponent;
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    if (value)
        *value = typed->negative ? -number : number;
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

namespace {

// The typed exponent as a whole number. Its size is capped far beyond any that leaves an
// amount in range, so that a long row of exponent digits never overflows.
qint64 exponentOf(const QString &typed)
{
    constexpr qint64 Cap = 1000000;
    qint64 exponent = 0;
    for (const QChar c : typed) {
        if (c.isDigit())
            exponent = std::min(Cap, exponent * 10 + (c.unicode() - u'0'));
    }
    return typed.startsWith(QLatin1Char('-')) ? -exponent : exponent;
}

} // namespace

Result<qint64> AmountUnits(const TypedNumber &number)
{
    // The count's size may reach 2^63 for a negative amount, 2^63 - 1 for a positive one.
    constexpr quint64 Largest = quint64(std::numeric_limits<qint64>::max());
    const quint64 limit = number.negative ? Largest + 1 : Largest;
    const auto beyond = [&] {
        return number.negative
                   ? Outcome::refused(Translate(QStringLiteral("The amount is too small. The least is")) + QLatin1Char(' ')
                                      + AmountText(std::numeric_limits<qint64>::min()) + QLatin1Char('.'))
                   : Outcome::refused(Translate(QStringLiteral("The amount is too large. The largest is")) + QLatin1Char(' ')
                                      + AmountText(std::numeric_limits<qint64>::max()) + QLatin1Char('.'));
    };

    // The digits stand for digits x 10^shift ten-thousandths.
    const QStringView digits = QStringView(number.digits);
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    const QStringView significant = digits.mid(first);
    if (significant.isEmpty())
        return qint64(0);
    const qint64 shift = exponentOf(number.exponent) - qint64(number.decimals) + 4;
    // How many digits the count has before its point: more than it can hold (19) are beyond
    // it, found before any huge shift is worked through.
    const qint64 position = qint64(significant.size()) + shift;
    if (position > 19)
        return beyond();
    const qsizetype kept = qsizetype(std::clamp<qint64>(position, 0, significant.size()));

    quint64 magnitude = 0;
    const auto append = [&](quint64 digit) {
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
        return true;
    };
    for (qsizetype i = 0; i < kept; ++i) {
        if (!append(significant.at(i).unicode() - u'0'))
            return beyond();
    }
    for (qint64 zeros = shift; zeros > 0; --zeros) {
        if (!append(0))
            return beyond();
    }
    // A fifth decimal and beyond: to the nearest ten-thousandth, a half to the even one.
    // Digits that start further down than the first dropped place are less than a half.
    if (position >= 0 && kept < significant.size()) {
        const char16_t dropped = significant.at(kept).unicode();
        const bool restAboveZero = std::any_of(significant.begin() + kept + 1, significant.end(), [](QChar c) { return c != u'0'; });
        if (dropped > u'5' || (dropped == u'5' && (restAboveZero || magnitude % 2 == 1))) {
            if (magnitude == limit)
                return beyond();
            ++magnitude;
        }
    }
    return number.negative ? qint64(0 - magnitude) : qint64(magnitude);
}

Result<qint64> TypedAmount(const QString &text, const QString &notAnAmount)
{
    const std::optional<TypedNumber> number = ReadTypedNumber(text);
    if (!number)
        return Outcome::refused(notAnAmount);
    return AmountUnits(*number);
}
