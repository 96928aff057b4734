#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What a set-up of the reservation dialog starts from besides its working objects: the
// opener's item and window, the present moment and the desk's hour settings (read afresh by
// the caller before each set-up).
struct SetUpInput
{
    // The person fields of the detail window that opened the dialog.
    struct Opener
    {
        QString last;          // a person's last name, or the location's or organization's name
        QString first;         // empty for a location or organization
        QString searchProfile; // the person's search profile
        QString eventType;
        QString organization;
        QString area1; // the person's first home area
    };

    int key = 0;
    int targetType = 0;
    QDateTime now;
    std::optional<Opener> opener; // none when the wait-list window opened the dialog
    bool partDays = false;        // hour sliders shown
    int defaultStart = 0;         // hours of a new item
    int defaultEnd = 24;
};
