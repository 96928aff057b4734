#pragma once

#include <QString>

// The captions over the reservation dialog's hour sliders, written here rather than by the
// locale so that they read the same everywhere, on the program's one clock: "9 am", "12 pm"
// where times carry AM/PM, else "09:00". Hour 0 and hour 24 are both midnight.
class HourCaption
{
public:
    // The hour alone: "9 am", "12 am" for 0 and 24.
    static QString hourText(int hour);
    // What the slider handlers show: "Start at 9 am" (`start`) or "End at 5 pm".
    static QString sliding(bool start, int hour);
    // What the dialog shows after it is set up: as sliding(), but midnight reads
    // "Start as Midnight" or "End as Midnight".
    static QString settled(bool start, int hour);
};
