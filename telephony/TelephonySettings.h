#pragma once

#include <QList>
#include <QString>

#include <optional>

// Every setting the call flows read (application DKR), with its default; linewatch's options
// dialog reads and writes the same table, so the defaults it shows are the ones the flows
// use. Each is read afresh where it is used, so a change takes effect at the next call.
// Section names compare without regard to case (TeleCheckin is TeleCheckIn).
namespace TelephonySettings {

inline const QString Immediate = QStringLiteral("TeleImmediate");
inline const QString Advance = QStringLiteral("TeleAdvance");
inline const QString Checkin = QStringLiteral("TeleCheckin");
inline const QString Callback = QStringLiteral("TeleCallback");

// Keys of the hours of service (IsAvailable): the check-in line serves every day from 1:00
// unless told otherwise, the other lines serve on no day.
inline const QString Weekday = QStringLiteral("Weekday");
inline const QString Weekend = QStringLiteral("Weekend");
inline const QString WeekdayStart = QStringLiteral("WeekdayStart");
inline const QString WeekdayEnd = QStringLiteral("WeekdayEnd");
inline const QString WeekendStart = QStringLiteral("WeekendStart");
inline const QString WeekendEnd = QStringLiteral("WeekendEnd");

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
// Kept by the options dialog for the operator; no call flow reads them.
inline const QString Bump = QStringLiteral("Bump");       // TeleImmediate
inline const QString CallStart = QStringLiteral("Start"); // TeleCallback
inline const QString CallEnd = QStringLiteral("End");     // TeleCallback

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

struct Setting
{
    QString section;
    QString key;
    QString def; // null: the reader supplies it (the alternate number: the person's extension)
    Sense sense;
};

// The whole table, section by section.
const QList<Setting> &All();
// The entry of (section, key), compared without regard to case; nullptr for a key not in it.
const Setting *Find(const QString &section, const QString &key);
// The default of (section, key); null when the table has no fixed default for it.
QString Default(const QString &section, const QString &key);

// Whether `text` is on in the setting's sense, converted as the call flows convert it;
// nullopt when the text is no number (the flows fail on it) or outside 16 bits.
std::optional<bool> IsOn(Sense sense, const QString &text);
// The whole hour 0 to 24 that admits the same hours of the day as `text` does where the
// flows compare it (start <= hour, hour < end): a fraction rounds up, and values beyond the
// day become its ends. nullopt when the text is no number.
std::optional<int> HourOf(const QString &text);

} // namespace TelephonySettings
