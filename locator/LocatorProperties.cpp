/*
 * Moves the dialog's values between LocatorProperties and the per-user store. Loading asks
 * LocatorSettings for each key as a number, flag or text; saving collects every field in one
 * Writes batch and commits it at the end. Both functions cover the same fields, so a setting added
 * to one must be added to the other, or it would be shown without being kept.
 */
#include "LocatorProperties.h"

#include "LocatorSettings.h"

namespace {

// The stored form of a flag: on is 1 and off is 0, so an off flag is written out too, not left
// absent.
QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

LocatorProperties LocatorProperties::load()
{
    using namespace LocatorKeys;
    LocatorProperties p;
    for (int hour = 0; hour < 24; ++hour) {
        p.weekdayHours[hour] = LocatorSettings::hourAllowed(false, hour);
        p.weekendHours[hour] = LocatorSettings::hourAllowed(true, hour);
    }
    // The range control offers whole hours 0 to 24; a stored hour outside it is shown at
    // the nearest end.
    p.suspendBefore = qBound(0, LocatorSettings::number(SuspendBefore), 24);
    // Bounded like the hour before it: a stored 30 loads as 24 and -3 as 0, and a later save
    // stores the bounded value.
    p.suspendAfter = qBound(0, LocatorSettings::number(SuspendAfter), 24);
    p.minutes = LocatorSettings::text(Minutes);
    p.print = LocatorSettings::flag(EnabledPrint);
    p.reserve = LocatorSettings::flag(EnabledReserve);
    p.wholeDaysOnly = LocatorSettings::flag(WholeDaysOnly);
    p.bigButton = LocatorSettings::flag(BigButton);
    p.maxReserveDays = LocatorSettings::text(MaxReserveDays);
    p.help = LocatorSettings::flag(EnabledHelp);
    p.helpFile = LocatorSettings::helpFile();
    p.phoneFile = LocatorSettings::text(PhoneFile);
    p.phLastNameField = LocatorSettings::text(PhLastNameField);
    p.phFirstNameField = LocatorSettings::text(PhFirstNameField);
    p.personFile = LocatorSettings::text(PersonFile);
    p.lastNameField = LocatorSettings::text(LastNameField);
    p.firstNameField = LocatorSettings::text(FirstNameField);
    p.minimize = LocatorSettings::flag(NotifyMinimize);
    return p;
}

Outcome LocatorProperties::save() const
{
    using namespace LocatorKeys;
    // The setters below only fill the batch; write() at the end commits it, and its Outcome goes
    // straight back to the caller.
    LocatorSettings::Writes write;
    for (int hour = 0; hour < 24; ++hour) {
        write.setHourAllowed(false, hour, weekdayHours[hour]);
        write.setHourAllowed(true, hour, weekendHours[hour]);
    }
    return write.set(SuspendBefore, suspendBefore)
        .set(SuspendAfter, suspendAfter)
        .set(Minutes, minutes)
        .set(EnabledPrint, flagText(print))
        .set(EnabledReserve, flagText(reserve))
        .set(WholeDaysOnly, flagText(wholeDaysOnly))
        .set(BigButton, flagText(bigButton))
        .set(MaxReserveDays, maxReserveDays)
        .set(EnabledHelp, flagText(help))
        .set(HelpFile, helpFile)
        .set(PhoneFile, phoneFile)
        .set(PhLastNameField, phLastNameField)
        .set(PhFirstNameField, phFirstNameField)
        .set(PersonFile, personFile)
        .set(LastNameField, lastNameField)
        .set(FirstNameField, firstNameField)
        .set(NotifyMinimize, flagText(minimize))
        .write();
}
