#include "TelephonySettings.h"

namespace TelephonySettings {

QString AvailabilityDefault(const QString &section, const QString &key)
{
    const bool checkin = section.compare(Checkin, Qt::CaseInsensitive) == 0;
    if (key.endsWith(QLatin1String("End"), Qt::CaseInsensitive))
        return QStringLiteral("24");
    if (key.endsWith(QLatin1String("Start"), Qt::CaseInsensitive))
        return checkin ? QStringLiteral("1") : QStringLiteral("0");
    return checkin ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace TelephonySettings
