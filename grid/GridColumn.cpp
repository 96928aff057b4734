/*
 * Converts between the values a table stores and the texts a grid cell shows or takes. On the way
 * out, displayText and editText look in the column's value list first and then format by type. On
 * the way in, toStored tries the list, then blank input, then parses by type, and gives back
 * either the value to store or a refusal worded for the user. The conversions depend only on the
 * column's own settings and the locale, and change neither.
 */
#include "GridColumn.h"

#include "Database.h"
#include "Formats.h"
#include "Translate.h"

#include <QLocale>

#include <algorithm>

namespace {

GridColumn make(const QString &field, const QString &caption, int widthTwips, GridColumn::Type type)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.widthTwips = widthTwips;
    c.type = type;
    return c;
}

// Spaces alone count as blank here, unlike in itemOfValue, where only a text of no characters is
// empty.
bool isBlank(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A date-time typed the way the grid shows it (the locale's short date, an optional time)
// or as stored.
QDateTime parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    const QDateTime stored = Database::fromSql(t);
    if (stored.isValid())
        return stored;
    const QLocale locale;
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    // The order decides ambiguous dates: where the locale's short date is d/M/yyyy, 3/4/2024 is
    // read as 3 April, because that format is tried before M/d/yyyy.
    const QStringList dateFormats = {date, QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")};
    const QStringList timeFormats = {QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP"),
                                     QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")};
    for (const QString &d : dateFormats) {
        for (const QString &tf : timeFormats) {
            QDateTime dt = locale.toDateTime(t, d + QLatin1Char(' ') + tf);
            // The date and clock time are relabelled as UTC, not converted, so the hour typed is
            // the hour kept whatever the time zone.
            if (dt.isValid())
                return QDateTime(dt.date(), dt.time(), Qt::UTC);
        }
        // Each format must match the whole text, so this succeeds only when no time was typed; the
        // value is then midnight.
        const QDate day = locale.toDate(t, d);
        if (day.isValid())
            return QDateTime(day, QTime(0, 0), Qt::UTC);
    }
    return {};
}

} // namespace

GridColumn GridColumn::text(const QString &field, const QString &caption, int widthTwips, int maxLength)
{
    GridColumn c = make(field, caption, widthTwips, Type::Text);
    c.maxLength = maxLength;
    return c;
}

GridColumn GridColumn::integer(const QString &field, const QString &caption, int widthTwips)
{
    return make(field, caption, widthTwips, Type::Integer);
}

GridColumn GridColumn::int16(const QString &field, const QString &caption, int widthTwips)
{
    // Same type as integer() with the bounds narrowed to 16 bits: toStored takes 32767 and refuses
    // 32768.
    GridColumn c = make(field, caption, widthTwips, Type::Integer);
    c.minimum = -32768;
    c.maximum = 32767;
    return c;
}

GridColumn GridColumn::currency(const QString &field, const QString &caption, int widthTwips)
{
    return make(field, caption, widthTwips, Type::Currency);
}

GridColumn GridColumn::boolean(const QString &field, const QString &caption, int widthTwips)
{
    return make(field, caption, widthTwips, Type::Boolean);
}

GridColumn GridColumn::dateTime(const QString &field, const QString &caption, int widthTwips)
{
    return make(field, caption, widthTwips, Type::DateTime);
}

GridColumn &GridColumn::withValueList(const QList<GridValueItem> &items, bool asDropDown, bool limit)
{
    valueItems = items;
    dropDown = asDropDown;
    limitToList = limit;
    // Returns this same column so that calls can be chained. A chain begun on a temporary has to
    // be copied within the same expression.
    return *this;
}

QString GridColumn::displayText(const QVariant &stored) const
{
    // The list comes before the Null test, so an entry with an empty value can give "nothing" a
    // text of its own.
    const int item = itemOfValue(stored);
    if (item >= 0)
        return valueItems.at(item).text;
    if (stored.isNull())
        return QString();
    switch (type) {
    case Type::Text:
        return stored.toString();
    case Type::Integer:
        return QString::number(stored.toLongLong());
    case Type::Currency:
        return CurrencyText(stored.toLongLong());
    case Type::Boolean:
        // Any number but zero shows as true, so -1 and 1 look alike.
        return BoolText(stored.toLongLong() != 0);
    case Type::DateTime: {
        const QDateTime dt = Database::fromSql(stored);
        // A stored text that is no date is shown as it stands, so the user can see it.
        return dt.isValid() ? GeneralDate(dt) : stored.toString();
    }
    }
    // Reached only if the type holds a value outside the enum, as each case above returns.
    return stored.toString();
}

QString GridColumn::editText(const QVariant &stored) const
{
    if (stored.isNull())
        return QString();
    // A listed amount keeps its list text in the editor, which toStored then finds again with
    // itemOfText.
    if (type == Type::Currency && itemOfValue(stored) < 0) {
        // Plain digits with the locale's decimal point, so the text reads back unchanged.
        return AmountText(stored.toLongLong());
    }
    return displayText(stored);
}

QList<GridValueItem> GridColumn::dropDownItems() const
{
    // A copy is sorted. The positions given by itemOfValue and itemOfText refer to valueItems and
    // must not be used on this list. Texts that differ only in letter case keep their list order.
    QList<GridValueItem> items = valueItems;
    if (sortList)
        std::stable_sort(items.begin(), items.end(), [](const GridValueItem &a, const GridValueItem &b) {
            return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
        });
    return items;
}

int GridColumn::itemOfValue(const QVariant &stored) const
{
    // Null and empty text are one value here: the table may hold either for "nothing".
    auto empty = [](const QVariant &v) {
        return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    if (empty(stored)) {
        for (int i = 0; i < valueItems.size(); ++i)
            if (empty(valueItems.at(i).value))
                return i;
        return -1;
    }
    for (int i = 0; i < valueItems.size(); ++i) {
        const QVariant &v = valueItems.at(i).value;
        // Without this skip an empty entry of a number column would convert to 0 and be taken for
        // a stored 0.
        if (empty(v))
            continue;
        // Stored values are compared as the table holds them: text exactly, numbers by value.
        if (type == Type::Text ? v.toString() == stored.toString() : v.toLongLong() == stored.toLongLong())
            return i;
    }
    return -1;
}

int GridColumn::itemOfText(const QString &text) const
{
    // The first match wins, and spaces around the text are not ignored.
    for (int i = 0; i < valueItems.size(); ++i)
        if (QString::compare(valueItems.at(i).text, text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Result<QVariant> GridColumn::toStored(const QVariant &entered) const
{
    auto refuse = [](const QString &message) { return Outcome::refused(message); };

    if (!valueItems.isEmpty()) {
        // A listed text stands for its value; a listed value stands for itself.
        if (!entered.isNull()) {
            // Texts are tried before values. With the entries 1 shown as "2" and 2 shown as "Two",
            // typing "2" stores 1.
            int item = itemOfText(entered.toString());
            if (item < 0)
                item = itemOfValue(entered);
            if (item >= 0) {
                const QVariant &value = valueItems.at(item).value;
                // A listed empty text is stored as empty text, not as Null.
                return type == Type::Text && value.toString().isEmpty() ? QVariant(QStringLiteral("")) : value;
            }
        }
        // Blank input that matches no entry clears the cell even in a limited list. Without the
        // limit, an unlisted entry goes on to the type's rules below.
        if (limitToList) {
            if (isBlank(entered))
                return QVariant();
            return refuse(Translate(QStringLiteral("The value is not in the list:")) + QLatin1Char(' ')
                          + entered.toString());
        }
    }

    // Spaces alone end here too: a text column stores them as empty text, a number column as Null.
    if (isBlank(entered)) {
        // Empty text stays empty text in a text column; other kinds store Null.
        return (type == Type::Text && !entered.isNull()) ? QVariant(QString()) : QVariant();
    }

    const QString text = entered.toString();
    switch (type) {
    case Type::Text:
        // Too long a text is refused, not cut. Spaces around an accepted text are kept.
        if (maxLength > 0 && text.size() > maxLength)
            return refuse(Translate(QStringLiteral("The text is too long for this column. Most characters:"))
                          + QLatin1Char(' ') + QString::number(maxLength));
        return QVariant(text);
    case Type::Integer: {
        bool ok = false;
        // Typed text is read by the locale's rules, so "1,234" is 1234 where the comma groups
        // digits.
        qint64 n = entered.typeId() == QMetaType::QString ? QLocale().toLongLong(text.trimmed(), &ok)
                                                          : entered.toLongLong(&ok);
        if (!ok) {
            double d = 0;
            // Second chance for a number not written as a plain integer: 12.0 passes because it
            // equals double(12), while 12.5 does not.
            ok = ReadsAsNumber(text, &d) && d == double(qint64(d));
            n = qint64(d);
        }
        if (!ok)
            return refuse(Translate(QStringLiteral("Enter a whole number.")));
        // Both bounds are themselves allowed.
        if (n < minimum || n > maximum)
            return refuse(Translate(QStringLiteral("The number is out of range:")) + QLatin1Char(' ')
                          + QString::number(minimum) + QStringLiteral(" - ") + QString::number(maximum));
        return QVariant(n);
    }
    case Type::Currency: {
        // The amount is stored as a whole count of units, the same form displayText hands to
        // CurrencyText.
        const Result<qint64> units = TypedAmount(text, Translate(QStringLiteral("Enter an amount.")));
        if (!units)
            return units.outcome();
        return QVariant(*units);
    }
    case Type::Boolean: {
        const QString t = text.trimmed();
        if (entered.typeId() == QMetaType::Bool)
            return QVariant(entered.toBool() ? 1 : 0);
        // The English words are taken beside the translated ones, so both work in any interface
        // language.
        if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
            || t.compare(Translate(QStringLiteral("True")), Qt::CaseInsensitive) == 0
            || t.compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0) {
            return QVariant(1);
        }
        if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0
            || t.compare(Translate(QStringLiteral("False")), Qt::CaseInsensitive) == 0
            || t.compare(QStringLiteral("No"), Qt::CaseInsensitive) == 0) {
            return QVariant(0);
        }
        double d = 0;
        // Any number is accepted and reduced to 1 or 0: typing -1 stores 1.
        if (ReadsAsNumber(t, &d))
            return QVariant(d != 0 ? 1 : 0);
        return refuse(Translate(QStringLiteral("Enter True or False.")));
    }
    case Type::DateTime: {
        const QDateTime dt = entered.typeId() == QMetaType::QDateTime ? entered.toDateTime() : parseDateTime(text);
        if (!dt.isValid())
            return refuse(Translate(QStringLiteral("Enter a date.")));
        return Database::toSql(dt);
    }
    }
    return refuse(QString());
}
