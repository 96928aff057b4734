#include "TelephonySettings.h"

#include "CallError.h"
#include "TeleValue.h"

#include <algorithm>
#include <cmath>

namespace TelephonySettings {

namespace {

QList<Setting> buildTable()
{
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");
    const QString day = QStringLiteral("24");
    QList<Setting> table;
    // The hours of service of the three lines that answer calls.
    auto hours = [&](const QString &section, const QString &onDefault, const QString &startDefault) {
        table.append({section, Weekday, onDefault, Sense::Int16NotZero});
        table.append({section, WeekdayStart, startDefault, Sense::Hour});
        table.append({section, WeekdayEnd, day, Sense::Hour});
        table.append({section, Weekend, onDefault, Sense::Int16NotZero});
        table.append({section, WeekendStart, startDefault, Sense::Hour});
        table.append({section, WeekendEnd, day, Sense::Hour});
    };

    table.append({Immediate, Record, zero, Sense::NumberEqualsOne});
    table.append({Immediate, Bump, zero, Sense::Int16NotZero});
    table.append({Immediate, Hours, zero, Sense::NumberEqualsOne});
    table.append({Immediate, PersonID, zero, Sense::Int16NotZero});
    table.append({Immediate, RoomID, zero, Sense::NumberNotZero});
    table.append({Immediate, ProtectMinutes, QStringLiteral("60"), Sense::Count});
    hours(Immediate, zero, zero);

    table.append({Advance, Alternate, zero, Sense::Int16AboveZero});
    table.append({Advance, Tubs, zero, Sense::Int16AboveZero});
    table.append({Advance, Hours, zero, Sense::Int16AboveZero});
    table.append({Advance, PersonID, zero, Sense::Int16NotZero});
    table.append({Advance, RoomID, zero, Sense::NumberNotZero});
    hours(Advance, zero, zero);

    table.append({Callback, CallStart, one, Sense::Int16NotZero});
    table.append({Callback, CallEnd, one, Sense::Int16NotZero});
    // Absent, the call-back line calls no alternate number: the box shows it clear.
    table.append({Callback, Alternate, zero, Sense::NumberAboveZero});
    table.append({Callback, AlternateNumber, QString(), Sense::Text});

    table.append({Checkin, Hours, zero, Sense::NumberEqualsOne});
    table.append({Checkin, PersonID, zero, Sense::Int16NotZero});
    // Absent, the check-in line serves every day from 1:00: the dialog shows just that.
    hours(Checkin, one, one);
    return table;
}

} // namespace

const QList<Setting> &All()
{
    static const QList<Setting> table = buildTable();
    return table;
}

const Setting *Find(const QString &section, const QString &key)
{
    for (const Setting &setting : All()) {
        if (setting.section.compare(section, Qt::CaseInsensitive) == 0
            && setting.key.compare(key, Qt::CaseInsensitive) == 0)
            return &setting;
    }
    return nullptr;
}

QString Default(const QString &section, const QString &key)
{
    const Setting *setting = Find(section, key);
    return setting ? setting->def : QString();
}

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
        const double hour = std::ceil(Telephony::ToDouble(text, QStringLiteral("hour")));
        return int(std::clamp(hour, 0.0, 24.0));
    } catch (const Telephony::CallError &) {
        return std::nullopt;
    }
}

} // namespace TelephonySettings
