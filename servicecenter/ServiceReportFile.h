#pragma once

#include <QDate>
#include <QString>

// The report files of the "CR Reports" page: for each report (the index of its option: 1 to
// 7 and 9) its caption, its file in the data directory and the selection formula its date
// range and its two boxes give. The range runs from `start` to `end` as each formula reads
// it (starts from start inclusive to end exclusive, ends from start exclusive to end
// inclusive, overlaps and reminders in between).
class ServiceReportFile
{
public:
    // Whether `index` names one of the reports.
    static bool isReport(int index);
    // The option's caption; empty for an index that names no report.
    static QString caption(int index);
    // The file name (the one of index 6 ends in ".rpt"); empty for no report.
    static QString fileName(int index);
    // The title of a run's preview: the caption.
    static QString windowTitle(int index);
    // The formula, then the completed clause when `completedOnly` (not for 9), then the
    // conference clause when `excludeConference` (not for 1 and 9); empty for no report.
    static QString selectionFormula(int index, const QDate &start, const QDate &end, bool completedOnly,
                                    bool excludeConference);
};
