/*
 * Builds the slider captions: settled() words midnight itself and leaves other hours to sliding(),
 * which appends hourText().
 */
#include "HourCaption.h"

#include "Formats.h"
#include "Translate.h"

QString HourCaption::hourText(int hour)
{
    // Adding 24 brings negative remainders into 0 to 23: -1 becomes 23, and 24 becomes 0.
    const int h = ((hour % 24) + 24) % 24;
    if (!TwelveHourClock())
        return QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    // 0 gives "12 am", 13 gives "1 pm".
    const int twelve = h % 12 == 0 ? 12 : h % 12;
    return QString::number(twelve) + (h < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
}

QString HourCaption::sliding(bool start, int hour)
{
    return Translate(start ? QStringLiteral("Start at") : QStringLiteral("End at")) + QLatin1Char(' ') + hourText(hour);
}

QString HourCaption::settled(bool start, int hour)
{
    if (hour == 0 || hour == 24)
        return Translate(start ? QStringLiteral("Start as Midnight") : QStringLiteral("End as Midnight"));
    return sliding(start, hour);
}
