#pragma once

#include <QDateTime>

#include <functional>

class LocatorItem;

// Which self-service commands a picked person is offered at the kiosk: Reserve for a person
// who holds no room now, Vacate for one who holds a reservation; neither when the setting is
// off, the person has no ID code, or the hour of the week forbids self-reservation.
class SelfService
{
public:
    struct Offer
    {
        bool reserve = false;
        bool vacate = false;
        bool operator==(const Offer &) const = default;
    };

    // `reserveEnabled`: the setting Enabled/Reserve; `hourAllowed(weekend, hour)`: the
    // setting of that hour (Database/WeekdayHour<h> or WeekendHour<h>).
    static Offer decide(bool reserveEnabled, const QDateTime &now, const std::function<bool(bool, int)> &hourAllowed,
                        const LocatorItem &person);
    // From the stored settings.
    static Offer decide(const QDateTime &now, const LocatorItem &person);

    // Saturday and Sunday use the weekend hours.
    static bool isWeekend(const QDate &day) { return day.dayOfWeek() >= 6; }
};
