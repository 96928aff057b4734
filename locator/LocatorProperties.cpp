#include "LocatorProperties.h"

#include "LocatorSettings.h"

namespace {

// Keeps the first failure of a run of writes, and goes on.
class Writes
{
public:
    void operator()(const Outcome &written)
    {
        if (m_first.isDone() && !written.isDone())
            m_first = written;
    }
    Outcome first() const { return m_first; }

private:
    Outcome m_first;
};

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
    Writes write;
    for (int hour = 0; hour < 24; ++hour) {
        write(LocatorSettings::setHourAllowed(false, hour, weekdayHours[hour]));
        write(LocatorSettings::setHourAllowed(true, hour, weekendHours[hour]));
    }
    write(LocatorSettings::write(SuspendBefore, suspendBefore));
    write(LocatorSettings::write(SuspendAfter, suspendAfter));
    write(LocatorSettings::write(Minutes, minutes));
    write(LocatorSettings::write(EnabledPrint, flagText(print)));
    write(LocatorSettings::write(EnabledReserve, flagText(reserve)));
    write(LocatorSettings::write(WholeDaysOnly, flagText(wholeDaysOnly)));
    write(LocatorSettings::write(BigButton, flagText(bigButton)));
    write(LocatorSettings::write(MaxReserveDays, maxReserveDays));
    write(LocatorSettings::write(EnabledHelp, flagText(help)));
    write(LocatorSettings::write(HelpFile, helpFile));
    write(LocatorSettings::write(PhoneFile, phoneFile));
    write(LocatorSettings::write(PhLastNameField, phLastNameField));
    write(LocatorSettings::write(PhFirstNameField, phFirstNameField));
    write(LocatorSettings::write(PersonFile, personFile));
    write(LocatorSettings::write(LastNameField, lastNameField));
    write(LocatorSettings::write(FirstNameField, firstNameField));
    write(LocatorSettings::write(NotifyMinimize, flagText(minimize)));
    return write.first();
}
