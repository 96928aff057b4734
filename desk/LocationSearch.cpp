/*
 * Runs the location searches by handing the period and filters to a profile or a profile list, and
 * compares the map levels of the names found.
 */
#include "LocationSearch.h"

#include "ReferenceLists.h"
#include "SearchProfile.h"
#include "SearchProfileList.h"

Result<QStringList> LocationSearch::byCriterion(SearchProfileList &list, int criterion, const QDateTime &start,
                                                const QDateTime &end, int ownReservation)
{
    // The period is stored in the caller's list before the search is run.
    list.setSearchStart(start);
    list.setSearchEnd(end);
    return list.FillAvailableList(criterion, ownReservation);
}

Result<QStringList> LocationSearch::quick(Database &db, ReferenceLists *lists, const QString &area,
                                          const QString &eventType, const QDateTime &start, const QDateTime &end,
                                          int ownReservation)
{
    // The profile lives only for this one search, so no filter carries over to the next.
    SearchProfile profile(db);
    if (lists)
        profile.setReferenceLists(lists);
    profile.setSearchStart(start);
    profile.setSearchEnd(end);
    profile.setArea(area);
    profile.setEventType(eventType);
    return profile.FillAvailableList(ownReservation);
}

int LocationSearch::commonMapLevel(const QStringList &names, const ReferenceLists &lists)
{
    int common = 0;
    for (const QString &name : names) {
        QVariant key(name);
        const int level = lists.AssetLocationLevel(key);
        // Levels 0, 2, 2 give 2, while 2, 0 and 2, 3 both give 0.
        if (level == common)
            continue;
        if (common != 0)
            return 0;
        common = level;
    }
    return common;
}
