#pragma once

#include "Outcome.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class ShutdownTimer;

namespace ServiceCenter {

class CrystalReportsPage;
class DailyReportsPage;
class ExceptionReportsPage;
class PrinterPage;
class QuickStatusPage;
class TaskBoardPage;
class UsageReportsPage;
class frmScmain;

// The procedures behind the window's report buttons, which the program puts in place once
// (the printed reports and the report-file runner live in their own libraries). Each is
// called with the window, after the button's checks: a report button when no report is
// running, with the output mode set from the printer page and, for the daily report, the
// kind in reportKind(); "Run Report" of the "CR Reports" page once a report is chosen. A
// procedure not put in place makes its button say so.
struct ScReportProcedures
{
    std::function<void(frmScmain &)> PrintDailyReport = {};
    std::function<void(frmScmain &)> PrintOccupantReport = {};
    std::function<void(frmScmain &)> PrintDirectoryReport = {};
    std::function<void(frmScmain &)> RunExceptionReport = {};
    std::function<void(frmScmain &)> RunUsageReport = {};
    std::function<void(frmScmain &)> RunCrystalReport = {};
};

// "Service Administration": caretrack's one window, which dkmain carries too. Seven pages
// around one shared state: the daily reports, the task board, the report files, the quick
// status, the exception and usage reports and the printer settings.
class frmScmain : public QWidget
{
    Q_OBJECT

public:
    enum class Host {
        Caretrack, // the program's window: it opens the database and its close ends the program
        Dkmain     // dkmain's copy: dkmain has opened everything, close only hides it
    };

    // `commandLine`: the program's whole command line, the location-name prefix.
    frmScmain(Host host, const QString &commandLine, QWidget *parent = nullptr);
    ~frmScmain() override;

    static void setReportProcedures(ScReportProcedures procedures);

    // The window's start-up. caretrack also opens DKR.MDB and loads the location list;
    // refused when the program is ending.
    Outcome load();

    // At each activation: the captions of the day options; the progress window hidden.
    void Form_Activate();
    // Shows a status text with the percent of the running step (capped at 100, in the
    // caller's variable too); an empty text hides the status.
    void SetStatus(const QString &text, int &percent);
    void SetStatus(const QString &text, int &&percent) { SetStatus(text, percent); }
    // Shows the page of the selected tab.
    void ShowTab();
    // Selects tab `index` (1 to 7) as a click on it does.
    void selectTab(int index);

    Host host() const { return m_host; }
    QString commandLine() const { return m_commandLine; }

    // --- The state the pages and the reports share
    int TaskView() const;
    int CrystalReportIndex() const;
    int StatusType() const;
    // The daily report the last report button asked for, with its day (0 to 12).
    int reportKind() const { return ReportKind; }
    // Whether the last daily report prints the telephone rows; kept until the next one.
    void setIncludePhone(bool include) { IncludePhone = include; }
    // Whether the user has asked the running report to stop (Close, the window's close, a
    // shutdown check).
    bool cancelRequested() const { return CancelRequested; }
    // The same, and the request cleared: the running report takes it.
    bool takeCancelRequest();
    bool ReportRunning() const { return m_reportRunning; }
    // A report starts (true) or ends (false): the close button reads "Cancel Report" while
    // it runs. At the end, a close or shutdown check that waited for the report goes on.
    void setReportRunning(bool running);

    DailyReportsPage *dailyPage() const { return m_daily; }
    TaskBoardPage *taskPage() const { return m_tasks; }
    CrystalReportsPage *crystalPage() const { return m_crystal; }
    QuickStatusPage *statusPage() const { return m_status; }
    ExceptionReportsPage *exceptionPage() const { return m_exception; }
    UsageReportsPage *usagePage() const { return m_usage; }
    PrinterPage *printerPage() const { return m_printer; }

    // The shutdown check stops: dkmain, which carries this window, runs its own.
    void stopShutdownCheck();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The location and reservation numbers with their captions, shown while "View Tasks" shows
    // a task: elsewhere they hold nothing the page shows.
    void showTaskNumbers();
    enum class Report {
        Daily,
        Occupant,
        Directory,
        Exception,
        Usage
    };
    void TabStrip1_Click();
    void cmdClose_Click();
    void cmdOptions_Click();
    void reportButton(Report report, int dailyKind = 0);
    void runCrystalReport();
    void endProgram();

    Host m_host;
    QString m_commandLine;
    int ReportKind = 0;
    bool IncludePhone = false;
    bool CancelRequested = false;
    QTabBar *TabStrip1;
    QPushButton *cmdClose;
    QLabel *lblStatus;
    QProgressBar *pbStatus;
    QTimer *Timer1;
    QLabel *lblAssetCaption;
    QLineEdit *lblAsset;
    QLabel *lblIDCaption;
    QLineEdit *lblID;
    QStackedWidget *m_pages;
    DailyReportsPage *m_daily;
    TaskBoardPage *m_tasks;
    CrystalReportsPage *m_crystal;
    QuickStatusPage *m_status;
    ExceptionReportsPage *m_exception;
    UsageReportsPage *m_usage;
    PrinterPage *m_printer;
    bool m_reportRunning = false;
    bool m_closeAfterReport = false;
    ShutdownTimer *m_shutdownTimer = nullptr; // Timer1's check (owned by Timer1)
    bool m_unloading = false;
    bool m_activated = false;
};

} // namespace ServiceCenter
