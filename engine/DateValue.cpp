/*
 * Sorts a loosely typed value by its stored type and rebuilds its date as wall-clock time labelled
 * UTC.
 */
#include "DateValue.h"

#include "Formats.h"

namespace {

QDateTime zoneless(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QDateTime DateValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Relabelled, not converted: 10:00 local time becomes 10:00 UTC.
        return dt.isValid() ? zoneless(dt.date(), dt.time()) : QDateTime();
    }
    case QMetaType::QDate:
        return value.toDate().isValid() ? zoneless(value.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QString: {
        QDateTime dt;
        // Whatever a failed read left in dt is dropped.
        return ReadsAsDate(value.toString(), &dt) ? dt : QDateTime();
    }
    default:
        return {};
    }
}
