#include "frmMain.h"

#include "AppControl.h"
#include "CapsLockState.h"
#include "Clock.h"
#include "Database.h"
#include "DeskWindows.h"
#include "EntityWindows.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Formats.h"
#include "GuiMiscUi.h"
#include "Help.h"
#include "Language.h"
#include "Translate.h"
#include "LocationPrefix.h"
#include "MainImages.h"
#include "MainListCommands.h"
#include "MainTabs.h"
#include "NoteWindows.h"
#include "ProfileReportWindows.h"
#include "ProgramArt.h"
#include "Progress.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "Settings.h"
#include "Shutdown.h"
#include "ShutdownTimer.h"
#include "WaitListInTray.h"
#include "WaitListTray.h"
#include "WidestText.h"
#include "WindowWaitsForAnswer.h"
#include "frmAbout.h"
#include "frmExProperties.h"
#include "frmExtend.h"
#include "frmLog.h"
#include "frmQuickReport.h"
#include "frmReport.h"
#include "frmReservation.h"
#include "frmScmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace Desk {

namespace {
const QString kModule = QStringLiteral("Main Form");
frmMain::ListLoader g_listLoader;

// One icon object per image number: a long list shares them instead of drawing each.
const QIcon &cachedIcon(int index)
{
    static QHash<int, QIcon> icons;
    auto it = icons.find(index);
    if (it == icons.end())
        it = icons.insert(index, MainImages::icon(index));
    return it.value();
}

// Tabs as tight as their letter or icon allows, so the 32 tabs fit across a window of half
// the screen; everything else is drawn by the desktop's style.
class TabStripStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

// Sees every key press of the program once: an unhandled press travels on from its
// widget to the widget's parents, and those later deliveries are passed over.
class KeyWatch : public QObject
{
public:
    KeyWatch(QObject *parent, std::function<void(const QKeyEvent &)> onPress)
        : QObject(parent), m_onPress(std::move(onPress))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const bool travelling = event == m_lastEvent && m_lastWidget && widget->isAncestorOf(m_lastWidget);
        m_lastEvent = event;
        m_lastWidget = widget;
        if (!travelling)
            m_onPress(*static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    std::function<void(const QKeyEvent &)> m_onPress;
    const QEvent *m_lastEvent = nullptr;
    QPointer<QWidget> m_lastWidget;
};

namespace {

QAction *addMenuAction(QMenu *menu, const char *name, const QString &caption, bool enabled = true)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(enabled);
    return action;
}

QLabel *addPanel(QStatusBar *bar, const char *name, bool permanent, int minimumWidth = 0)
{
    auto *label = new QLabel(bar);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(minimumWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(4, 0, 4, 0);
    if (permanent)
        bar->addPermanentWidget(label);
    else
        bar->addWidget(label);
    return label;
}
} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent), m_windows(std::make_unique<DeskWindows>(this))
{
    EntityWindows::setInstance(m_windows.get());
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Deskora Extended"));
    setWindowIcon(ProgramArt::applicationIcon());
    resize(760, 540);

    buildControls();
    buildMenus();
    buildToolbar();
    buildStatusBar();
    bindTabKeys();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(30000);
    // The shutdown check at every tick, then the wait list's.
    m_shutdownTimer = new ShutdownTimer(Timer1, kModule, [this](bool answering) { checkWaitList(answering); });

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::updateClockPanels);
    updateClockPanels();

    // Every key typed in any window of the program tells the caps-lock state.
    m_keyWatch = new KeyWatch(this, [this](const QKeyEvent &key) {
        m_panelCaps->setEnabled(CapsLockState::afterKey(m_panelCaps->isEnabled(), key.key(), key.text(), key.modifiers()));
    });
    qApp->installEventFilter(m_keyWatch);
}

frmMain::~frmMain()
{
    if (qApp)
        qApp->removeEventFilter(m_keyWatch);
    if (&EntityWindows::instance() == m_windows.get())
        EntityWindows::setInstance(nullptr);
}

void frmMain::setLoadAllListsHook(ListLoader loader)
{
    g_listLoader = std::move(loader);
}

void frmMain::buildControls()
{
    // Adding the tabs selects the first one; that is no user's tab change.
    m_filling = true;
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(0);

    TabStrip1 = new QTabBar(central);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setUsesScrollButtons(true);
    TabStrip1->setDrawBase(true);
    TabStrip1->setElideMode(Qt::ElideNone);
    TabStrip1->setIconSize(QSize(16, 16));
    auto *tabStyle = new TabStripStyle;
    tabStyle->setParent(TabStrip1);
    TabStrip1->setStyle(tabStyle);
    for (const MainTabs::Tab &tab : MainTabs::tabs()) {
        const int i = TabStrip1->addTab(tab.caption);
        if (tab.image)
            TabStrip1->setTabIcon(i, cachedIcon(tab.image));
        TabStrip1->setTabToolTip(i, tab.toolTip);
        TabStrip1->setTabData(i, tab.key);
    }
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] {
        if (!m_filling)
            TabStrip1_Click();
    });

    ListView1 = new QListWidget(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::ListMode);
    ListView1->setFlow(QListView::TopToBottom);
    ListView1->setWrapping(true);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setLayoutMode(QListView::Batched);
    ListView1->setBatchSize(500);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->installEventFilter(this);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, [this] { mnuEditOpen_Click(); });
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!mnuEdit)
            return;
        mnuEdit->setDefaultAction(mnuEditOpen);
        mnuEdit->popup(ListView1->viewport()->mapToGlobal(pos));
    });

    layout->addWidget(TabStrip1);
    layout->addWidget(ListView1, 1);
    setCentralWidget(central);
    m_filling = false;
}

void frmMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(addMenuAction(file, "mnuFileReopen", QStringLiteral("&Close and Reopen Database")),
            &QAction::triggered, this, &frmMain::reopenDatabase);
    connect(addMenuAction(file, "mnuFileReRead", QStringLiteral("Re-Read Database")), &QAction::triggered, this,
            &frmMain::rereadDatabase);
    file->addSeparator()->setObjectName(QStringLiteral("mnufilesep"));
    connect(addMenuAction(file, "mnuFileExit", QStringLiteral("&Exit")), &QAction::triggered, this,
            &QWidget::close);

    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    QAction *add = addMenuAction(mnuEdit, "mnuEditAdd", QStringLiteral("&Add"));
    add->setIcon(cachedIcon(MainImages::Add));
    connect(add, &QAction::triggered, this, &frmMain::mnuEditAdd_Click);
    QAction *rename = addMenuAction(mnuEdit, "mnuEditRename", QStringLiteral("&Rename"));
    rename->setIcon(cachedIcon(MainImages::Rename));
    connect(rename, &QAction::triggered, this, &frmMain::mnuEditRename_Click);
    QAction *remove = addMenuAction(mnuEdit, "mnuEditDelete", QStringLiteral("&Delete"));
    remove->setIcon(cachedIcon(MainImages::Delete));
    connect(remove, &QAction::triggered, this, &frmMain::mnuEditDelete_Click);
    mnuEditOpen = addMenuAction(mnuEdit, "mnuEditOpen", QStringLiteral("&Open"));
    mnuEditOpen->setIcon(cachedIcon(MainImages::Open));
    connect(mnuEditOpen, &QAction::triggered, this, &frmMain::mnuEditOpen_Click);

    QMenu *report = menuBar()->addMenu(QStringLiteral("&Report"));
    report->setObjectName(QStringLiteral("mnuReport"));
    connect(addMenuAction(report, "mnuReportAsset", QStringLiteral("&Asset Profile Report")), &QAction::triggered, this,
            [this] { ProfileReportWindows::showAssetProfileReport(this); });
    connect(addMenuAction(report, "AdminProfileReport", QStringLiteral("&Person Profile Report")), &QAction::triggered,
            this, [this] { ProfileReportWindows::showPersonProfileReport(this); });
    connect(addMenuAction(report, "mnuReportConf", QStringLiteral("&Conference Reports")), &QAction::triggered, this,
            &frmMain::showConferenceReports);
    report->addSeparator()->setObjectName(QStringLiteral("mnuReportSep"));
    connect(addMenuAction(report, "mnuReportQuick", QStringLiteral("&Quick Reports")), &QAction::triggered, this,
            &frmMain::showQuickReports);
    connect(addMenuAction(report, "mnuAdminReport", QStringLiteral("&Service Administration")), &QAction::triggered, this,
            &frmMain::showServiceCenter);

    QMenu *admin = menuBar()->addMenu(QStringLiteral("&Admin"));
    admin->setObjectName(QStringLiteral("mnuAdmin"));
    connect(addMenuAction(admin, "mnuAdminNote", QStringLiteral("&Note Category")), &QAction::triggered, this,
            [] { Notes::NoteWindows::showNoteCategories(false); });
    connect(addMenuAction(admin, "mnuAdminStdNotes", QStringLiteral("&Standard Notes")), &QAction::triggered, this,
            [] { Notes::NoteWindows::showStandardNotes(); });
    connect(addMenuAction(admin, "mnuAdminExtend", QStringLiteral("E&xtend Perm. Res.")), &QAction::triggered, this,
            &frmMain::showExtend);
    connect(addMenuAction(admin, "mnuAdminLog", QStringLiteral("&Log Viewer")), &QAction::triggered, this,
            &frmMain::showLog);
    admin->addSeparator()->setObjectName(QStringLiteral("mnuAdminsep"));
    connect(addMenuAction(admin, "mnuAdminProperties", QStringLiteral("&Properties")), &QAction::triggered, this,
            &frmMain::showProperties);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    const struct
    {
        const char *name;
        const char *caption;
        int command;
    } choices[] = {
        {"mnuHelpChoice1", "&Contents", HelpCommand::Contents},
        {"mnuHelpChoice2", "&Search", HelpCommand::PartialKey},
        {"mnuHelpChoice3", "&Help on Help", HelpCommand::HelpOnHelp},
    };
    for (const auto &choice : choices) {
        const int command = choice.command;
        QAction *action = addMenuAction(help, choice.name, QString::fromLatin1(choice.caption));
        // F1 anywhere in the window opens the contents, as the menu item does.
        if (command == HelpCommand::Contents)
            action->setShortcut(QKeySequence(Qt::Key_F1));
        // ShowHelp itself says when no browser opened the page.
        connect(action, &QAction::triggered, this, [command] { ShowHelp(command); });
    }
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpSep"));
    connect(addMenuAction(help, "mnuHelpAbout", QStringLiteral("&About")), &QAction::triggered, this,
            &frmMain::showAbout);
}

void frmMain::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Records"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct
    {
        const char *key;
        int image;
        const char *caption;
        const char *tip;
    } buttons[] = {
        {"Add", MainImages::Add, "Add", "Add New Record"},
        {"Delete", MainImages::Delete, "Delete", "Delete Record"},
        {"Rename", MainImages::Rename, "Rename", "Rename Record"},
        {"Open", MainImages::Open, "Open", "Open Record"},
    };
    for (const auto &button : buttons) {
        QAction *action = Toolbar1->addAction(cachedIcon(button.image), QString::fromLatin1(button.caption));
        action->setObjectName(QLatin1String(button.key));
        const QString tag = QString::fromLatin1(button.key);
        action->setData(tag);
        action->setToolTip(QString::fromLatin1(button.tip));
        connect(action, &QAction::triggered, this, [this, tag] { Toolbar1_ButtonClick(tag); });
    }
}

void frmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_panelInTray = addPanel(bar, "StatusBar1Panel1", false, 24);
    m_panelInTray->setToolTip(QStringLiteral("Wait List"));
    m_panelInTray->setCursor(Qt::PointingHandCursor);
    m_panelCount = addPanel(bar, "StatusBar1Panel2", false, 32);
    m_panelCount->setToolTip(QStringLiteral("Wait List entries"));
    m_panelCount->setCursor(Qt::PointingHandCursor);
    m_panelReady = addPanel(bar, "StatusBar1Panel3", false);
    m_panelReady->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panelReady->setText(QStringLiteral("Ready"));
    // The caps-lock panel always reads "CAPS", greyed while the lock is off.
    m_panelCaps = addPanel(bar, "StatusBar1Panel4", true, 48);
    m_panelCaps->setText(QStringLiteral("CAPS"));
    m_panelCaps->setEnabled(false);
    m_panelTime = addPanel(bar, "StatusBar1Panel5", true, 80);
    m_panelDate = addPanel(bar, "StatusBar1Panel6", true, 90);
    m_panelInTray->installEventFilter(this);
    m_panelCount->installEventFilter(this);
    m_panelReady->installEventFilter(this);
    m_inTrayImage = WaitListInTray::imageIndex(0);
    m_panelInTray->setPixmap(MainImages::picture(m_inTrayImage, 16));
    m_panelCount->setText(QStringLiteral("0"));
}

void frmMain::bindTabKeys()
{
    // Window-wide shortcuts: the keys work whichever control has the focus.
    for (int index = 1; index <= MainTabs::Count; ++index) {
        auto *shortcut = new QShortcut(MainTabs::shortcutFor(index), this);
        shortcut->setObjectName(QStringLiteral("TabKey%1").arg(index));
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, index] { selectTab(index); });
    }
}

void frmMain::updateClockPanels()
{
    const QDateTime now = Clock::instance().now();
    m_panelTime->setText(MediumTime(now.time()));
    m_panelDate->setText(ShortDate(now.date()));
}

Outcome frmMain::load()
{
    Prompt &prompt = Prompt::instance();
    prompt.setBusy(true);
    const auto ending = [&prompt](const QString &step) {
        prompt.setBusy(false);
        return Outcome::refused(step);
    };

    CenterForm(this);
    UseHelpPage(QStringLiteral("dkmain.html"));

    ShowProgress(QStringLiteral("Opening Database"), 10);
    if (!OpenMainDatabase())
        return ending(QStringLiteral("The database was not opened"));

    ShowProgress(QStringLiteral("Loading Languages"), 15);
    if (!LoadLanguage())
        return ending(QStringLiteral("The languages were not loaded"));
    ShowProgress(QString());

    // The frame, title bar included, at the top left of the screen's free area.
    if (QScreen *screen = this->screen())
        PlaceWindow(this, screen->availableGeometry().topLeft());

    if (const Outcome lists = loadAllLists(20, 60); !lists) {
        prompt.setBusy(false);
        return Outcome::failed(lists.reason(), lists.number(), lists.statement());
    }

    ShowProgress(Translate(QStringLiteral("Loading Selection Form")), 60);
    ShowProgress(Translate(QStringLiteral("Loading Reservation Form")), 80);
    if (!m_reservation) {
        m_reservation = new frmReservation(ReferenceLists::instance(), this);
        m_reservation->setWindowFlag(Qt::Window);
    }

    prompt.setBusy(false);
    ShowProgress(QString());
    Timer1->start();
    m_clockTimer->start();
    return Outcome::done();
}

frmReservation *frmMain::reservationForm() const
{
    return m_reservation.data();
}

Outcome frmMain::loadAllLists(int fromPercent, int toPercent)
{
    if (g_listLoader)
        return g_listLoader(fromPercent, toPercent);
    return ReferenceLists::instance().LoadAllLists(fromPercent, toPercent);
}

int frmMain::selectedTab() const
{
    return TabStrip1->currentIndex() + 1;
}

void frmMain::selectTab(int index)
{
    if (index < 1 || index > MainTabs::Count)
        return;
    if (TabStrip1->currentIndex() == index - 1)
        TabStrip1_Click();
    else
        TabStrip1->setCurrentIndex(index - 1); // raises TabStrip1_Click
}

QString frmMain::selectedText() const
{
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    if (!selected.isEmpty())
        return selected.first()->text();
    return QString();
}

void frmMain::FillMainList(int kind)
{
    Prompt::instance().setBusy(true);
    const QList<MainListItem> items = MainListCommands::instance().fill(kind);
    std::vector<QListWidgetItem *> rows;
    rows.reserve(size_t(items.size()));
    for (const MainListItem &item : items) {
        auto *row = new QListWidgetItem(cachedIcon(item.icon), item.text);
        row->setData(Qt::UserRole, item.key);
        rows.push_back(row);
    }
    // In the order of a sorted list view (its items' own comparison, which follows the
    // system's collation), added with sorting off: a fill mostly comes in that order already
    // (the persons by name from the database), so it is only checked; where it does not,
    // it is sorted here, items of one text staying in the order they came.
    const auto before = [](const QListWidgetItem *a, const QListWidgetItem *b) { return *a < *b; };
    if (!std::is_sorted(rows.cbegin(), rows.cend(), before))
        std::stable_sort(rows.begin(), rows.end(), before);
    ListView1->setUpdatesEnabled(false);
    ListView1->setSortingEnabled(false);
    ListView1->clear();
    for (QListWidgetItem *row : rows)
        ListView1->addItem(row);
    // Every column of the list is as wide as its longest text, as a list view's are; one
    // cell size for all items also spares measuring each item again when laying out.
    const QFontMetrics metrics(ListView1->font());
    const int widest = WidestTextAdvance(ListView1->font(), items.size(), [&items](qsizetype i) {
        return QStringView(items[i].text);
    });
    const QSize icon = ListView1->iconSize();
    ListView1->setGridSize(QSize(icon.width() + widest + 24, qMax(icon.height(), metrics.height()) + 6));
    ListView1->setUpdatesEnabled(true);
    Prompt::instance().setBusy(false);
}

void frmMain::TabStrip1_Click()
{
    refillSelectedTab();
    if (!isVisible())
        return;
    ListView1->setFocus();
    if (ListView1->count() > 0)
        ListView1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void frmMain::Form_Activate()
{
    // Nothing here may interrupt the user: failures are left for the timer to report.
    CheckIntray();
    refillSelectedTab();
}

void frmMain::withSelectedItem(const std::function<void(int, const QString &)> &command)
{
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    // The item's key, not its text: two persons may show the same "Last, First". The
    // commands refill the list themselves, through the registered windows.
    command(selectedTab(), selected.first()->data(Qt::UserRole).toString());
}

void frmMain::mnuEditAdd_Click()
{
    MainListCommands::instance().add(selectedTab());
}

void frmMain::mnuEditRename_Click()
{
    withSelectedItem([](int kind, const QString &key) { MainListCommands::instance().rename(kind, key); });
}

void frmMain::mnuEditDelete_Click()
{
    withSelectedItem([](int kind, const QString &key) { MainListCommands::instance().remove(kind, key); });
}

void frmMain::mnuEditOpen_Click()
{
    withSelectedItem([](int kind, const QString &key) { MainListCommands::instance().open(kind, key); });
}

void frmMain::Toolbar1_ButtonClick(const QString &tag)
{
    if (tag == QLatin1String("Delete"))
        mnuEditDelete_Click();
    else if (tag == QLatin1String("Add"))
        mnuEditAdd_Click();
    else if (tag == QLatin1String("Open"))
        mnuEditOpen_Click();
    else if (tag == QLatin1String("Rename"))
        mnuEditRename_Click();
}

void frmMain::StatusBar1_PanelClick(int panel)
{
    if (panel >= 1 && panel < 3)
        emit waitListRequested();
}

void frmMain::Timer1_Timer()
{
    m_shutdownTimer->tick();
}

void frmMain::checkWaitList(bool answering)
{
    // A window that waits for an answer (an error box, the log's name, the reservation dialog,
    // a menu) is answered first: the wait-list check waits for the first tick after it closes.
    if (m_checkingWaitList || answering || WindowWaitsForAnswer())
        return;
    m_checkingWaitList = true;
    const auto done = qScopeGuard([this] { m_checkingWaitList = false; });
    for (;;) {
        const Outcome checked = CheckIntray();
        if (checked || AppControl::quitRequested())
            return;
        // The box names the file to mend, as the boxes of a reservation's write do.
        AppError error = FromDatabaseFailure(checked);
        if (const Database *db = dbMain())
            error.description += DatabaseFileLine(checked, db->path(), Translate);
        if (HandleError(error, kModule, QStringLiteral("Timer"), QStringLiteral("Check Wait List"))
            != Prompt::AnswerRetry)
            return;
    }
}

Outcome frmMain::CheckIntray()
{
    Database *db = dbMain();
    if (!db)
        return Outcome::done(); // closed for a reopen: nothing to tidy
    // The purge writes and the count only reads: a database that takes no write (a read-only
    // file) still shows how many requests wait, and the purge's failure is told.
    const Outcome purged = WaitListTray::purge(*db, CurrentDate());
    const Result<int> counted = WaitListTray::count(*db);
    if (counted) {
        const int count = *counted;
        m_inTrayCount = count;
        m_inTrayImage = WaitListInTray::imageIndex(count);
        m_panelCount->setText(QString::number(count));
        m_panelInTray->setPixmap(MainImages::picture(m_inTrayImage, 16));
    }
    if (!purged)
        return purged;
    return counted.outcome();
}

void frmMain::reopenDatabase()
{
    // The detail windows store what was typed into them before the database goes; one that
    // cannot keeps the database open, so that the user can correct it. The other windows on
    // the database close themselves as it closes (MainDatabaseWatch).
    if (!m_windows->closeSelectForms())
        return;
    Prompt::instance().setBusy(true);
    CloseAllDatabases();
    OpenMainDatabase();
    Prompt::instance().setBusy(false);
}

void frmMain::rereadDatabase()
{
    if (const Outcome loaded = loadAllLists(0, 100); !loaded)
        ReportError(FromDatabaseFailure(loaded), kModule, QStringLiteral("Re-Read Database"), QStringLiteral("Loading Lists"));
    ShowProgress(QString());
    refillSelectedTab();
}

void frmMain::showAbout()
{
    if (!m_about)
        m_about = new frmAbout(this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void frmMain::showProperties()
{
    if (!m_properties)
        m_properties = new frmExProperties(this);
    m_properties->open();
}

void frmMain::showConferenceReports()
{
    // Made for each use and shown modally: it lists the report files as they are now.
    frmReport form(this);
    form.exec();
}

void frmMain::showExtend()
{
    // One shared window, modeless; it keeps the date and the check box as they were left.
    if (!m_extend)
        m_extend = new frmExtend(this);
    m_extend->show();
    m_extend->raise();
    m_extend->activateWindow();
}

void frmMain::showServiceCenter()
{
    // Made at first use and kept while it is only hidden, with its page, choices and task
    // list; its own close button hides it, the title bar's unloads it.
    if (!m_serviceCenter) {
        m_serviceCenter = new ServiceCenter::frmScmain(ServiceCenter::frmScmain::Host::Dkmain,
                                                       LocationPrefix::commandLine(QCoreApplication::arguments()), this);
        m_serviceCenter->load();
    }
    m_serviceCenter->stopShutdownCheck();
    m_serviceCenter->show();
    m_serviceCenter->raise();
    m_serviceCenter->activateWindow();
}

void frmMain::showQuickReports()
{
    if (!m_quickReport)
        m_quickReport = new frmQuickReport(this);
    m_quickReport->show();
    m_quickReport->raise();
    m_quickReport->activateWindow();
}

void frmMain::showLog()
{
    if (!m_log)
        m_log = new frmLog(this);
    m_log->LogReservationID = 0;
    m_log->open();
}

bool frmMain::capsLock() const
{
    return m_panelCaps->isEnabled();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            mnuEditOpen_Click();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_panelInTray)
            StatusBar1_PanelClick(1);
        else if (watched == m_panelCount)
            StatusBar1_PanelClick(2);
        else if (watched == m_panelReady)
            StatusBar1_PanelClick(3);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_unloading)
        Form_Activate();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (QScreen *screen = this->screen())
        setMinimumSize(MainTabs::snappedSize(QSize(0, 0), screen->availableGeometry().size()));
    if (m_unloading)
        return;
    // Whatever way the window came up (a load that failed and was ignored included), the
    // shutdown check, the wait-list tidy-up and the clock run while it is there.
    if (!Timer1->isActive())
        Timer1->start();
    if (!m_clockTimer->isActive())
        m_clockTimer->start();
    // Without a window manager nothing activates the window: the list is filled here too,
    // not only on activation.
    if (!m_shown) {
        m_shown = true;
        Form_Activate();
    }
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isMinimized() || !isVisible())
        return;
    if (QScreen *screen = this->screen()) {
        const QSize snapped = MainTabs::snappedSize(size(), screen->availableGeometry().size());
        if (snapped != size())
            resize(snapped);
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // While the shutdown check shows its reason, the frame's close button is passed over:
    // the check ends the program itself (its own unload closes the window).
    if (m_shutdownTimer->checking() && event->spontaneous()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_unloading)
        return;
    m_unloading = true;
    Timer1->stop();
    m_clockTimer->stop();
    EntityWindows::instance().clearSelectForms();
    EndProgram();
}

} // namespace Desk
