#pragma once

#include "Outcome.h"
#include "QuickReportRun.h"

#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

class Database;

// The rows a quick report runs over: the report view of its type, filtered by the chosen
// period and restrictions and sorted by the report's sort. Every value reaches the database
// as a bound parameter; the statement is put together from fixed pieces only.
class QuickReportSelection
{
public:
    // How the period selects a reservation: by its start, its end, wholly inside or any overlap.
    enum SelectionType {
        StartTime = 0,
        EndTime = 1,
        Enclosed = 2,
        AnyOverlap = 3,
    };

    QuickReportRun::Type type = QuickReportRun::NoType;
    SelectionType selection = StartTime;
    // The first day's midnight and the midnight after the last day (an exclusive bound, and
    // the closing bound of Enclosed).
    QDateTime start;
    QDateTime end;
    bool excludeConferenceRooms = false; // keeps assets above 256 only
    bool excludePrivate = false;
    bool briefNoLinked = false;  // counts for the brief report only
    bool detailNoLinked = false; // counts for the detailed report only
    QuickReportRun::Sort sort = QuickReportRun::ByAsset;

    // The statement and its parameters; empty text for NoType.
    QString sql(QVariantMap *params) const;
    // The rows, read whole. Failed with the database's message; NoType gives no rows.
    Result<QList<QSqlRecord>> select(Database &db) const;

    // The third line of the report heading: when it was printed and which period it covers.
    QString dateLine(const QDateTime &now) const;

    // The report view of a type, and its sort as an ORDER BY list; empty for NoType.
    static QString viewName(QuickReportRun::Type type);
    // The columns a type's report reads: every column of the view but for the brief report.
    static QString columns(QuickReportRun::Type type);
    static QString orderBy(QuickReportRun::Type type, QuickReportRun::Sort sort);
};
