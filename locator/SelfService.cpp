/*
 * Offers depend on the person's ID, the hour and the asset now held, tested in that order; the
 * second form feeds the stored settings into the first.
 */
#include "SelfService.h"

#include "LocatorItem.h"
#include "LocatorSettings.h"

SelfService::Offer SelfService::decide(bool reserveEnabled, const QDateTime &now,
                                       const std::function<bool(bool, int)> &hourAllowed, const LocatorItem &person)
{
    if (!reserveEnabled || person.ID == 0)
        return {};
    if (!hourAllowed(isWeekend(now.date()), now.time().hour()))
        return {};
    // An asset held without a reservation gets neither command.
    if (person.Asset != 0)
        return {.reserve = false, .vacate = person.Reservation != 0};
    return {.reserve = true, .vacate = false};
}

SelfService::Offer SelfService::decide(const QDateTime &now, const LocatorItem &person)
{
    return decide(LocatorSettings::flag(LocatorKeys::EnabledReserve), now, &LocatorSettings::hourAllowed, person);
}
