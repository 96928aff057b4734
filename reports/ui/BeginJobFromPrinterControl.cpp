/*
 * Carries the choices of a printer control over to a report job and then begins that job.
 */
#include "BeginJobFromPrinterControl.h"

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
    // Just the family is passed on; the control's font size and style are not used here.
    printer.setFontFace(control.PrintFont().family());
    job.SetPreview(control.Preview());
    job.BeginPrintJob();
}
