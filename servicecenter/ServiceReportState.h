#pragma once

#include <QString>

#include <functional>

class Progress;

// The state that the service center's printed reports share with their window: one report
// runs at a time, the user may ask it to stop, and it keeps the printer it chose. The window
// owns one and passes it to every report; the hooks are how a report reaches the window
// (its status line and progress bar, the Close button that reads "Cancel Report" while a
// report runs, the events waiting while a report reads its rows). Without a window the hooks
// do nothing.
class ServiceReportState
{
public:
    bool ReportRunning = false;
    bool CancelRequested = false;
    QString ReportPrinterName;

    // The window's status line and progress bar: a text and a percent (of a total of 100,
    // already at most 100); an empty text hides the status. None without a window.
    Progress *statusDisplay = nullptr;
    // A report started (true) or ended (false): the Close button's caption.
    std::function<void(bool running)> runningChanged = [](bool) {};
    // Lets the window's waiting events run (a press on "Cancel Report" among them).
    std::function<void()> processEvents = [] {};

    // The Close button, the closing of the window or a shutdown: asks the running report to
    // stop at its next row. False when no report runs (the caller then closes).
    bool requestCancel();
    // Lets waiting events run; true, with the request cleared, when the report is to stop.
    bool stopRequested();
    // The status with a percent capped at 100.
    void status(const QString &text, int percent);
    void clearStatus();
};
