#pragma once

class PrinterControl;
class ReportJob;

// Begins a report job with what the user chose on a report dialog's printer control, in the
// order every report dialog follows: the destination first (when the dialog offers one);
// then, for a paged job, the printer of that name (when one is installed), the font's face
// name on the printer font and the preview choice, and the job begun with page checks as the
// destination gives them; an unpaged job leaves the printer as it is and begins without page
// checks.
void BeginJobFromPrinterControl(const PrinterControl &control, ReportJob &job, bool takeDestination = true);
