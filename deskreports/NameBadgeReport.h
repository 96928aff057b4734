#pragma once

#include "LabelLayout.h"
#include "Outcome.h"
#include "RecordedPage.h"

#include <QList>
#include <QString>

class QuickReportRun;
class ReportPrinter;

// The name badges of the quick reports: one label per row of the run (first name, last name
// and the event name), laid out on label sheets. Badges always go to the printer (a PDF file
// where the site has none), whatever destination the dialog names: they have no heading,
// preview, mail or file output.
class NameBadgeReport
{
public:
    explicit NameBadgeReport(QuickReportRun &run, ReportPrinter *printer = nullptr);

    // The sample texts of the label layout window: the name as the badges will set it.
    static QString sampleName(bool namesOnTwoLines);
    static QString sampleDescription() { return QStringLiteral("Event Name"); }

    // Lays the run's included rows out with `layout` on pages of the printer's printable
    // area, asking the run to stop once per row; the run's rows are released. Refused when
    // the layout gives no label on the page. A page left empty after a full last page is
    // not kept.
    Result<QList<RecordedPage>> layOut(const LabelLayout &layout);
    // layOut, then the pages to the printer as one document; no labels, no document. A
    // cancelled save or print comes back Done; a failed one Failed.
    Outcome print(const LabelLayout &layout);

private:
    QuickReportRun &m_run;
    ReportPrinter &m_printer;
};
