#pragma once

#include "Settings.h"

#include <QList>
#include <QString>

#include <optional>

// Every setting the call flows read (application DKR), with its default; linewatch's options
// dialog reads and writes the same table, so the defaults it shows are the ones the flows
// use. Each is read afresh where it is used, so a change takes effect at the next call.
// Section names compare without regard to case (TeleCheckin is TeleCheckIn).
namespace TelephonySettings {

// How the reading code tests a stored text; the options dialog shows a value in that sense.
enum class Sense {
    Int16NotZero,    // a 16-bit whole number, on when not 0
    Int16AboveZero,  // a 16-bit whole number, on when above 0
    NumberNotZero,   // a number, on when not 0
    NumberEqualsOne, // a number, on when exactly 1
    NumberAboveZero, // a number, on when above 0
    Hour,            // an hour of service, compared with the whole hour of the day
    Count,           // a 16-bit whole number used as it stands
    Text,            // taken as it stands
};

// One key of a line with its default (a null default: the reader supplies it, as the
// call-back line does for the alternate number with the person's extension) and its sense.
struct Setting
{
    SettingKey key;
    Sense sense;
};

// The hours of service of one line (IsAvailable): the weekday keys serve Monday to Friday,
// the weekend keys Saturday and Sunday.
struct ServiceHours
{
    Setting weekday;
    Setting weekdayStart;
    Setting weekdayEnd;
    Setting weekend;
    Setting weekendStart;
    Setting weekendEnd;
};

// The files the call flows read their settings from: ringdesk's, and linewatch's, which
// hosts them.
inline constexpr SettingsFiles Files = SettingsFile::DkrIni | SettingsFile::DkrStore;

// An entry of application DKR, as every telephony setting is.
inline constexpr Setting Tele(const char *section, const char *key, const char *def, Sense sense)
{
    return {{"DKR", section, key, def}, sense};
}

// A line's hours of service: `on` for both kinds of day, from `start` to 24.
inline constexpr ServiceHours HoursOfService(const char *section, const char *on, const char *start)
{
    return {Tele(section, "Weekday", on, Sense::Int16NotZero), Tele(section, "WeekdayStart", start, Sense::Hour),
            Tele(section, "WeekdayEnd", "24", Sense::Hour), Tele(section, "Weekend", on, Sense::Int16NotZero),
            Tele(section, "WeekendStart", start, Sense::Hour), Tele(section, "WeekendEnd", "24", Sense::Hour)};
}

namespace Immediate {
inline constexpr char Section[] = "TeleImmediate";
// 1 = record each caller's name once.
inline constexpr Setting Record = Tele(Section, "Record", "0", Sense::NumberEqualsOne);
// Kept by the options dialog for the operator; no call flow reads it.
inline constexpr Setting Bump = Tele(Section, "Bump", "0", Sense::Int16NotZero);
// 1 = reservations end at midnight.
inline constexpr Setting Hours = Tele(Section, "Hours", "0", Sense::NumberEqualsOne);
// Caller identification: 0 = the caller keys an ID number, other = an extension.
inline constexpr Setting PersonID = Tele(Section, "PersonID", "0", Sense::Int16NotZero);
// 0 = the caller keys the room's name, other = its extension.
inline constexpr Setting RoomID = Tele(Section, "RoomID", "0", Sense::NumberNotZero);
// Minutes a telephone reservation is kept from being ended by another caller.
inline constexpr Setting ProtectMinutes = Tele(Section, "ProtectMinutes", "60", Sense::Count);
// Serves on no day unless told otherwise.
inline constexpr ServiceHours Service = HoursOfService(Section, "0", "0");
} // namespace Immediate

namespace Advance {
inline constexpr char Section[] = "TeleAdvance";
// Above 0 = ask for an alternate space.
inline constexpr Setting Alternate = Tele(Section, "Alternate", "0", Sense::Int16AboveZero);
// Above 0 = ask for file tubs after an add.
inline constexpr Setting Tubs = Tele(Section, "Tubs", "0", Sense::Int16AboveZero);
// Above 0 = midnight to midnight, no hours asked.
inline constexpr Setting Hours = Tele(Section, "Hours", "0", Sense::Int16AboveZero);
// Caller identification: 0 = the caller keys an ID number, other = an extension.
inline constexpr Setting PersonID = Tele(Section, "PersonID", "0", Sense::Int16NotZero);
// Not 0 = room names are not spoken.
inline constexpr Setting RoomID = Tele(Section, "RoomID", "0", Sense::NumberNotZero);
// Serves on no day unless told otherwise.
inline constexpr ServiceHours Service = HoursOfService(Section, "0", "0");
} // namespace Advance

namespace Callback {
inline constexpr char Section[] = "TeleCallback";
// Kept by the options dialog for the operator; no call flow reads them.
inline constexpr Setting CallStart = Tele(Section, "Start", "1", Sense::Int16NotZero);
inline constexpr Setting CallEnd = Tele(Section, "End", "1", Sense::Int16NotZero);
// Above 0 = call the alternate number after a failed forwarding. Absent, the call-back line
// calls no alternate number: the box shows it clear.
inline constexpr Setting Alternate = Tele(Section, "Alternate", "0", Sense::NumberAboveZero);
// The number called instead (default: the person's extension).
inline constexpr Setting AlternateNumber = Tele(Section, "AlternateNumber", nullptr, Sense::Text);
} // namespace Callback

namespace Checkin {
inline constexpr char Section[] = "TeleCheckin";
// 1 = the reservation's own end is spoken.
inline constexpr Setting Hours = Tele(Section, "Hours", "0", Sense::NumberEqualsOne);
// Caller identification: 0 = the caller keys an ID number, other = an extension.
inline constexpr Setting PersonID = Tele(Section, "PersonID", "0", Sense::Int16NotZero);
// Absent, the check-in line serves every day from 1:00: the dialog shows just that.
inline constexpr ServiceHours Service = HoursOfService(Section, "1", "1");
} // namespace Checkin

// Every setting above, line by line, in the order the options dialog writes them.
const QList<Setting> &All();
// "Section/Key", as errors and the dialog's notes name a setting.
QString Name(const Setting &setting);
// The default as text; null where the reader supplies it.
QString Default(const Setting &setting);
// Whether two entries name the same key, sections and keys compared without regard to case.
bool SameKey(const Setting &a, const Setting &b);

// Whether `text` is on in the setting's sense, converted as the call flows convert it;
// nullopt when the text is no number (the flows fail on it) or outside 16 bits.
std::optional<bool> IsOn(Sense sense, const QString &text);
// The whole hour 0 to 24 that admits the same hours of the day as `text` does where the
// flows compare it (start <= hour, hour < end): a fraction rounds up, and values beyond the
// day become its ends. nullopt when the text is no number.
std::optional<int> HourOf(const QString &text);

} // namespace TelephonySettings
