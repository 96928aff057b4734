#pragma once

#include "Database.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class Progress;
class ReportJob;

// One run of a quick report: the rows the dialog selected (filtered and sorted) and what the
// report procedures read of the dialog. The dialog fills it; each report walks `rows`, skips
// a row whose group value is not included, asks `stopRequested` once per row and tells its
// progress. The dialog's window stays out of the reports: they see only this.
class QuickReportRun
{
public:
    enum Type {
        NoType = -1,
        Brief = 0,
        Detailed = 1,
        NotesByCategory = 2,
        NameBadges = 3,
    };
    // The sort and group field of the brief and detailed reports.
    enum Sort {
        NoSort = -1,
        ByAsset = 0,
        ByEventName = 1,
        ByEventType = 2,
        ByPerson = 3,
        ByOrganization = 4,
        ByStart = 5,
    };

    Type type = NoType;
    Sort sort = ByAsset;
    QList<QSqlRecord> rows;
    QString dateLine; // the heading's third line
    QString title;    // the report title box: the brief report's subtitle

    // Brief report options; `briefData` holds the list index (0 "<none>" to 6
    // "Attendees") of the three column choices, -1 when none is chosen.
    bool briefNoLinked = false;
    bool briefNotes = false;
    std::array<int, 3> briefData{-1, -1, -1};
    // Detailed report options.
    bool detailNoLinked = false;
    bool includeCost = false;
    bool includeNotes = false;
    bool includeDetails = false;
    bool includeProfile = false;
    // Name badge options.
    bool drawLines = false;
    bool firstLastOnSeparateLines = false;

    // Asked once per row: true ends the report's loop, which then finishes its output.
    std::function<bool()> stopRequested = [] { return false; };
    // Where the report tells its progress (percentages of 100 with the step's text); none
    // without a dialog.
    Progress *progress = nullptr;
    // Tells the progress `percent` and the step `text`; a null text keeps the step as last told.
    void showProgress(int percent, const QString &text = QString());

    // Where the output goes, as the dialog's printer page chose it: a job without page
    // control (mail, text, HTML, or "no page breaks"), the printer's device name and font,
    // the orientation (1 portrait, 2 landscape, 0 as the printer is) and the preview box.
    bool unpaged = false;
    QString printerName;
    QFont printFont;
    int orientation = 0;
    bool preview = false;

    // Opens `job` as every quick report does: an unpaged run begins without page checks and
    // sets nothing else; a paged one first takes the printer of that name, the font's face
    // name (its size and style stay the printer's), portrait when chosen and landscape
    // otherwise, and the preview box.
    void beginJob(ReportJob &job) const;

    // The value list: off when not restricted. Keys are the values' collection keys.
    bool valuesRestricted = false;
    QHash<QString, bool> tickedByKey;
    bool emptyValueTicked = false; // the first item's tick, which stands for the empty value

    // Walks `rows` as every report does: tells the progress, asks `stopRequested` once per
    // row (true ends the walk), skips a row whose group value (as `group` gives it) is not
    // included, and hands the others to `use` with that value; `use` returns false to end
    // the walk.
    void forEachIncludedRow(const std::function<QString(const QSqlRecord &)> &group,
                            const std::function<bool(const QSqlRecord &row, const QString &group)> &use);
    // A field of a row as text: a missing field or a Null value reads as empty text.
    static QString fieldText(const QSqlRecord &row, const QString &field);

    // The step of a report's loop before row `index`: tells the row's position as progress
    // and answers false when the user asked to stop (the dialog lets the window system work
    // while it is asked, so a Stop click arrives).
    bool goOnWithRow(qsizetype index);
    // The group value of a row for this run's type and sort; empty for "Start Time".
    QString groupValue(const QSqlRecord &row) const;
    // The heading of a row's group in the brief and detailed reports: its group value, or
    // for "Start Time", which has no value list, the start's long date.
    QString groupHeading(const QSqlRecord &row) const;
    // Whether a row with group value `value` belongs in the report.
    bool isValueIncluded(const QString &value) const;
    // The key under which a value is listed: a number wrapped in "<" and ">", text as it is.
    static QString collectionKey(const QString &value);

private:
    // Where the fields of the rows lie, resolved once for the rows of a run (one selection)
    // and again only when a row of another shape comes.
    mutable std::shared_ptr<const DbRow::Columns> m_columns;
    QString m_progressText;
};
