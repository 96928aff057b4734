#pragma once

#include "DialogMoment.h"

#include <QDateTime>
#include <QString>

// What the reservation dialog's controls hold, read back by the window for the commit and
// the searches.
struct DialogValues
{
    DialogMoment from;    // date of "From" and the start hour
    DialogMoment through; // date of "Through" and the end hour
    bool startNow = false;
    bool endNow = false;
    bool permanent = false;
    bool split = false;
    QString name;
    QString eventType;
    QString organization;
    QString search;    // the search profile's name
    int criterion = 0; // the chosen criterion, 1-based; 0 none
    int attendees = 1;
    QString assetName; // the location chosen; empty: search one

    // The period: "Start Now" and "End Now" put the present moment in place of the controls'.
    QDateTime start(const QDateTime &now) const { return startNow ? now : from.toDateTime(); }
    QDateTime end(const QDateTime &now) const { return endNow ? now : through.toDateTime(); }
};
