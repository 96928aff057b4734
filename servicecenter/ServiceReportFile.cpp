/*
 * Answers questions about a report from one constant table and builds the text that selects its
 * records. The public methods reach the table through find, directly or by way of caption, and an
 * index without a row gives false or an empty string. A formula starts with the date range, and
 * the clauses of the two boxes are appended to it. Nothing is kept between calls.
 */
#include "ServiceReportFile.h"

#include <array>

namespace {

// How a report's formula selects the range: s and e stand for Date(start) and Date(end).
enum class Range {
    Requested, // {WorkOrder.Requested} >= s And < e
    Starts,    // {Reservation.Start} >= s And < e
    Ends,      // {Reservation.End} > s And <= e
    Overlaps,  // {Reservation.End} > s And {Reservation.Start} < e
    EndsInside // {Reservation.End} > s And < e
};

struct Report
{
    int index;
    const char *caption;
    const char *file;
    Range range;
    const char *completedClause; // nullptr: the box adds nothing
    bool conferenceClause;
};

// The index is a number of its own, not the place in the array: 9 stands in the eighth row and 8
// has none, so rows must be searched for, not subscripted. Each clause brings its own leading "
// and ", because it is appended to a finished range.
constexpr std::array kReports = {
    Report{1, "Work Requests", "WorkOrd.rpx", Range::Requested, " and {WorkOrder.Completed} = No", false},
    Report{2, "Setup", "Setup.rpx", Range::Starts, " and {Reservation.SLockStart} = No", true},
    Report{3, "Takedown", "Takedown.rpx", Range::Ends, " and {Reservation.SLockEnd} = No", true},
    Report{4, "Phone Conect", "Connect.rpx", Range::Starts, " and {Reservation.TLockStart} = No", true},
    Report{5, "Phone Disconnect", "Disconn.rpx", Range::Ends, " and {Reservation.TLockEnd} = No", true},
    Report{6, "Occupant", "Occupant.rpt", Range::Overlaps, " and {Reservation.Permanent} = No", true},
    Report{7, "Reminder", "Reminder.rpx", Range::EndsInside, " and {Reservation.Permanent} = No", true},
    Report{9, "Directory", "Directry.rpx", Range::Overlaps, nullptr, false},
};

const Report *find(int index)
{
    for (const Report &report : kReports) {
        if (report.index == index)
            return &report;
    }
    // Callers must test for this before reading a field; a pointer that is not null points into
    // the constant table and stays valid for the whole run.
    return nullptr;
}

QString rangeFormula(Range range, const QString &s, const QString &e)
{
    // With no default label, a compiler can warn when a new Range value lacks its case; the empty
    // string after the switch serves only a value outside the enum.
    switch (range) {
    case Range::Requested:
        return "{WorkOrder.Requested} >= Date(" + s + ") And {WorkOrder.Requested} < Date(" + e + ")";
    case Range::Starts:
        return "{Reservation.Start} >= Date(" + s + ") And {Reservation.Start} < Date(" + e + ")";
    case Range::Ends:
        return "{Reservation.End} > Date(" + s + ") And {Reservation.End} <= Date(" + e + ")";
    case Range::Overlaps:
        return "{Reservation.End} > Date(" + s + ") And {Reservation.Start} < Date(" + e + ")";
    case Range::EndsInside:
        return "{Reservation.End} > Date(" + s + ") And {Reservation.End} < Date(" + e + ")";
    }
    return QString();
}

} // namespace

bool ServiceReportFile::isReport(int index)
{
    return find(index) != nullptr;
}

QString ServiceReportFile::caption(int index)
{
    const Report *report = find(index);
    return report ? QString::fromLatin1(report->caption) : QString();
}

QString ServiceReportFile::fileName(int index)
{
    const Report *report = find(index);
    return report ? QString::fromLatin1(report->file) : QString();
}

QString ServiceReportFile::windowTitle(int index)
{
    return caption(index);
}

QString ServiceReportFile::selectionFormula(int index, const QDate &start, const QDate &end, bool completedOnly,
                                            bool excludeConference)
{
    const Report *report = find(index);
    if (!report)
        return QString();
    // The commas make the day fit straight into Date(...) as three arguments: 5 March 2024 becomes
    // 2024,03,05, and a Starts range from that day reads {Reservation.Start} >= Date(2024,03,05).
    const QString dayFormat = QStringLiteral("yyyy,MM,dd");
    QString formula = rangeFormula(report->range, start.toString(dayFormat), end.toString(dayFormat));
    // The clauses keep records whose field is No: a completion field for reports 1 to 5, Permanent
    // for 6 and 7.
    if (completedOnly && report->completedClause)
        formula += QLatin1String(report->completedClause);
    // Location 256 is the first one kept; 255 and below drop out.
    if (excludeConference && report->conferenceClause)
        formula += QStringLiteral(" and {Asset.AssetID} >= 256");
    return formula;
}
