/*
 * Holds what the quick reports share: starting a job from the chosen printer settings, walking the
 * rows with progress and stop requests, and deciding how a row is grouped and whether its value is
 * ticked. forEachIncludedRow joins the walk and the filter for callers that need no loop of their
 * own. Rows are used in the order they stand; nothing here sorts them.
 */
#include "QuickReportRun.h"

#include "Database.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "Progress.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

#include <QVariant>

namespace {
QString text(const QSqlRecord &row, const QString &field)
{
    return QuickReportRun::fieldText(row, field);
}
} // namespace

// The printer choices are set before the job begins. An unpaged job returns early and leaves
// printer, font, orientation and preview as they are.
void QuickReportRun::beginJob(ReportJob &job) const
{
    if (unpaged) {
        job.BeginPrintJob(true);
        return;
    }
    ReportPrinter &printer = job.printer();
    printer.choosePrinter(printerName);
    printer.setFontFace(printFont.family());
    printer.setOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    job.SetPreview(preview);
    job.BeginPrintJob();
}

// A column the row lacks gives a null text, which callers can treat like an empty cell.
QString QuickReportRun::fieldText(const QSqlRecord &row, const QString &field)
{
    const int index = row.indexOf(field);
    return index < 0 ? QString() : row.value(index).toString();
}

void QuickReportRun::forEachIncludedRow(const std::function<QString(const QSqlRecord &)> &group,
                                        const std::function<bool(const QSqlRecord &, const QString &)> &use)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!goOnWithRow(i))
            return;
        const QSqlRecord &row = rows.at(i);
        const QString value = group(row);
        // A row that is not ticked is skipped without ending the loop; only a false from use ends
        // it. The row refers into rows, so neither callback may change that list.
        if (isValueIncluded(value) && !use(row, value))
            return;
    }
}

QString QuickReportRun::groupValue(const QSqlRecord &row) const
{
    // The type decides first: sort counts only for the brief and detailed reports.
    switch (type) {
    case NotesByCategory:
        return text(row, QStringLiteral("NoteCategory"));
    case NameBadges:
        return text(row, QStringLiteral("Name"));
    case Brief:
    case Detailed:
        break;
    case NoType:
        return QString();
    }
    switch (sort) {
    case NoSort:
    case ByAsset:
        return text(row, QStringLiteral("P1.Asset.Name"));
    case ByEventName:
        return text(row, QStringLiteral("Reservation.Name"));
    case ByEventType:
        return text(row, QStringLiteral("EventType"));
    case ByPerson:
        return text(row, QStringLiteral("LastName")) + QStringLiteral(", ") + text(row, QStringLiteral("FirstName"));
    case ByOrganization:
        return text(row, QStringLiteral("Organization"));
    // A start has no group text here; groupHeading makes the date heading itself.
    case ByStart:
        return QString();
    }
    return QString();
}

bool QuickReportRun::goOnWithRow(qsizetype index)
{
    // Divides by the row count, so it may be called only with the index of an existing row. Of 8
    // rows the third shows 25 and the last 87; 100 is left for the caller's closing step.
    showProgress(int(index * 100 / rows.size()));
    return !stopRequested();
}

void QuickReportRun::showProgress(int percent, const QString &text)
{
    // A null text keeps the one last shown, so the calls per row change only the percentage. An
    // empty text that is not null replaces it.
    if (!text.isNull())
        m_progressText = text;
    if (progress)
        progress->showProgress(m_progressText, percent, 100);
}

QString QuickReportRun::groupHeading(const QSqlRecord &row) const
{
    if (sort == ByStart) {
        const QString start = QStringLiteral("Start");
        const int index = m_columns ? m_columns->indexOf(start) : -1;
        // The column map is kept between rows and rebuilt only when Start is not at the remembered
        // position, as in a row from a different query. The range tests come first so that
        // fieldName gets a valid index.
        if (index < 0 || index >= row.count() || row.fieldName(index).compare(start, Qt::CaseInsensitive) != 0)
            m_columns = std::make_shared<const DbRow::Columns>(row);
        return LongDate(DbRow(row, m_columns).dateTime(start).date());
    }
    return groupValue(row);
}

bool QuickReportRun::isValueIncluded(const QString &value) const
{
    if (!valuesRestricted)
        return true;
    // Empty values have a flag of their own and are not looked up. Any other value missing from
    // the map counts as not ticked.
    if (value.isEmpty())
        return emptyValueTicked;
    return tickedByKey.value(collectionKey(value), false);
}

QString QuickReportRun::collectionKey(const QString &value)
{
    return CollectionKey(value);
}
