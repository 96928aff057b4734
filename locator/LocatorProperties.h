#pragma once

#include "Outcome.h"

#include <QString>

#include <array>

// Every locator setting that the properties dialog edits, as the dialog shows it. Loaded
// from the per-user store with each key's default, saved back whole: OK stores what the
// dialog shows, so a key that was absent becomes stored with its default.
struct LocatorProperties
{
    std::array<bool, 24> weekdayHours{};
    std::array<bool, 24> weekendHours{};
    int suspendBefore = 5;
    int suspendAfter = 20;
    // Texts are kept as typed: a reader that cannot use one falls back on its own default.
    QString minutes;
    bool print = false;
    bool reserve = false;
    bool wholeDaysOnly = false;
    bool bigButton = false;
    QString maxReserveDays;
    bool help = false;
    QString helpFile;
    QString phoneFile;
    QString phLastNameField;
    QString phFirstNameField;
    QString personFile;
    QString lastNameField;
    QString firstNameField;
    bool minimize = false;

    static LocatorProperties load();
    // Writes every setting in the order of the load (each hour's weekday and weekend flag
    // together), in one write: all of them, or, failed with why, none.
    Outcome save() const;

    bool operator==(const LocatorProperties &) const = default;
};
