#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the conference reports window asks of the report files: which files it lists, the
// title of a run's preview and the selection formula its period and options give. The
// formula names the formula fields {@StartDateTime} and {@EndDateTime}, which each
// conference report definition defines over its own source.
class ConferenceReports
{
public:
    // Which dates of a reservation the period selects.
    enum SelectionType {
        StartTime = 0,
        EndTime = 1,
        Enclosed = 2,
        AnyOverlap = 3,
    };
    // Assets numbered below this are the conference and shared rooms.
    static constexpr int FirstPrivateAsset = 256;

    // The report files (*.RPT, any case) of `folder`, sorted by name; plain files only.
    static QStringList reportFiles(const QString &folder);
    static QString windowTitle(const QString &reportFile);
    // A moment as the formulas write it: "yyyy,mm,dd,hh,mm,ss".
    static QString formulaDateTime(const QDateTime &value);
    // The formula for a period from `start` to `end`. With `conferenceOnly` the rooms below
    // FirstPrivateAsset alone: on the asset of NoteReport for a file whose name begins
    // with "Notes" (letter case counts), else on that of ReservationReport.
    static QString selectionFormula(int selectionType, const QDateTime &start, const QDateTime &end,
                                    bool conferenceOnly, const QString &reportFile);
};
