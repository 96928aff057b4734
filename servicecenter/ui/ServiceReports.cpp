#include "ServiceReports.h"

#include "AppControl.h"
#include "CrystalReportsPage.h"
#include "DailyReport.h"
#include "DailyReportsPage.h"
#include "DirectoryReport.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "ExceptionReport.h"
#include "ExceptionReportsPage.h"
#include "OccupantReport.h"
#include "PrinterPage.h"
#include "Progress.h"
#include "Prompt.h"
#include "ReportControl.h"
#include "ReportJob.h"
#include "ReservationTextDates.h"
#include "ServiceReportFile.h"
#include "ServiceReportState.h"
#include "Settings.h"
#include "UsageReport.h"
#include "UsageReportsPage.h"
#include "frmScmain.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>

namespace ServiceCenter {

namespace {

// The window's status line and bar as the progress of a report; nothing once the window is
// gone.
class StatusLine : public Progress
{
public:
    explicit StatusLine(frmScmain &window) : m_window(&window) {}
    void showProgress(const QString &text, int done, int total) override
    {
        if (m_window)
            m_window->SetStatus(text, percentOf(done, total));
    }

private:
    QPointer<frmScmain> m_window;
};

// The report state of one run, tied to the window: its status line, its Close button (which
// reads "Cancel Report" and asks the report to stop) and its events.
void connectState(ServiceReportState &state, frmScmain &window, StatusLine &status)
{
    QPointer<frmScmain> shown(&window);
    state.statusDisplay = &status;
    state.runningChanged = [shown](bool running) {
        if (shown)
            shown->setReportRunning(running);
    };
    state.processEvents = [shown, &state] {
        QApplication::processEvents();
        if (!shown || shown->takeCancelRequest())
            state.requestCancel();
    };
}

// Runs one printed report on the window's state and the program's job; a failure the report
// hands back is shown (one it already took to the error box ends the program on Abort).
template<typename Report, typename Run>
void runReport(frmScmain &window, Run run)
{
    ServiceReportState state;
    StatusLine status(window);
    connectState(state, window, status);
    Report report(*dbMain(), ReportJob::defaultJob(), state);
    const Outcome outcome = run(report);
    if (outcome.isFailed() && !AppControl::quitRequested())
        Prompt::instance().message(InUsersWords(outcome), Prompt::Ok, Prompt::Critical);
}

void printDailyReport(frmScmain &window)
{
    const DailyReport::Options options = window.dailyPage()->dailyOptions();
    window.setIncludePhone(options.includePhone);
    runReport<DailyReport>(window, [&](DailyReport &report) {
        ReportWindow::Day day = window.dailyPage()->day();
        day.option = DailyReport::dayOf(window.reportKind());
        return report.run(DailyReport::kindOf(window.reportKind()), day, options, window.printerPage()->choice(),
                          window.commandLine());
    });
}

void printOccupantReport(frmScmain &window)
{
    runReport<OccupantReport>(window, [&](OccupantReport &report) {
        return report.run(window.dailyPage()->day(), window.dailyPage()->listingOptions(), window.printerPage()->choice(), window.commandLine());
    });
}

void printDirectoryReport(frmScmain &window)
{
    runReport<DirectoryReport>(window, [&](DirectoryReport &report) {
        return report.run(window.dailyPage()->day(), window.dailyPage()->listingOptions(), window.printerPage()->choice(), window.commandLine());
    });
}

void runExceptionReport(frmScmain &window)
{
    runReport<ExceptionReport>(window, [&](ExceptionReport &report) {
        return report.run(ExceptionReport::Type(window.exceptionPage()->reportType()),
                          window.exceptionPage()->day(),
                          window.dailyPage()->dailyOptions().excludeConference, window.printerPage()->choice(),
                          window.commandLine());
    });
}

void runUsageReport(frmScmain &window)
{
    runReport<UsageReport>(window, [&](UsageReport &report) {
        return report.run(UsageReport::Breakdown(window.usagePage()->breakdown()), window.usagePage()->day(),
                          window.usagePage()->detail(), window.printerPage()->choice());
    });
}

// The chosen report file over the page's range, shown in the report control's preview: the
// reservations' text dates are refreshed first, since the files print them.
void runCrystalReport(frmScmain &window)
{
    const CrystalReportsPage *page = window.crystalPage();
    const int index = page->chosenReport();
    const QDate start = page->rangeStart();
    const QDate end = page->rangeEnd();
    Prompt &prompt = Prompt::instance();
    prompt.setBusy(true);
    const auto normalPointer = qScopeGuard([&prompt] { prompt.setBusy(false); });

    ReportControl report;
    report.SelectionFormula = ServiceReportFile::selectionFormula(index, start, end,
                                                                  page->completedOnly(),
                                                                  page->excludeConference());
    report.ReportFileName = JoinPath(DataDirectory(), ServiceReportFile::fileName(index));
    report.WindowTitle = ServiceReportFile::windowTitle(index);
    report.Destination = ReportControl::ToWindow;
    const Outcome refreshed = ReservationTextDates::refresh(*dbMain(), start, end);
    if (!refreshed) {
        prompt.message(InUsersWords(refreshed), Prompt::Ok, Prompt::Critical);
        return;
    }
    if (report.run() != 0)
        prompt.message(InUsersWords(report.lastError()), Prompt::Ok, Prompt::Critical);
}

} // namespace

void InstallServiceReports()
{
    frmScmain::setReportProcedures({.PrintDailyReport = printDailyReport,
                                    .PrintOccupantReport = printOccupantReport,
                                    .PrintDirectoryReport = printDirectoryReport,
                                    .RunExceptionReport = runExceptionReport,
                                    .RunUsageReport = runUsageReport,
                                    .RunCrystalReport = runCrystalReport});
}

} // namespace ServiceCenter
