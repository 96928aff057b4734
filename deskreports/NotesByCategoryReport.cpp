/*
 * Prints one block per note and opens a new heading whenever the category differs from that of the
 * last printed note. The rows are taken in the order they stand in the run, so they must arrive
 * sorted by category for each category to have a single heading. The run supplies rows, filter,
 * date line and progress, and EndReportRun finishes the job.
 */
#include "NotesByCategoryReport.h"

#include "Database.h"
#include "DeskReportText.h"
#include "Translate.h"
#include "QuickReportRun.h"
#include "ReportJob.h"

Outcome NotesByCategoryReport::print(ReportJob &job, QuickReportRun &run)
{
    const QString title = QStringLiteral("Notes by Category");
    if (!job.isOpen())
        run.beginJob(job);
    // Needed beside previous, which starts out empty: if the first notes have no category,
    // comparing alone would find no change and print them without a heading.
    bool begun = false;
    QString previous;
    for (qsizetype i = 0; i < run.rows.size(); ++i) {
        if (!run.goOnWithRow(i))
            break;
        const DbRow row(run.rows.at(i));
        const QString category = row.text(QStringLiteral("NoteCategory"));
        if (!run.isValueIncluded(category))
            continue;
        if (!begun || category != previous) {
            job.PrintHeading(title, category, run.dateLine);
            previous = category;
            begun = true;
        }
        job.PrintSubHeading(row.text(QStringLiteral("P1.Note.Name")));
        job.PrintTableRow(Translate(QStringLiteral("Duration")),
                          ReservationPeriodText(row.dateTime(QStringLiteral("Start")), row.dateTime(QStringLiteral("End"))));
        job.PrintTableRowPair(Translate(QStringLiteral("Location")), row.text(QStringLiteral("Asset.Name")),
                              Translate(QStringLiteral("Attendees")), row.text(QStringLiteral("Attendees")));
        job.PrintTableRow(Translate(QStringLiteral("Contact Person")),
                          row.text(QStringLiteral("LastName")) + QStringLiteral(", ") + row.text(QStringLiteral("FirstName")));
        job.PrintTableRowPair(Translate(QStringLiteral("Organization")), row.text(QStringLiteral("Organization")),
                              Translate(QStringLiteral("EventType")), row.text(QStringLiteral("EventType")));
        job.PrintParagraph(row.text(QStringLiteral("Note")));
    }
    // Also reached when no row's category is ticked or a stop request comes before the first note.
    if (!begun)
        job.PrintHeading(title, QString(), run.dateLine);
    run.showProgress(100, Translate(QStringLiteral("Sending Report")));
    run.rows.clear();
    return EndReportRun(job, Outcome::done(), QStringLiteral("Notes by Category"));
}
