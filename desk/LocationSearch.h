#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;
class ReferenceLists;
class SearchProfileList;

// The searches of the reservation dialog's location page: the free locations one criterion
// of the dialog's search list offers, the free locations of the quick search ("Any" space
// type "In" area), and the map level the listed locations share.
class LocationSearch
{
public:
    // The free locations criterion `criterion` (1-based) offers for the period; a
    // reservation being changed (`ownReservation` above 0) does not block its own
    // location. Refused when no criterion is chosen or it lies outside the list.
    static Result<QStringList> byCriterion(SearchProfileList &list, int criterion, const QDateTime &start,
                                           const QDateTime &end, int ownReservation = -1);
    // The free locations of `eventType` in `area` for the period.
    static Result<QStringList> quick(Database &db, ReferenceLists *lists, const QString &area,
                                     const QString &eventType, const QDateTime &start, const QDateTime &end,
                                     int ownReservation = -1);
    // The map level the listed locations share, 0 when none: locations without a level at
    // the head of the list are passed over; a second level, or a location without one after
    // a located one, gives 0.
    static int commonMapLevel(const QStringList &names, const ReferenceLists &lists);
};
