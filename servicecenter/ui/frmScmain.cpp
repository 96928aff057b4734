/*
 * Builds a tabbed window of seven pages and keeps the state its reports share: the report kind,
 * the cancel request, the status line and whether a report is running. A tab change or a click on
 * the current tab runs through TabStrip1_Click() to ShowTab(), which first hands the printer
 * page's choices to the printer unless a report is running. Report buttons arrive as page signals
 * and end in a procedure put in place with setReportProcedures(). Closing depends on the host and
 * the report: a running report is asked to stop first, then the window hides, is deleted or ends
 * the program. load() gives the pages their dates and, for caretrack, opens the database.
 */
#include "frmScmain.h"

#include "AppControl.h"
#include "Clock.h"
#include "Controls.h"
#include "CrystalReportsPage.h"
#include "DailyReportsPage.h"
#include "ExInits.h"
#include "ExceptionReportsPage.h"
#include "GuiMiscUi.h"
#include "Help.h"
#include "Translate.h"
#include "LocationPrefix.h"
#include "PrinterChoice.h"
#include "PrinterPage.h"
#include "Progress.h"
#include "Prompt.h"
#include "ReportJob.h"
#include "QuickStatusPage.h"
#include "ReferenceLists.h"
#include "ReportPrinter.h"
#include "Settings.h"
#include "Shutdown.h"
#include "ShutdownTimer.h"
#include "TaskBoardPage.h"
#include "Twips.h"
#include "UsageReportsPage.h"
#include "WindowEscape.h"
#include "frmPrintOptions.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ServiceCenter {

namespace {
const QString kModule = QStringLiteral("Service Administration");
// In twips, 1440 to the inch: 9600 by 7200 is 6 2/3 by 5 inches, which at 96 dots per inch makes
// 640 by 480 pixels.
constexpr int kWidth = 9600, kHeight = 7200;

// One set for the whole process, shared by every window. As a function's static it is built at the
// first call, so it can be filled however early that call comes.
ScReportProcedures &procedures()
{
    static ScReportProcedures installed;
    return installed;
}
} // namespace

// Replaces the whole set: a procedure left empty in the new one is gone, even if an earlier call
// had supplied it. The buttons look the set up when pressed, so a change counts from the next
// press.
void frmScmain::setReportProcedures(ScReportProcedures installed)
{
    procedures() = std::move(installed);
}

frmScmain::frmScmain(Host host, const QString &commandLine, QWidget *parent)
    : QWidget(parent), m_host(host), m_commandLine(commandLine)
{
    setObjectName(QStringLiteral("frmScmain"));
    setWindowTitle(QStringLiteral("Service Administration"));
    setWindowFlag(Qt::Window);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    // The order here must match the order in which the pages are added to the stack below:
    // ShowTab() uses the tab's index as the page's index, and it knows the second and fourth tabs
    // by number.
    const struct
    {
        const char *caption, *key, *tip;
    } tabs[] = {{"Daily Reports", "Daily", "Daily Reports"}, {"View Tasks", "View", "View Daily Tasks"}, {"CR Reports", "Crystal", "Crystal Reports"}, {"Quick Status", "Status", "Quick Status Viewing"}, {"Exception", "Exception", "Exception Reports"}, {"Usage", "Usage", "Usage Reports"}, {"Printer", "Printer", "Printer Settings"}};
    for (const auto &tab : tabs) {
        const int index = TabStrip1->addTab(QString::fromLatin1(tab.caption));
        TabStrip1->setTabData(index, QString::fromLatin1(tab.key));
        TabStrip1->setTabToolTip(index, QString::fromLatin1(tab.tip));
    }

    m_daily = new DailyReportsPage;
    m_tasks = new TaskBoardPage(LocationPrefix::trimBlanks(commandLine));
    m_crystal = new CrystalReportsPage;
    m_status = new QuickStatusPage;
    m_exception = new ExceptionReportsPage;
    m_usage = new UsageReportsPage;
    m_printer = new PrinterPage;
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    int index = 0;
    // The pages were made without a parent; addWidget() makes the stack their owner. The object
    // names count from 0 (picTab0 to picTab6), while selectTab() counts from 1.
    for (QWidget *page : std::initializer_list<QWidget *>{m_daily, m_tasks, m_crystal, m_status, m_exception, m_usage, m_printer}) {
        page->setObjectName(QStringLiteral("picTab%1").arg(index++));
        m_pages->addWidget(page);
    }

    cmdClose = makeButton(this, "cmdClose", QStringLiteral("Close"));
    lblStatus = makeLabel(this, "lblStatus", QString());
    lblStatus->hide();
    pbStatus = new QProgressBar(this);
    pbStatus->setObjectName(QStringLiteral("pbStatus"));
    pbStatus->setRange(0, 100);
    pbStatus->hide();
    lblAsset = new QLineEdit(this);
    lblAsset->setObjectName(QStringLiteral("lblAsset"));
    lblID = new QLineEdit(this);
    lblID->setObjectName(QStringLiteral("lblID"));
    for (QLineEdit *field : {lblAsset, lblID}) {
        field->setReadOnly(true);
        field->setMaximumWidth(80);
    }
    lblAsset->setToolTip(QStringLiteral("Location number of the task shown"));
    lblID->setToolTip(QStringLiteral("Reservation number of the task shown"));
    // The numbers mean something beside their captions, and only while "View Tasks" shows a
    // task (showTaskNumbers).
    lblAssetCaption = makeLabel(this, "lblAssetCaption", QStringLiteral("Location"));
    lblAssetCaption->setBuddy(lblAsset);
    lblIDCaption = makeLabel(this, "lblIDCaption", QStringLiteral("Reservation"));
    lblIDCaption->setBuddy(lblID);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblStatus);
    bottom->addWidget(pbStatus, 1);
    bottom->addStretch();
    bottom->addWidget(lblAssetCaption);
    bottom->addWidget(lblAsset);
    bottom->addWidget(lblIDCaption);
    bottom->addWidget(lblID);
    bottom->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);

    // F1 opens the help page (caretrack's is dkmain's) at its section on this window, from
    // whichever page.
    UseHelpSection(this, QStringLiteral("service-center"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Milliseconds: one tick a minute.
    Timer1->setInterval(60000);
    // The shutdown check at every tick; a running report holds it off no more than a dialog
    // does (an end at once takes the report's unfinished file with it), only a failed check's
    // box waits for the report's end.
    m_shutdownTimer = new ShutdownTimer(Timer1, kModule, {}, [this] { return m_reportRunning; });
    // dkmain's own window runs the shutdown check; its copy of this window never does.
    if (m_host == Host::Caretrack)
        Timer1->start();

    // A click on the tab already shown counts too: it makes the task list anew.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // tabBarClicked comes before the tab bar changes its current tab, so the comparison holds only
    // for the tab already shown. A click on another tab is left to currentChanged, and no click is
    // handled twice. Both signals are connected after the tabs and pages exist, because adding the
    // first tab already emits currentChanged.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int clicked) {
        if (clicked == TabStrip1->currentIndex())
            TabStrip1_Click();
    });
    connect(cmdClose, &QPushButton::clicked, this, &frmScmain::cmdClose_Click);
    // Esc presses Close, once nothing open in the window (a dropped-down list) took it.
    new WindowEscape(this, [this] { cmdClose->click(); });
    connect(m_printer, &PrinterPage::optionsRequested, this, &frmScmain::cmdOptions_Click);
    connect(m_tasks, &TaskBoardPage::taskShown, this, [this](const QString &asset, const QString &id) {
        // The texts go in first, since showTaskNumbers() decides by whether lblID is empty.
        lblAsset->setText(asset);
        lblID->setText(id);
        showTaskNumbers();
    });
    connect(m_daily, &DailyReportsPage::dailyRequested, this,
            [this](DailyReport::Kind kind) { reportButton(Report::Daily, kind); });
    connect(m_daily, &DailyReportsPage::occupantRequested, this, [this] { reportButton(Report::Occupant); });
    connect(m_daily, &DailyReportsPage::directoryRequested, this, [this] { reportButton(Report::Directory); });
    connect(m_exception, &ExceptionReportsPage::runRequested, this, [this] { reportButton(Report::Exception); });
    connect(m_usage, &UsageReportsPage::runRequested, this, [this] { reportButton(Report::Usage); });
    connect(m_crystal, &CrystalReportsPage::runRequested, this, &frmScmain::runCrystalReport);

    showTaskNumbers();
    resize(Twips::toPixels(kWidth), Twips::toPixels(kHeight));
}

// Nothing is deleted by hand: the widgets and Timer1 are children of the window and go with it.
frmScmain::~frmScmain() = default;

Outcome frmScmain::load()
{
    Prompt &prompt = Prompt::instance();
    prompt.setBusy(true);
    // Restores the pointer on each way out, the refusals below included.
    const auto normalPointer = qScopeGuard([&prompt] { prompt.setBusy(false); });
    CenterForm(this);
    // Read once, so that all pages start from the same date even if midnight passes during the
    // loading.
    const QDate today = Clock::instance().today();
    m_crystal->setRange(today);
    m_daily->setOtherDate(today);
    m_exception->setDay(today);
    m_usage->setDay(today);
    // The page takes 2 for landscape and 1 for anything else.
    m_printer->setOrientation(ReportPrinter::current().orientation() == QPageLayout::Landscape ? 2 : 1);
    if (m_host == Host::Caretrack) {
        SetHelpFile(JoinPath(HelpDirectory(), QStringLiteral("dkmain.html")));
        if (!OpenMainDatabase())
            return Outcome::refused(QStringLiteral("The database was not opened"));
        // caretrack needs only the locations of the reference lists.
        ReferenceLists::instance().LoadAssets();
        // Asked only after the database and the locations are loaded, so an end requested during
        // either step is noticed before the window is reported as ready.
        if (AppControl::quitRequested())
            return Outcome::refused(QStringLiteral("The program is ending"));
    }
    m_daily->writeDayCaptions(today);
    return Outcome::done();
}

// Takes the date from the clock anew, so a window left open overnight shows the right day captions
// when the user returns to it.
void frmScmain::Form_Activate()
{
    m_daily->writeDayCaptions(Clock::instance().today());
    ShowProgress(QString());
}

void frmScmain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // ActivationChange also comes when the window loses activation, hence isActiveWindow(). Once
    // the program is ending, the captions are left alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_unloading)
        Form_Activate();
}

void frmScmain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a window manager nothing activates the window: the captions are written here too.
    if (!m_activated && !m_unloading) {
        // Set once, so later shows leave the work to changeEvent(). With a window manager the
        // first show may run Form_Activate() from both places.
        m_activated = true;
        Form_Activate();
    }
}

void frmScmain::SetStatus(const QString &text, int &percent)
{
    if (!text.isEmpty()) {
        // Written back to the caller: 130 becomes 100 in its variable and on the bar. A negative
        // value is raised only for the bar: -5 shows as 0 and stays -5 with the caller. With an
        // empty text the percent is not touched.
        if (percent > 100)
            percent = 100;
        pbStatus->setValue(qBound(0, percent, 100));
        lblStatus->setText(text);
        lblStatus->setVisible(true);
    } else {
        lblStatus->setVisible(false);
    }
    pbStatus->setVisible(!text.isEmpty());
    // Paints at once instead of waiting for the event loop, which a busy step may not reach for a
    // while.
    repaint();
}

// Counts from 1: selectTab(2) selects tab index 1, "View Tasks". Numbers outside the tabs are
// ignored. Setting the index that is already current emits no signal, so that case calls
// TabStrip1_Click() directly and still refreshes the page.
void frmScmain::selectTab(int index)
{
    if (index < 1 || index > TabStrip1->count())
        return;
    if (TabStrip1->currentIndex() == index - 1)
        TabStrip1_Click();
    else
        TabStrip1->setCurrentIndex(index - 1); // raises TabStrip1_Click
}

void frmScmain::TabStrip1_Click()
{
    // A running report keeps the destination, printer and font it started with: the page's
    // choices reach the printer when the next report starts.
    if (!m_reportRunning) {
        // The report buttons sit on other pages than the printer settings, so the tab change that
        // leaves the printer page is what passes its choices on.
        const PrinterChoice choice = m_printer->choice();
        ReportJob::defaultJob().SetPreview(choice.preview);
        ReportPrinter &printer = ReportPrinter::current();
        printer.choosePrinter(choice.printerName);
        printer.setFontFace(choice.fontFace);
    }
    ShowTab();
}

void frmScmain::ShowTab()
{
    // From 1, as in selectTab(): 2 is the task board and 4 the quick status, the two pages asked
    // to show their contents anew at each visit.
    const int k = TabStrip1->currentIndex() + 1;
    m_pages->setCurrentIndex(k - 1);
    m_pages->currentWidget()->raise();
    if (k == 2)
        m_tasks->ShowTasks();
    else if (k == 4)
        m_status->optStatusType_Click(1);
    // Needs the stack's current page, so it comes after the switch.
    showTaskNumbers();
}

void frmScmain::showTaskNumbers()
{
    const bool shown = m_pages->currentWidget() == m_tasks && !lblID->text().isEmpty();
    for (QWidget *part : std::initializer_list<QWidget *>{lblAssetCaption, lblAsset, lblIDCaption, lblID})
        part->setVisible(shown);
}

int frmScmain::TaskView() const
{
    return int(m_tasks->view());
}

int frmScmain::CrystalReportIndex() const
{
    return m_crystal->chosenReport();
}

int frmScmain::StatusType() const
{
    return m_status->StatusType();
}

void frmScmain::setReportRunning(bool running)
{
    m_reportRunning = running;
    cmdClose->setText(Translate(running ? QStringLiteral("Cancel Report") : QStringLiteral("Close")));
    if (running)
        return;
    // A request the report did not take before it ended is dropped here; otherwise it would stop
    // the next report.
    CancelRequested = false;
    // A close that waited for the report goes on now.
    if (m_closeAfterReport) {
        // Cleared before the close is queued, so one waiting close leads to one close. The zero
        // timer runs it from the event loop, after the report's own calls have returned, as
        // closing may delete the window or end the program.
        m_closeAfterReport = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

// Reading clears the request, so one press of the button stops one report. cancelRequested() looks
// without clearing.
bool frmScmain::takeCancelRequest()
{
    const bool requested = CancelRequested;
    CancelRequested = false;
    return requested;
}

void frmScmain::stopShutdownCheck()
{
    Timer1->stop();
}

// While a report runs the button only leaves a request, which the report picks up with
// takeCancelRequest(). Otherwise caretrack ends, and dkmain's copy is hidden with its state kept,
// unlike a close by the title bar, which deletes it.
void frmScmain::cmdClose_Click()
{
    if (m_reportRunning) {
        CancelRequested = true;
        return;
    }
    if (m_host == Host::Caretrack) {
        endProgram();
        return;
    }
    if (isVisible())
        hide();
}

void frmScmain::endProgram()
{
    // A close event that arrives while the program is ending comes here again through
    // closeEvent(); the flag makes that second call do nothing.
    if (m_unloading)
        return;
    m_unloading = true;
    Timer1->stop();
    if (isVisible())
        hide();
    EndProgram();
}

void frmScmain::closeEvent(QCloseEvent *event)
{
    if (m_reportRunning) {
        // The report is cancelled first; the window closes when it has ended. Unloaded as the
        // program ends, it goes at once: an end at once never returns into the report.
        CancelRequested = true;
        if (!Unloading()) {
            m_closeAfterReport = true;
            event->ignore();
            return;
        }
    }
    // A spontaneous close comes from the window system, such as the title bar, and is ignored
    // while the shutdown check is at work. The program's own close() is not spontaneous and
    // passes.
    if (m_shutdownTimer->checking() && event->spontaneous()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_host == Host::Caretrack)
        endProgram();
    else
        deleteLater(); // dkmain: the title bar unloads this window only; the menu makes it anew
}

void frmScmain::cmdOptions_Click()
{
    frmPrintOptions options;
    options.exec();
}

void frmScmain::reportButton(Report report, int dailyKind)
{
    if (m_reportRunning) {
        Prompt::instance().message(Translate(QStringLiteral("Already Printing, wait or cancel exisitng report")), Prompt::Ok);
        return;
    }
    // Read at the press, so the destination chosen last on the printer page counts.
    ReportJob::defaultJob().SetOutputMode(m_printer->destination());
    const ScReportProcedures &installed = procedures();
    // A copy, so the running report is not affected if setReportProcedures() replaces the set
    // meanwhile.
    std::function<void(frmScmain &)> procedure;
    switch (report) {
    case Report::Daily: {
        const ReportWindow::Option day = m_daily->day().option;
        // The day is folded into the kind: today adds 2, another date adds 4, and the remaining
        // choice adds nothing. A dailyKind of 1 gives 3 for today and 5 for another date.
        ReportKind = dailyKind + (day == ReportWindow::Today ? 2 : 0) + (day == ReportWindow::OtherDay ? 4 : 0);
        procedure = installed.PrintDailyReport;
        break;
    }
    case Report::Occupant:
        procedure = installed.PrintOccupantReport;
        break;
    case Report::Directory:
        procedure = installed.PrintDirectoryReport;
        break;
    case Report::Exception:
        procedure = installed.RunExceptionReport;
        break;
    case Report::Usage:
        procedure = installed.RunUsageReport;
        break;
    }
    // Calling an empty std::function throws, so this test must come before the call.
    if (!procedure) {
        Prompt::instance().message(QStringLiteral("This report is not available in this program."), Prompt::Ok,
                                   Prompt::Information);
        return;
    }
    // m_reportRunning is not set here: it changes only through setReportRunning(), and the check
    // at the top relies on that having been called for the running report.
    procedure(*this);
}

void frmScmain::runCrystalReport()
{
    // 0 means that no report is chosen. This is asked first, so the user hears of the missing
    // choice before hearing that the report is unavailable.
    if (m_crystal->chosenReport() == 0) {
        Prompt::instance().message(QStringLiteral("No Report Selected"), Prompt::Ok);
        return;
    }
    if (!procedures().RunCrystalReport) {
        Prompt::instance().message(QStringLiteral("This report is not available in this program."), Prompt::Ok,
                                   Prompt::Information);
        return;
    }
    procedures().RunCrystalReport(*this);
}

} // namespace ServiceCenter
