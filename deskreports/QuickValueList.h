#pragma once

#include "QuickReportRun.h"

#include <QSet>
#include <QStringList>

#include <functional>

// The value list of a quick report run: the distinct group values of its rows, in the rows'
// order, for the user to tick, and the ticks put back into the run.
class QuickValueList
{
public:
    // Shows the values (ticked) and returns the keys of those still ticked when the user
    // closes the list. A value's key is QuickReportRun::collectionKey(value); the empty
    // value, listed first when present, has the empty key.
    using Picker = std::function<QSet<QString>(const QStringList &values)>;

    // The group values of `run`'s rows, each once: a row whose value equals the previous
    // one without regard to letter case adds nothing. Empty for a run without groups.
    static QStringList distinctValues(const QuickReportRun &run);

    // Restricts `run` to the values whose keys are in `ticked`. A row value that differs
    // from its listed value only in letter case follows that value's tick, as a lookup
    // by key that ignores case would.
    static void apply(QuickReportRun &run, const QStringList &values, const QSet<QString> &ticked);

    // The whole step: with a sort that has groups, lists the values, asks `picker` and
    // restricts the run; with sort "Start Time" the run stays unrestricted.
    static void choose(QuickReportRun &run, const Picker &picker);
};
