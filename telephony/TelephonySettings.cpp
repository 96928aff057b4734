/*
 * Gathers the settings of the four lines into one table, built at the first call of All(), and
 * judges stored texts with the call flows' own converters. IsOn and HourOf turn a CallError from
 * those into nullopt.
 */
#include "TelephonySettings.h"

#include "CallError.h"
#include "ProcessLived.h"
#include "TeleValue.h"

#include <algorithm>
#include <cmath>

namespace TelephonySettings {

namespace {

void appendHours(QList<Setting> &table, const ServiceHours &hours)
{
    table << hours.weekday << hours.weekdayStart << hours.weekdayEnd << hours.weekend << hours.weekendStart
          << hours.weekendEnd;
}

// A setting declared in the header joins All() only when it is listed here; code that reads the
// constant directly would not show the gap.
QList<Setting> buildTable()
{
    QList<Setting> table{Immediate::Record, Immediate::Bump, Immediate::Hours, Immediate::PersonID, Immediate::RoomID,
                         Immediate::ProtectMinutes};
    appendHours(table, Immediate::Service);
    table << Advance::Alternate << Advance::Tubs << Advance::Hours << Advance::PersonID << Advance::RoomID;
    appendHours(table, Advance::Service);
    table << Callback::CallStart << Callback::CallEnd << Callback::Alternate << Callback::AlternateNumber;
    table << Checkin::Hours << Checkin::PersonID;
    appendHours(table, Checkin::Service);
    return table;
}

} // namespace

const QList<Setting> &All()
{
    static const ProcessLived<const QList<Setting>> table(new QList<Setting>(buildTable()));
    return *table;
}

QString Name(const Setting &setting)
{
    return QLatin1String(setting.key.section) + QLatin1Char('/') + QLatin1String(setting.key.key);
}

QString Default(const Setting &setting)
{
    // A null default gives a null QString, which callers can tell from an empty one.
    return setting.key.def ? QString::fromLatin1(setting.key.def) : QString();
}

bool SameKey(const Setting &a, const Setting &b)
{
    return qstricmp(a.key.section, b.key.section) == 0 && qstricmp(a.key.key, b.key.key) == 0;
}

// The sense decides: "0.4" is off as Int16NotZero, since it rounds to 0, but on as NumberNotZero.
// Hour, Count and Text have no on or off and give nullopt.
std::optional<bool> IsOn(Sense sense, const QString &text)
{
    const QString what = QStringLiteral("setting");
    try {
        switch (sense) {
        case Sense::Int16NotZero:
            return Telephony::ToInt16(text, what) != 0;
        case Sense::Int16AboveZero:
            return Telephony::ToInt16(text, what) > 0;
        case Sense::NumberNotZero:
            return Telephony::ToDouble(text, what) != 0;
        case Sense::NumberEqualsOne:
            return Telephony::ToDouble(text, what) == 1;
        case Sense::NumberAboveZero:
            return Telephony::ToDouble(text, what) > 0;
        case Sense::Hour:
        case Sense::Count:
        case Sense::Text:
            break;
        }
    } catch (const Telephony::CallError &) {
    }
    return std::nullopt;
}

std::optional<int> HourOf(const QString &text)
{
    try {
        // For "8.5" this gives 9: as a start it first admits hour 9, as an end it last admits hour
        // 8, just as 8.5 does. Clamping comes before the cast, so a huge number cannot overflow
        // int.
        const double hour = std::ceil(Telephony::ToDouble(text, QStringLiteral("hour")));
        return int(std::clamp(hour, 0.0, 24.0));
    } catch (const Telephony::CallError &) {
        return std::nullopt;
    }
}

} // namespace TelephonySettings
