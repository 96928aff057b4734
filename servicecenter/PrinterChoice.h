#pragma once

#include <QString>

class ReportJob;
class ReportPrinter;
class ServiceReportState;

// What a printed report of the service center takes from the window's "Printer" page: the
// printer control's choices and the orientation option. The window reads them when the
// report starts; the report applies them at the step where it begins its job, so that a tab
// changed while it runs cannot alter its output.
struct PrinterChoice
{
    bool unpaged = false; // no printer set-up; the job runs without page checks
    QString printerName;  // the device name to make current
    QString fontFace;     // the face the printer's font takes (size and style stay)
    bool portrait = true; // "Portrait" chosen, else "Landscape"
    bool preview = false;

    // The orientation option on the current printer.
    void applyOrientation(ReportPrinter &printer) const;
    // Begins the job: unpaged, at once with page checks off; otherwise the named printer
    // becomes current (kept in `state`), its font takes the face, the orientation and the
    // preview flag are set, and the job begins as its destination wants.
    void beginJob(ReportJob &job, ServiceReportState &state) const;
};
