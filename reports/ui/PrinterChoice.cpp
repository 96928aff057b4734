/*
 * Hands a printer control's settings to a report job and begins it, changing the printer's font by
 * way of a copy.
 */
#include "PrinterChoice.h"

#include "PrinterControl.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

void BeginJobFromPrinterControl(const PrinterControl &control, ReportJob &job, bool takeDestination)
{
    if (takeDestination)
        job.SetOutputMode(control.Destination());
    if (control.Unpaged()) {
        job.BeginPrintJob(true);
        return;
    }
    ReportPrinter &printer = job.printer();
    printer.choosePrinter(control.PrinterName());
    // Starting from the printer's own font keeps its size and weight when the family is replaced.
    QFont font = printer.font();
    font.setFamily(control.PrintFont().family());
    printer.setFont(font);
    job.SetPreview(control.Preview());
    job.BeginPrintJob();
}
