/*
 * Moves the program options between the per-user settings store and a plain value object, and
 * words an hour for display. Reading goes through small helpers that trim the stored text and turn
 * it into a number or a flag, falling back to the setting's own default. Writing turns the fields
 * back into text and hands them over together.
 */
#include "ProgramProperties.h"

#include "Formats.h"
#include "Settings.h"

namespace Desk {

namespace {

QString stored(const SettingKey &setting)
{
    return GetSetting(setting).trimmed();
}

// The stored whole number, or the setting's default when the key is missing or holds no
// number.
int storedNumber(const SettingKey &setting)
{
    double value = 0;
    const QString text = stored(setting);
    // The limits are those of a 16-bit integer; a number beyond them counts as unreadable and
    // gives the default, it is not clamped.
    if (text.isEmpty() || !ReadsAsNumber(text, &value) || value < -32768 || value > 32767)
        return QByteArray(setting.def).toInt();
    // A stored fraction is rounded half to even, so 8.5 reads as 8 and 9.5 as 10.
    return int(RoundHalfEven(value));
}

bool storedFlag(const SettingKey &setting)
{
    // The word is tested before the number, since a text that is no number would only give the
    // default.
    const QString text = stored(setting);
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    return storedNumber(setting) != 0;
}

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

ProgramProperties ProgramProperties::read()
{
    ProgramProperties p;
    // The store matches keys without regard to case.
    p.lookback = GetSetting(SettingKeys::DatabaseLookback, QLatin1String(SettingKeys::DatabaseLookback.def));
    p.partDays = storedFlag(SettingKeys::DatabasePartDays);
    // Out-of-range hours are pulled to the nearest limit: a stored start of 30 becomes 23, a
    // stored end of 0 becomes 1.
    p.defaultStart = qBound(0, storedNumber(SettingKeys::ExtendedDefaultStart), 23);
    p.defaultEnd = qBound(1, storedNumber(SettingKeys::ExtendedDefaultEnd), 24);
    p.showCancelHistory = storedNumber(SettingKeys::ExtendedShowCancelHistory) != 0;
    p.comments = storedNumber(SettingKeys::DatabaseComments) != 0;
    p.logging = storedNumber(SettingKeys::DatabaseLogging) != 0;
    return p;
}

Outcome ProgramProperties::write() const
{
    return SettingsWrite::userStore(QLatin1String(SettingKeys::DatabaseLookback.app))
        .set(SettingKeys::DatabaseLookback, lookback)
        .set(SettingKeys::DatabasePartDays, flagText(partDays))
        .set(SettingKeys::ExtendedDefaultStart, QString::number(defaultStart))
        .set(SettingKeys::ExtendedDefaultEnd, QString::number(defaultEnd))
        .set(SettingKeys::DatabaseComments, flagText(comments))
        .set(SettingKeys::ExtendedShowCancelHistory, flagText(showCancelHistory))
        .set(SettingKeys::DatabaseLogging, flagText(logging))
        .write();
}

QString ProgramProperties::hourText(int hour)
{
    // The second modulo brings negative hours into 0 to 23 as well: -1 gives 23, shown as "11 p".
    const int h = ((hour % 24) + 24) % 24;
    const int twelve = h % 12 == 0 ? 12 : h % 12;
    return QStringLiteral("%1 %2").arg(twelve).arg(h < 12 ? QLatin1Char('a') : QLatin1Char('p'));
}

} // namespace Desk
