#include "DateValue.h"

#include "Database.h"

#include <QLocale>

namespace {

QDateTime zoneless(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime fromText(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    QDateTime dt = Database::fromSql(text);
    if (dt.isValid())
        return dt;
    const QLocale locale;
    for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        dt = locale.toDateTime(text, format);
        if (dt.isValid())
            return zoneless(dt.date(), dt.time());
        const QDate d = locale.toDate(text, format);
        if (d.isValid())
            return zoneless(d, QTime(0, 0));
    }
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return zoneless(iso, QTime(0, 0));
    dt = QDateTime::fromString(text, Qt::ISODate);
    return dt.isValid() ? zoneless(dt.date(), dt.time()) : QDateTime();
}

} // namespace

QDateTime DateValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? zoneless(dt.date(), dt.time()) : QDateTime();
    }
    case QMetaType::QDate:
        return value.toDate().isValid() ? zoneless(value.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QString:
        return fromText(value.toString());
    default:
        return {};
    }
}
