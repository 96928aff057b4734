#pragma once

#include <QString>

// What a long output step (hundreds of pages sent to the printer or written to a PDF file)
// shows while it works, and how the user stops it. The program installs a window with a
// Cancel button (reports/ui); until one is installed the progress goes to ShowProgress and
// nothing cancels.
class JobProgress
{
public:
    virtual ~JobProgress();

    // `done` of `total` steps are finished. False when the user asked to cancel.
    virtual bool step(const QString &text, int done, int total) = 0;
    // The work has ended, finished or cancelled.
    virtual void finish() = 0;

    static JobProgress &instance();
    // Installs `progress` (not owned); nullptr goes back to the default.
    static void setInstance(JobProgress *progress);
};
