/*
 * Applies the printer choices to the job's printer and begins the job, skipping all printer set-up
 * for an unpaged one.
 */
#include "PrinterChoice.h"

#include "ReportJob.h"
#include "ReportPrinter.h"
#include "ServiceReportState.h"

void PrinterChoice::applyOrientation(ReportPrinter &printer) const
{
    printer.setOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

void PrinterChoice::beginJob(ReportJob &job, ServiceReportState &state) const
{
    if (unpaged) {
        job.BeginPrintJob(true);
        return;
    }
    ReportPrinter &printer = job.printer();
    state.ReportPrinterName = printerName;
    printer.choosePrinter(printerName);
    // An empty face leaves the printer's font alone. The printer is chosen beforehand, so that
    // face and orientation go to the one that will print.
    if (!fontFace.isEmpty())
        printer.setFontFace(fontFace);
    applyOrientation(printer);
    job.SetPreview(preview);
    job.BeginPrintJob();
}
