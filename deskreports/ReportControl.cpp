/*
 * Runs a report definition file from start to end: it reads the definition, compiles the selection
 * formula, queries the rows and prints them with headings, groups and counts. `run` wraps
 * `runReport` and keeps its outcome for the caller to ask about afterwards. Everything that can be
 * checked or read comes before the job begins, so a bad file, field name or formula opens no
 * output. Only delivering the finished job can still fail after that.
 */
#include "ReportControl.h"

#include "Clock.h"
#include "Database.h"
#include "DeskReportText.h"
#include "ExInits.h"
#include "Formats.h"
#include "IniFile.h"
#include "OutcomeContext.h"
#include "ReportDefinition.h"
#include "ReportFileError.h"
#include "ReportJob.h"
#include "ReportSource.h"
#include "SelectionFormula.h"

#include <QFileInfo>

#include <array>

namespace {

// A value that cannot be read in the column's format is shown as stored, so odd data stays visible
// in the report.
QString cellText(const QString &value, ReportDefinition::Format format)
{
    QDateTime when;
    double number = 0;
    switch (format) {
    case ReportDefinition::Text:
        return value;
    case ReportDefinition::Date:
        return ReadsAsDate(value, &when) ? ShortDate(when.date()) : value;
    case ReportDefinition::Time:
        return ReadsAsDate(value, &when) ? MediumTime(when.time()) : value;
    case ReportDefinition::DateTime:
        return ReadsAsDate(value, &when) ? GeneralDate(when) : value;
    case ReportDefinition::Currency:
        // A count in ten-thousandths as stored, exact; any other number to the nearest one,
        // and one past what an amount holds told as such rather than clamped to its end.
        if (const std::optional<qint64> amount = StoredAmount(value))
            return CurrencyText(*amount);
        if (!ReadsAsNumber(value, &number))
            return value;
        return StoredSum(QVariant(number)).value_or(AmountSum()).currencyText();
    }
    return value;
}

// A row of up to five cells: the first at the left margin, the others at the job's columns
// (a fifth too wide for the room left ends at the right margin).
void printCells(ReportJob &job, const QStringList &cells)
{
    // `QStringList::value` gives empty text past the end of the list, so rows with fewer than five
    // cells need no padding.
    job.PrintListRow(cells.value(0), cells.value(1), cells.value(2), cells.value(3), cells.value(4));
}

} // namespace

int ReportControl::run()
{
    // Cleared first, so a run that fails reports no rows instead of the count of the run before.
    m_rowCount = 0;
    m_lastError = runReport();
    // A cancelled save dialog is the user's choice, not an error.
    if (m_lastError.isRefused())
        m_lastError = Outcome::done();
    return LastErrorNumber();
}

Outcome ReportControl::runReport()
{
    // Indexed by `Destination`, so the order must follow that enum: 2, `ToFile`, picks `TextFile`.
    static constexpr std::array<int, 4> modes{ReportJob::Preview, ReportJob::Printer, ReportJob::TextFile,
                                              ReportJob::HtmlFile};
    // `Destination` is a plain int that a caller can set to anything, so it is checked before it
    // serves as an index.
    if (Destination < 0 || Destination >= int(modes.size()))
        return Outcome::failed(QStringLiteral("Unknown report destination %1").arg(Destination),
                               ReportFileError::BadDestination);
    if (ReportFileName.trimmed().isEmpty())
        return Outcome::failed(QStringLiteral("No report file was named"), ReportFileError::FileNotFound);
    // Callers join the folder and the name with a backslash.
    const QFileInfo named(QString(ReportFileName).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString path = IniFile::findFile(named.absolutePath(), named.fileName());
    const QString fileName = QFileInfo(path).fileName();
    const Result<ReportDefinition> definition = ReportDefinition::read(path);
    if (!definition)
        return definition.outcome();

    Database *db = m_database ? m_database : dbMain();
    if (!db)
        return Outcome::failed(QStringLiteral("No database is open"), ReportFileError::DatabaseFailed);
    const Result<ReportSource> source = ReportSource::open(*db, *definition, fileName);
    if (!source)
        return source.outcome();
    // Before `::` the name means the class, as the argument it means this object's string member.
    const Result<SelectionFormula::Compiled> selection = SelectionFormula::compile(SelectionFormula, *source);
    if (!selection)
        return selection.outcome();

    // Every name the layout uses, checked before a row is read.
    QStringList cellColumns;
    for (const ReportDefinition::Column &column : definition->columns) {
        const Result<QString> name = source->resolve(column.expression);
        if (!name)
            return name.outcome();
        cellColumns << *name;
    }
    QString groupColumn;
    QStringList order;
    // The group column leads the sort. The print loop opens a new group whenever the value
    // changes, so unsorted rows would give the same group several headings. Group A with sort B
    // orders by A, then B.
    if (!definition->group.isEmpty()) {
        const Result<QString> name = source->resolve(definition->group);
        if (!name)
            return name.outcome();
        groupColumn = *name;
        order << QuotedIdentifier(groupColumn);
    }
    for (const QString &expression : definition->sort) {
        const Result<QString> name = source->resolve(expression);
        if (!name)
            return name.outcome();
        order << QuotedIdentifier(*name);
    }

    QString sql = QStringLiteral("SELECT * FROM ") + source->fromClause();
    if (!selection->where.isEmpty())
        sql += QStringLiteral(" WHERE ") + selection->where;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    const Result<DbRows> rows = db->query(sql, selection->parameters);
    if (!rows)
        return InContext(rows.outcome(), QStringLiteral("The report %1 could not read its rows").arg(fileName),
                         ReportFileError::DatabaseFailed);

    ReportJob job(m_printer);
    job.setDatabase(db);
    job.setPreviewTitle(WindowTitle);
    job.SetOutputMode(modes[Destination]);
    job.BeginPrintJob();
    job.PrintHeading(definition->title, definition->subtitle, LongDate(Clock::instance().now().date()));
    // Positions are percentages of the width, and those not given keep their defaults: 25 and 50
    // give 0.25, 0.5, 0.6 and 0.8.
    if (!definition->positions.isEmpty()) {
        std::array<double, 4> at{0.2, 0.4, 0.6, 0.8};
        for (int i = 0; i < definition->positions.size(); ++i)
            at[i] = definition->positions.at(i) / 100.0;
        job.SetColumns(at[0], at[1], at[2], at[3]);
    }
    QStringList headings;
    for (const ReportDefinition::Column &column : definition->columns)
        headings << column.heading;
    printCells(job, headings);

    const bool counting = !definition->totalLabel.isEmpty();
    int inGroup = 0;
    bool first = true;
    QString group;
    // Prints the count of the group just ended, so it must run before `inGroup` is reset. `first`
    // keeps it silent ahead of the first group and in a report without rows.
    const auto groupTotal = [&] {
        if (counting && !first && !groupColumn.isEmpty())
            job.PrintListRow(QStringLiteral("%1: %2").arg(definition->totalLabel).arg(inGroup));
    };
    for (const DbRow &row : *rows) {
        if (!groupColumn.isEmpty()) {
            const QString value = row.text(groupColumn);
            // `group` starts out empty, so without `first` a leading group with an empty value
            // would get no "(none)" heading.
            if (first || value != group) {
                groupTotal();
                group = value;
                inGroup = 0;
                job.PrintSubHeading(value.isEmpty() ? QStringLiteral("(none)") : value);
            }
        }
        first = false;
        QStringList cells;
        // `cellColumns` was filled in the order of `definition->columns`, so one index serves for
        // both the name and the format.
        for (int i = 0; i < cellColumns.size(); ++i)
            cells << cellText(row.text(cellColumns.at(i)), definition->columns.at(i).format);
        printCells(job, cells);
        ++inGroup;
    }
    // No change of value follows the last group, so its count is printed here.
    groupTotal();
    // Groups of 3 and 2 rows under the label Rooms print "Rooms: 3" and "Rooms: 2", then "Total
    // Rooms: 5" below the rule.
    if (counting) {
        job.PrintRule(5, 60, 15);
        job.PrintListRow(QStringLiteral("Total %1: %2").arg(definition->totalLabel).arg(rows->size()));
    }
    const Outcome printed = job.EndPrintJob();
    // A refused outcome passes this test and still sets the row count; `run` then turns it into
    // done.
    if (printed.isFailed())
        return InContext(printed, QStringLiteral("The report %1 could not be delivered").arg(fileName),
                         ReportFileError::OutputFailed);
    m_rowCount = int(rows->size());
    return printed;
}
