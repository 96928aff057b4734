#include "DateValue.h"

#include "Database.h"

#include <QLocale>
#include <QStringList>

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
    const QDateTime stored = Database::fromSql(text);
    if (stored.isValid())
        return stored;
    // The way people type dates: the locale's short and long date, four-digit years too,
    // with or without a time.
    const QLocale locale;
    QStringList dates{locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
                      QStringLiteral("yyyy-MM-dd")};
    if (!dates.first().contains(QLatin1String("yyyy")))
        dates.prepend(QString(dates.first()).replace(QLatin1String("yy"), QLatin1String("yyyy")));
    for (const QString &date : std::as_const(dates)) {
        for (const char *time : {"", " h:mm:ss AP", " h:mm AP", " H:mm:ss", " H:mm"}) {
            const QDateTime dt = locale.toDateTime(text, date + QLatin1String(time));
            if (dt.isValid())
                return zoneless(dt.date(), dt.time());
        }
    }
    return {};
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
