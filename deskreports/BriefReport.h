#pragma once

#include "Outcome.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>

#include <array>
#include <utility>

class Database;
class PageRecorder;
class QuickReportRun;
class ReportJob;

// The brief report of the quick reports: one line per reservation in five columns, grouped
// by the run's sort, optionally with its notes' lines under it. The lines are gathered
// first, measuring each column's widest text in the printer's font, then printed with the
// columns placed in proportion to those widths.
class BriefReport
{
public:
    // Notes are read from `db` (dbMain() when none); the output goes through `job`.
    explicit BriefReport(QuickReportRun &run, ReportJob *job = nullptr, Database *db = nullptr);

    // Runs the report to the end of its print job; the run's rows are released afterwards.
    // A failed note lookup ends the report (its job still ended) and comes back Failed; the
    // job itself reports a failure to deliver (the error box), so that comes back Done.
    Outcome print();

    using Line = std::array<QString, 5>;

    // The caption of the first column by the run's sort, and of a data column (3 to 5) by
    // the index of its list choice (-1 or 0: none).
    static QString groupCaption(int sort);
    static QString dataCaption(int choice);
    // The text of a data column choice for `row`.
    static QString dataText(int choice, const QSqlRecord &row);
    // The period of a row: by start time the times (the date is the group), otherwise
    // the full period text.
    static QString periodText(int sort, const QSqlRecord &row);

private:
    Outcome gather(PageRecorder &measure);
    void addLine(const Line &line, PageRecorder &measure);
    double widthOf(const QString &text, PageRecorder &measure);
    // The notes (category and name) of the run's reservations, by reservation.
    Outcome loadNotes(Database *db);
    void printLines(PageRecorder &measure);

    QuickReportRun &m_run;
    ReportJob &m_job;
    Database *m_db;
    QList<Line> m_lines; // row 0 the captions
    std::array<double, 5> m_widths{};
    QHash<QString, double> m_measured; // widths in the printer's font
    QHash<qint64, QList<std::pair<QString, QString>>> m_notes;
};
