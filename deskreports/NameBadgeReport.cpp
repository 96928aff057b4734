/*
 * Turns the rows of a quick report run into recorded label pages and sends them to the printer.
 * layOut feeds each included row to AttendLabels, which draws on a PageRecorder, and print passes
 * the resulting pages on when there are any. layOut empties the run's rows whether it succeeds or
 * is refused, so the run must be filled again before another layout.
 */
#include "NameBadgeReport.h"

#include "AttendLabels.h"
#include "Translate.h"
#include "PageRecorder.h"
#include "QuickReportRun.h"
#include "ReportPrinter.h"

#include <QVariant>

// Both are held by reference, so the run and the printer must outlive the report.
NameBadgeReport::NameBadgeReport(QuickReportRun &run, ReportPrinter *printer)
    : m_run(run), m_printer(printer ? *printer : ReportPrinter::current())
{
}

QString NameBadgeReport::sampleName(bool namesOnTwoLines)
{
    return QStringLiteral("FirstName") + (namesOnTwoLines ? QStringLiteral("\r\n") : QStringLiteral(" "))
           + QStringLiteral("LastName");
}

Result<QList<RecordedPage>> NameBadgeReport::layOut(const LabelLayout &layout)
{
    PageRecorder surface(m_printer.geometry(), m_printer.font());
    AttendLabels labels(layout, surface);
    if (!labels.usable()) {
        m_run.rows.clear();
        return labels.usable();
    }
    labels.DrawLines = m_run.drawLines;
    labels.NamesOnTwoLines = m_run.firstLastOnSeparateLines;
    int added = 0;
    m_run.forEachIncludedRow([](const QSqlRecord &row) { return QuickReportRun::fieldText(row, QStringLiteral("Name")); },
                             [&](const QSqlRecord &row, const QString &name) {
                                 labels.AddLabel(QuickReportRun::fieldText(row, QStringLiteral("FirstName")),
                                                 QuickReportRun::fieldText(row, QStringLiteral("LastName")), name);
                                 ++added;
                                 // Always asks for the next row; a stop request ends the loop in
                                 // forEachIncludedRow, and the labels added until then are still
                                 // laid out.
                                 return true;
                             });
    m_run.showProgress(100, Translate(QStringLiteral("Sending Report")));
    labels.finish();
    m_run.rows.clear();
    // An empty list tells print that there is nothing to send, which it answers with done and not
    // with a failure.
    if (added == 0)
        return QList<RecordedPage>();
    QList<RecordedPage> pages = surface.takePages();
    // Only a page after the first can be dropped here, so a layout with labels keeps at least one
    // page.
    if (pages.size() > 1 && pages.constLast().ops.isEmpty())
        pages.removeLast();
    return pages;
}

Outcome NameBadgeReport::print(const LabelLayout &layout)
{
    const Result<QList<RecordedPage>> pages = layOut(layout);
    if (!pages)
        return pages.outcome();
    if (pages->isEmpty())
        return Outcome::done();
    const Outcome printed = m_printer.print(*pages, QStringLiteral("Name Badges"));
    // A cancelled save dialog or progress is the user's choice, not to be reported.
    return printed.isRefused() ? Outcome::done() : printed;
}
