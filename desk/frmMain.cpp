/*
 * Runs the main window from start to shutdown. load opens the database, then loads the language
 * and the lists, and starts the timer only when all of that has succeeded. Each tick first checks
 * whether the program must shut down and then deletes expired wait-list entries. Failures in a
 * tick go to HandleError, and an answer of 4 repeats the failed step. Closing the window stops the
 * timer before everything is unloaded and the quit is requested.
 */
#include "frmMain.h"

#include "AppControl.h"
#include "Database.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "Help.h"
#include "Language.h"
#include "ProgramArt.h"
#include "Progress.h"
#include "Prompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "frmAbout.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace Desk {

namespace {
const QString kModule = QStringLiteral("Main Form");
// Shared by all frmMain objects and empty until setLoadAllListsHook is called; loadAllLists then
// counts as successful.
frmMain::ListLoader g_listLoader;
}

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Deskora Extended"));
    setWindowIcon(ProgramArt::applicationIcon());
    resize(640, 480);
    buildMenus();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // In milliseconds, so a tick comes every 30 seconds once load has started the timer.
    Timer1->setInterval(30000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
}

frmMain::~frmMain() = default;

void frmMain::setLoadAllListsHook(ListLoader loader)
{
    g_listLoader = std::move(loader);
}

void frmMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction *reopen = file->addAction(QStringLiteral("&Reopen"));
    reopen->setObjectName(QStringLiteral("mnuFileReopen"));
    connect(reopen, &QAction::triggered, this, &frmMain::reopenDatabase);
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *contents = help->addAction(QStringLiteral("&Contents"));
    contents->setObjectName(QStringLiteral("mnuHelpContents"));
    connect(contents, &QAction::triggered, this, [] { ShowHelp(HelpCommand::Contents); });
    QAction *search = help->addAction(QStringLiteral("&Search For Help On..."));
    search->setObjectName(QStringLiteral("mnuHelpSearch"));
    connect(search, &QAction::triggered, this, [] { ShowHelp(HelpCommand::PartialKey); });
    QAction *using_ = help->addAction(QStringLiteral("&How to Use Help"));
    using_->setObjectName(QStringLiteral("mnuHelpUsing"));
    connect(using_, &QAction::triggered, this, [] { ShowHelp(HelpCommand::HelpOnHelp); });
    help->addSeparator();
    QAction *about = help->addAction(QStringLiteral("&About Deskora..."));
    about->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(about, &QAction::triggered, this, &frmMain::showAbout);
}

// Only a failure of the lists fills the error; after a failed database or language step it is left
// untouched. Every way out has to switch the busy state off again, which the lambda does for the
// first two.
bool frmMain::load(AppError *error)
{
    Prompt &prompt = Prompt::instance();
    prompt.setBusy(true);
    const auto ending = [&prompt] {
        prompt.setBusy(false);
        return false;
    };

    CenterForm(this);
    SetHelpFile(JoinPath(HelpDirectory(), QStringLiteral("dkmain.html")));

    ShowProgress(QStringLiteral("Opening Database"), 10);
    if (!OpenMainDatabase())
        return ending();

    ShowProgress(QStringLiteral("Loading Languages"), 15);
    if (!LoadLanguage())
        return ending();
    ShowProgress(QString());

    if (QScreen *screen = this->screen())
        move(screen->geometry().topLeft());

    AppError listError;
    if (!loadAllLists(20, 60, &listError)) {
        if (error)
            *error = listError;
        prompt.setBusy(false);
        return false;
    }

    ShowProgress(Translate(QStringLiteral("Loading Selection Form")), 60);
    ShowProgress(Translate(QStringLiteral("Loading Reservation Form")), 80);
    // The reservation dialog is loaded here once it exists.

    prompt.setBusy(false);
    ShowProgress(QString());
    // Started last, because a tick works on the main database and may show error boxes.
    Timer1->start();
    return true;
}

bool frmMain::loadAllLists(int fromPercent, int toPercent, AppError *error)
{
    return g_listLoader ? g_listLoader(fromPercent, toPercent, error) : true;
}

void frmMain::Timer1_Timer()
{
    // Ending or a requested quit leaves the tick altogether, and Continue goes on to the clean-up.
    // Any other result is shown as an error: an answer of 4 checks again, another answer goes on.
    for (;;) {
        AppError error;
        const ShutdownCheck check = CheckShutdown(&error);
        if (check == ShutdownCheck::Ending || AppControl::quitRequested())
            return;
        if (check == ShutdownCheck::Continue)
            break;
        if (HandleError(error, kModule, QStringLiteral("Timer"), QString()) != 4)
            break;
    }
    // A quit may have been requested while the error box was open, so it is tested again before
    // the database is touched.
    if (AppControl::quitRequested())
        return;
    deleteExpiredWaitList();
}

bool frmMain::deleteExpiredWaitList()
{
    Database *db = dbMain();
    if (!db)
        return false;
    // Entries whose period ended at or before the start of today.
    const QDateTime startOfToday(CurrentDate(), QTime(0, 0), Qt::UTC);
    for (;;) {
        // With today as 10 June, an entry that ended at 10 June 00:00 is deleted and one ending at
        // 11:00 that day stays.
        if (db->exec(QStringLiteral("DELETE FROM ExWaitList WHERE \"End\" <= :Today"),
                     {{QStringLiteral("Today"), Database::toSql(startOfToday)}}))
            return true;
        // Even an answer of 4 does not repeat the delete once a quit has been requested, so the
        // loop cannot hold up the shutdown.
        if (HandleError(FromDbError(db->lastError()), kModule, QStringLiteral("Timer"),
                        QStringLiteral("Deleting Expired Wait List Entries"))
                != 4
            || AppControl::quitRequested())
            return false;
    }
}

void frmMain::reopenDatabase()
{
    Prompt::instance().setBusy(true);
    CloseAllDatabases();
    OpenMainDatabase();
    Prompt::instance().setBusy(false);
}

void frmMain::showAbout()
{
    // Created on first use with this window as its parent, which then owns it; later calls bring
    // the same window to the front.
    if (!m_about)
        m_about = new frmAbout(this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    // A further close event, such as one arriving while UnloadAll runs, is accepted but does not
    // start the unloading a second time.
    if (m_unloading)
        return;
    m_unloading = true;
    Timer1->stop();
    // The person windows are released here once they exist.
    UnloadAll();
    AppControl::requestQuit();
}

} // namespace Desk
