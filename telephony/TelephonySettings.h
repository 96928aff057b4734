#pragma once

#include <QString>

// Every setting the call flows read (application DKR), with its default; linewatch's options
// dialog writes them. Each is read afresh where it is used, so a change takes effect at the
// next call. Section names compare without regard to case (TeleCheckin is TeleCheckIn).
namespace TelephonySettings {

inline const QString Immediate = QStringLiteral("TeleImmediate");
inline const QString Advance = QStringLiteral("TeleAdvance");
inline const QString Checkin = QStringLiteral("TeleCheckin");
inline const QString Callback = QStringLiteral("TeleCallback");

// Keys of the hours of service (IsAvailable) and their defaults: the check-in line serves
// every day from 1:00 unless told otherwise, the other lines serve on no day.
inline const QString Weekday = QStringLiteral("Weekday");
inline const QString Weekend = QStringLiteral("Weekend");
inline const QString WeekdayStart = QStringLiteral("WeekdayStart");
inline const QString WeekdayEnd = QStringLiteral("WeekdayEnd");
inline const QString WeekendStart = QStringLiteral("WeekendStart");
inline const QString WeekendEnd = QStringLiteral("WeekendEnd");
QString AvailabilityDefault(const QString &section, const QString &key);

// Caller identification: 0 = the caller keys an ID number, other = an extension.
inline const QString PersonID = QStringLiteral("PersonID");
// TeleImmediate: 1 = record each caller's name once.
inline const QString Record = QStringLiteral("Record");
// TeleImmediate: 0 = the caller keys the room's name, other = its extension. TeleAdvance:
// not 0 = room names are not spoken.
inline const QString RoomID = QStringLiteral("RoomID");
// TeleImmediate: 1 = reservations end at midnight. TeleAdvance: above 0 = midnight to
// midnight, no hours asked. TeleCheckin: 1 = the reservation's own end is spoken.
inline const QString Hours = QStringLiteral("Hours");
// TeleImmediate: minutes a telephone reservation is kept from being ended by another caller.
inline const QString ProtectMinutes = QStringLiteral("ProtectMinutes");
// TeleAdvance: above 0 = ask for an alternate space. TeleCallback: above 0 = call the
// alternate number after a failed forwarding.
inline const QString Alternate = QStringLiteral("Alternate");
// TeleAdvance: above 0 = ask for file tubs after an add.
inline const QString Tubs = QStringLiteral("Tubs");
// TeleCallback: the number called instead (default: the person's extension).
inline const QString AlternateNumber = QStringLiteral("AlternateNumber");

} // namespace TelephonySettings
