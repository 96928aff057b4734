/*
 * Builds a five-column list from the rows of a report run and sends it to a print job. print()
 * drives the order: start the job and its heading, gather all lines while measuring them, print
 * them, end the job, release the rows. Gathering has to finish first because the column positions
 * depend on the widest text of the whole report. The two stages share m_lines, whose row 0 is
 * reserved for the captions, and m_widths, the widest text found so far in each column.
 */
#include "BriefReport.h"

#include "Database.h"
#include "ExInits.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "Translate.h"
#include "PageRecorder.h"
#include "QuickReportRun.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

#include <QDateTime>
#include <QVariant>

namespace {
QString field(const QSqlRecord &row, const char *name)
{
    return QuickReportRun::fieldText(row, QLatin1String(name));
}

QDateTime moment(const QSqlRecord &row, const char *name)
{
    return Database::fromSql(field(row, name));
}

QString person(const QSqlRecord &row)
{
    return field(row, "LastName") + QStringLiteral(", ") + field(row, "FirstName");
}
} // namespace

// With no job given, the shared default job is used. Run and job are held by reference, so both
// must outlive this object; a null database is only replaced by dbMain() when notes are loaded.
BriefReport::BriefReport(QuickReportRun &run, ReportJob *job, Database *db)
    : m_run(run), m_job(job ? *job : ReportJob::defaultJob()), m_db(db)
{
}

QString BriefReport::groupCaption(int sort)
{
    switch (sort) {
    case QuickReportRun::ByEventName:
        return QStringLiteral("Event Name");
    case QuickReportRun::ByEventType:
        return QStringLiteral("Event Type");
    case QuickReportRun::ByPerson:
        return QStringLiteral("Contact Person");
    case QuickReportRun::ByOrganization:
        return QStringLiteral("Organization");
    case QuickReportRun::ByStart:
        return QStringLiteral("Date");
    // Sorting by asset lands here, as does any other value not listed above.
    default:
        return QStringLiteral("Location");
    }
}

QString BriefReport::dataCaption(int choice)
{
    // The empty entry at 0 lets a choice index the table directly. The order must match the cases
    // of dataText, or a column would carry another column's caption.
    static const char *const captions[] = {"", "Location", "Event Name", "Contact Person",
                                           "Organization", "Event Type", "Attendees"};
    return choice >= 1 && choice <= 6 ? QString::fromLatin1(captions[choice]) : QString();
}

QString BriefReport::dataText(int choice, const QSqlRecord &row)
{
    switch (choice) {
    case 1:
        return field(row, "P1.Asset.Name");
    case 2:
        return field(row, "Reservation.Name");
    case 3:
        return person(row);
    case 4:
        return field(row, "Organization");
    case 5:
        return field(row, "EventType");
    case 6:
        return field(row, "Attendees");
    default:
        return QString();
    }
}

// Sorted by start, a reservation within one day shows its two times only. A longer one shows
// dates, and an end at midnight names the last full day instead: 3 May to 6 May 00:00 ends with
// "Through" and 5 May, while an end at 6 May 14:00 gives "Until" and that moment.
QString BriefReport::periodText(int sort, const QSqlRecord &row)
{
    const QDateTime start = moment(row, "Start");
    const QDateTime end = moment(row, "End");
    if (sort != QuickReportRun::ByStart)
        return FormatPeriodText(start, end, false);
    const QString blank = QStringLiteral(" ");
    if (start.date() == end.date())
        return MediumTime(start.time()) + blank + Translate(QStringLiteral("to")) + blank + MediumTime(end.time());
    if (end.time().hour() == 0)
        return GeneralDate(start) + blank + Translate(QStringLiteral("Through")) + blank
               + GeneralDate(end.addDays(-1).date());
    return GeneralDate(start) + blank + Translate(QStringLiteral("Until")) + blank + GeneralDate(end);
}

Outcome BriefReport::print()
{
    m_run.beginJob(m_job);
    m_job.PrintHeading(Translate(QStringLiteral("Brief Report")), m_run.title, m_run.dateLine);
    // The single blank line holds the place of the captions. Lines, widths and measurements are
    // all reset so that a second print() does not inherit columns from the first.
    m_lines = {Line{}};
    m_measured.clear();
    m_widths = {};
    // Widths are the printer's, in its font, whatever the destination.
    PageRecorder measure(m_job.printer().geometry(), m_job.printer().font());
    const Outcome gathered = gather(measure);
    if (gathered.isDone())
        printLines(measure);
    // The job reports its own delivery failures, and a cancelled save is the user's choice.
    m_job.EndPrintJob();
    // Released only now, since both loadNotes and the row loop in gather read them.
    m_run.rows.clear();
    return gathered;
}

Outcome BriefReport::gather(PageRecorder &measure)
{
    // An unsorted run is treated as sorted by asset, which gives the first column the caption
    // "Location".
    const int sort = m_run.sort == QuickReportRun::NoSort ? int(QuickReportRun::ByAsset) : int(m_run.sort);
    if (m_run.briefNotes) {
        if (const Outcome loaded = loadNotes(m_db ? m_db : dbMain()); !loaded)
            return loaded;
    }
    // A start value meant to equal no real group, so the first row counts as the beginning of one.
    QString currentGroup = QStringLiteral("<ZZZZZZZZZZZZZZ>");
    m_run.forEachIncludedRow([this](const QSqlRecord &row) { return m_run.groupHeading(row); },
                             [&](const QSqlRecord &row, const QString &group) {
                                 // Only the caption row exists yet, so this is the first included
                                 // row. Filling the captions here leaves m_lines at size 1 when no
                                 // row is included, which printLines takes as an empty report.
                                 if (m_lines.size() == 1) {
                                     m_lines[0] = {groupCaption(sort), QStringLiteral("Start - End"),
                                                   dataCaption(m_run.briefData[0]), dataCaption(m_run.briefData[1]),
                                                   dataCaption(m_run.briefData[2])};
                                 }
                                 Line line;
                                 line[1] = periodText(sort, row);
                                 // The group is written on its first line only. printLines relies
                                 // on this: a filled first column is its sign to draw a rule.
                                 if (group != currentGroup) {
                                     line[0] = group;
                                     currentGroup = group;
                                 }
                                 for (int c = 0; c < 3; ++c)
                                     line[2 + c] = dataText(m_run.briefData[c], row);
                                 addLine(line, measure);
                                 // Notes follow directly under their reservation, with the
                                 // category in column 3 and the name in column 4. The first column
                                 // stays empty, so no rule is drawn above them. A reservation
                                 // without notes yields an empty list and adds nothing.
                                 if (m_run.briefNotes) {
                                     for (const auto &[category, name] :
                                          m_notes.value(row.value(QStringLiteral("ID")).toLongLong()))
                                         addLine(Line{QString(), QString(), category, name, QString()}, measure);
                                 }
                                 return true;
                             });
    return Outcome::done();
}

Outcome BriefReport::loadNotes(Database *db)
{
    m_notes.clear();
    if (!db)
        return Outcome::failed(QStringLiteral("No database is open"));
    // The notes of every row in one statement: the keys go in as one bound list.
    QStringList ids;
    // The ids become one JSON array text such as [12,15,31], which SQLite's json_each expands into
    // rows. One bound value is enough however many reservations there are, and no rows give [],
    // which matches no note. Converting each id to a number first keeps the text plain digits and
    // commas.
    ids.reserve(m_run.rows.size());
    for (const QSqlRecord &row : std::as_const(m_run.rows))
        ids << QString::number(row.value(QStringLiteral("ID")).toLongLong());
    const Result<DbRows> notes =
        db->query(QStringLiteral("SELECT Reservation, NoteCategory, Name FROM \"Note\" WHERE Reservation IN "
                                 "(SELECT value FROM json_each(:ids)) ORDER BY Reservation, \"Key\""),
                  {{QStringLiteral("ids"), QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')}});
    if (!notes)
        return notes.outcome();
    // Appending keeps the query's order, so each reservation's notes stay sorted by key.
    for (const DbRow &note : *notes)
        m_notes[note.integer(QStringLiteral("Reservation"))].append(
            {note.text(QStringLiteral("NoteCategory")), note.text(QStringLiteral("Name"))});
    return Outcome::done();
}

// Widens each column to fit the line before storing it. The captions do not pass through here;
// printLines measures them.
void BriefReport::addLine(const Line &line, PageRecorder &measure)
{
    for (int c = 0; c < 5; ++c) {
        if (!line[c].isEmpty())
            m_widths[c] = std::max(m_widths[c], widthOf(line[c], measure));
    }
    m_lines.append(line);
}

// The cache is keyed by text alone, so it holds only while every measurement uses the same font;
// print() clears it before each run.
double BriefReport::widthOf(const QString &text, PageRecorder &measure)
{
    // Names, types and organizations repeat on many lines: each is measured once.
    const auto known = m_measured.constFind(text);
    if (known != m_measured.constEnd())
        return known.value();
    const double width = measure.textWidth(text);
    m_measured.insert(text, width);
    return width;
}

void BriefReport::printLines(PageRecorder &measure)
{
    m_run.showProgress(0, Translate(QStringLiteral("Sending Report")));
    const qsizetype n = m_lines.size() - 1;
    // With no line gathered the report is its heading alone.
    if (n == 0) {
        m_run.showProgress(100);
        return;
    }
    for (int c = 0; c < 5; ++c) {
        if (!m_lines[0][c].isEmpty())
            m_widths[c] = std::max(m_widths[c], widthOf(m_lines[0][c], measure));
    }
    // SetColumns gets running sums as fractions of the total, where columns 2 to 5 begin. Widths
    // of 200, 300, 100, 300 and 100 give 0.2, 0.5, 0.6 and 0.9. A column with no text has width 0
    // and takes no space. The check avoids dividing by zero.
    const double total = m_widths[0] + m_widths[1] + m_widths[2] + m_widths[3] + m_widths[4];
    if (total > 0) {
        m_job.SetColumns(m_widths[0] / total, (m_widths[0] + m_widths[1]) / total,
                         (m_widths[0] + m_widths[1] + m_widths[2]) / total,
                         (m_widths[0] + m_widths[1] + m_widths[2] + m_widths[3]) / total);
    }
    // Row 0 prints the captions, which never get a rule above them. n is at least 1 here, so the
    // progress division is valid: with n = 4, row 1 reports 25.
    for (qsizetype r = 0; r <= n; ++r) {
        const Line &line = m_lines.at(r);
        // A rule separates the groups: heavier before the first.
        if (r > 0 && !line[0].isEmpty())
            m_job.PrintRule(r == 1 ? 10 : 5, 15, 15);
        m_job.PrintListRow(line[0], line[1], line[2], line[3], line[4]);
        m_run.showProgress(int(r * 100 / n));
    }
    m_run.showProgress(100);
    // The job may be shared, so the column positions of this report must not carry over into
    // whatever it prints next.
    m_job.SetDefaultColumns();
}
