/*
 * Runs the locator's main window: a tab fills the list, a touched entry becomes the current one of
 * m_view, and its place is marked on the picture of its level while the toolbar offers what
 * applies to it. The window is built by the constructor but is ready only after load(), which
 * reads the settings, adds the level pictures and starts Timer2. m_shown and m_blink hold the
 * place on show, and ResetMain goes back to the start view. Geometry is reckoned in twips and
 * turned into pixels when a widget is placed.
 */
#include "frmMain.h"

#include "AppControl.h"
#include "BareWindow.h"
#include "Clock.h"
#include "DataFolder.h"
#include "ErrorBox.h"
#include "FloorGeometry.h"
#include "FloorPlanPrint.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "GuiMiscUi.h"
#include "Help.h"
#include "Language.h"
#include "Translate.h"
#include "LocatorSettings.h"
#include "Progress.h"
#include "ScreenKeeper.h"
#include "Prompt.h"
#include "QtPrompt.h"
#include "SelfService.h"
#include "Settings.h"
#include "Shutdown.h"
#include "TimedMessage.h"
#include "TranslateForm.h"
#include "UserDatabase.h"
#include "Twips.h"
#include "WindowSystem.h"
#include "WindowWaitsForAnswer.h"
#include "LevelPictures.h"
#include "LocatorImages.h"
#include "LocatorProperties.h"
#include "frmInfo.h"
#include "frmProperties.h"
#include "frmSelfRes.h"
#include "frmSelfVacate.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace Locator {

namespace {

// The three tables share one index: object name, caption and tip of the same button. The order
// matters beyond that, since the command number is the index plus one (Office 1, Help 9), the
// first five buttons are checkable, and ResetMain disables the first eight.
const char *const kButtons[] = {"Office", "Assistant", "Storage", "Phones", "Information", "Print", "Reserve", "Vacate", "Help"};
const char *const kCaptions[] = {"Office", "Assistant", "Storage", "Phones", "Info", "Print", "Reserve", "Vacate", "Help"};
const char *const kTips[] = {"Show Office Location", "Show Administrative Assistant", "Show Storage Location",
                             "Show Phone Information", "Show Miscellaneous Information", "", "Reserve an Office Starting Now",
                             "Vacate the Room", "Help Information"};

// A small round marker: red for the place shown, blue for "You are Here".
QPixmap markerPicture(const QColor &color)
{
    const int side = Twips::toPixels(FloorGeometry::MarkerSide);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(color);
    // Drawn one pixel in from each edge, so that the outline is not cut off by the pixmap.
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    return pixmap;
}

// The start picture shown while no level is: the program's name on a plain ground.
QPixmap startPicture()
{
    QPixmap pixmap(370, 329);
    pixmap.fill(QColor(0xe8, 0xe8, 0xe0));
    QPainter p(&pixmap);
    QFont font = p.font();
    font.setPointSize(16);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Deskora Locator"));
    return pixmap;
}

// Rounds to the nearest pixel, under the default rounding mode an exact half to the even one:
// twips worth 2.5 pixels give 2, those worth 3.5 give 4.
int toPixels(double twips)
{
    return int(std::nearbyint(twips / Twips::PerPixel));
}

} // namespace

// Kiosk mode is settled here for the window's whole life. The window flags are set before the
// first show, because setWindowFlags hides a window that is already on the screen.
frmMain::frmMain(bool kiosk, QWidget *parent) : QMainWindow(parent), m_kiosk(kiosk), m_commands(m_model, m_log)
{
    setObjectName(QStringLiteral("frmMain"));
    // Nothing on a kiosk's screen may end or hide it: no frame and no title bar with their
    // buttons, and the window manager is told it may not close the window (nor minimise it,
    // which the locator does itself when asked).
    if (m_kiosk)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // And nothing the window manager does takes it off the screen: it fills the screen on
    // every desktop.
    if (m_kiosk)
        m_keeper = new ScreenKeeper(this, ScreenKeeper::Hold::Screen);
    // Its boxes are its own too, and bare as it is; every window it opens stays on the screen
    // as it does.
    QtPrompt::setKiosk(m_kiosk);
    ScreenKeeper::keepEveryWindow(m_kiosk);
    buildControls();
}

frmMain::~frmMain() = default;

bool frmMain::isKiosk(const QStringList &arguments)
{
    // The program's own name is left out, then a capital K anywhere in the remaining arguments
    // asks for kiosk mode; a small k does not.
    return arguments.mid(1).join(QLatin1Char(' ')).contains(QLatin1Char('K'));
}

bool frmMain::opensMenu(bool kiosk, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::RightButton)
        return false;
    // The menu holds Exit Program and the settings of the locations, so at a kiosk the right
    // button works only together with Shift, Ctrl or Alt. Elsewhere the right button alone is
    // enough.
    return !kiosk || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

// Creates the controls that do not depend on the settings, from the tabs down to the timers. The
// object names given here are more than labels: button() finds the toolbar's actions by them. The
// pictures of levels 1 and up are added by load(), once the number of levels is known.
void frmMain::buildControls()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TabStrip1 = new QTabBar(central);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    // Gives 0, which is no picture's number, for a list without an icon; its tab then carries the
    // caption alone.
    const auto tabIcon = [](int list) {
        switch (list) {
        case LocatorList::Conferences:
            return LocatorImages::Conference;
        case LocatorList::Locations:
            return LocatorImages::Location;
        case LocatorList::Equipment:
            return LocatorImages::Equipment;
        default:
            return 0;
        }
    };
    for (const LocatorWindowModel::Tab &tab : LocatorWindowModel::tabs()) {
        const int icon = tabIcon(tab.list);
        const int index = icon ? TabStrip1->addTab(LocatorImages::icon(icon), tab.caption) : TabStrip1->addTab(tab.caption);
        // The list's number travels with the tab, so that the order of the tabs need not match the
        // numbering of the lists.
        TabStrip1->setTabData(index, tab.list);
        TabStrip1->setTabToolTip(index, tab.tip);
    }
    // The model follows the tab on show however it was chosen (a click, the keyboard, selectTab).
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_view.setList(TabStrip1->tabData(index).toInt());
    });
    // A click on the tab already on show changes no index and so sends no currentChanged. Filling
    // the list from the click itself lets that tab open its list again. A click beside the tabs
    // gives -1.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            selectTab(TabStrip1->tabData(index).toInt());
    });
    layout->addWidget(TabStrip1);

    m_map = new QWidget(central);
    m_map->setObjectName(QStringLiteral("picMap"));
    m_map->setMinimumSize(200, 150);
    // The map learns its size from the window's layout, which may come after the window's
    // own resize (or, without a window manager, be the only size it ever gets).
    m_map->installEventFilter(this);
    layout->addWidget(m_map, 1);
    // Picture 0 is there from the start, and load() appends to imgMain and m_pictures in step, so
    // one index serves both lists and the start view has a picture before any level is loaded.
    imgMain.append(new QLabel(m_map));
    m_pictures.append(startPicture());
    imgMain.first()->setObjectName(QStringLiteral("imgMain0"));
    imgMain.first()->setScaledContents(true);
    imgMain.first()->setPixmap(m_pictures.first());
    imgMain.first()->installEventFilter(this);
    // Without tracking, moves would arrive only while a mouse button is held, and eventFilter
    // takes the hint away on a plain move.
    imgMain.first()->setMouseTracking(true);

    cmdThere = new QLabel(m_map);
    cmdThere->setObjectName(QStringLiteral("cmdThere"));
    cmdThere->setPixmap(markerPicture(Qt::red));
    cmdHere = new QLabel(m_map);
    cmdHere->setObjectName(QStringLiteral("cmdHere"));
    cmdHere->setPixmap(markerPicture(QColor(0x20, 0x60, 0xe0)));
    // Goes through the addresses of the members, so that each new label is stored in the member
    // itself and not in a copy of the pointer.
    for (QLabel **caption : {&lblThere, &lblHere, &lblCommandPop}) {
        *caption = new QLabel(m_map);
        (*caption)->setAutoFillBackground(true);
        (*caption)->setFrameStyle(QFrame::Box | QFrame::Plain);
        (*caption)->hide();
    }
    lblThere->setObjectName(QStringLiteral("lblThere"));
    lblHere->setObjectName(QStringLiteral("lblHere"));
    lblHere->setText(QStringLiteral("You are Here"));
    lblCommandPop->setObjectName(QStringLiteral("lblCommandPop"));
    ListView1 = new QListWidget(m_map);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::ListMode);
    // The row hands over its text, and m_view looks the entry up by that.
    connect(ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { pick(item->text()); });

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *group = new QActionGroup(this);
    for (int i = 0; i < 9; ++i) {
        QAction *action = Toolbar1->addAction(QString::fromLatin1(kCaptions[i]));
        action->setObjectName(QString::fromLatin1(kButtons[i]));
        action->setToolTip(QString::fromLatin1(kTips[i]));
        // The first five stand in one exclusive group, so at most one of them is checked at a
        // time: choosing Storage releases Office. The other four are plain commands without a
        // lasting state.
        if (i < 5) {
            action->setCheckable(true);
            group->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, i] { toolbarCommand(i + 1); });
    }
    // The caption panel sits at its own place on the toolbar row, not in the row of buttons.
    picLabel = new QLabel(Toolbar1);
    picLabel->setObjectName(QStringLiteral("picLabel"));
    picLabel->resize(Twips::toPixels(FloorGeometry::LabelWidth), Twips::toPixels(FloorGeometry::LabelHeight));
    // The panel lies outside the toolbar's layout and adds nothing to the row's height, so the row
    // is told to be at least as high as the panel's top offset and height together.
    Toolbar1->setMinimumHeight(Twips::toPixels(FloorGeometry::LabelTop + FloorGeometry::LabelHeight));
    addToolBar(Qt::BottomToolBarArea, Toolbar1);
    setCentralWidget(central);

    mnuRoot = new QMenu(QStringLiteral("Root"), this);
    mnuRoot->setObjectName(QStringLiteral("mnuRoot"));
    const char *items[] = {"Window", "Minimize", "Maximize", "Set System Location Here", "Set Default Location Here",
                           "Properties", nullptr, "Exit Program"};
    // The position in the list is the number handed to popupCommand. The null entry becomes the
    // separator and still uses up its number, so Exit Program is 7; a new item put in between
    // would shift those after it.
    for (int i = 0; i < 8; ++i) {
        QAction *action = items[i] ? mnuRoot->addAction(QString::fromLatin1(items[i])) : mnuRoot->addSeparator();
        action->setObjectName(QStringLiteral("mnuPopup%1").arg(i));
        if (items[i])
            connect(action, &QAction::triggered, this, [this, i] { popupCommand(i); });
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::timer1Tick);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, &frmMain::timer2Tick);
    // Timer1 runs from here on, while Timer2 is started only at the end of load().
    Timer1->start();
    TranslateForm(this);
    // 9600 by 7200 twips is already 4:3, the shape that resizeEvent holds a normal window to.
    resize(Twips::toPixels(9600), Twips::toPixels(7200));
}

// The task is what loadStep names in its error box. With `shown` false only that name changes, and
// the progress line keeps the text of the step before.
void frmMain::setTask(const QString &task, bool shown)
{
    m_task = task;
    if (shown)
        ShowProgress(task);
}

// Runs one step of the start, again for each Retry, so a step must bear being repeated. True means
// that the start goes on, also after a failure that was answered with something other than Retry;
// false means that the program is to end.
bool frmMain::loadStep(const std::function<Outcome()> &step)
{
    for (;;) {
        const Outcome outcome = step();
        // A step can succeed and still have asked for the end of the program, so the request is
        // checked here too.
        if (outcome.isDone())
            return !AppControl::quitRequested();
        const Prompt::Answer answer = HandleError(FromOutcome(outcome), QStringLiteral("Main Locator Form"),
                                                  QStringLiteral("Loading Main Form"), m_task);
        // The error box may itself bring about the end of the program, so this is asked before its
        // answer is looked at.
        if (AppControl::quitRequested())
            return false;
        if (answer != Prompt::AnswerRetry)
            return true;
    }
}

// Meant for one call per window, since it appends the level pictures to lists that already hold
// picture 0. The order counts: language before messages, number of levels before pictures, and the
// reset last. When it is refused, Timer2 stays stopped and the caller has to dispose of the
// window, as StartLocator does.
Outcome frmMain::load()
{
    // The locator's page lies with the other programs' pages in the help directory.
    UseHelpPage(QStringLiteral("wherabout.html"));
    m_log.write(QStringLiteral("Application Started AppDate:")
                + GeneralDate(QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toUTC()));
    Timer2->stop();
    // The boxes opened below run event loops of their own, in which timers go on firing; while
    // this is set, timer2Tick neither expands the window nor moves the blink on.
    m_loading = true;
    const auto stopped = [this] {
        m_loading = false;
        return Outcome::refused(QStringLiteral("The start-up was stopped"));
    };
    setTask(QStringLiteral("Setting Caption"), true);
    if (!m_kiosk)
        setWindowTitle(QStringLiteral("Deskora Extended Locator"));
    setTask(QStringLiteral("Initializing Language"), true);
    // Has to come before TranslateForm and before the messages further down, which all go through
    // Translate.
    if (!LoadLanguage())
        return stopped();
    setTask(QStringLiteral("Translating Main Form"), true);
    TranslateForm(this);
    setTask(QStringLiteral("Loading Pictures"), true);
    setTask(QStringLiteral("Getting Number of Levels"), false);

    nLevels = LocatorSettings::number(LocatorKeys::NumLevels);
    // Asks until there is at least one level; text that does not read as a number asks again, and
    // a request to quit leaves the loop. Fractions round half to even, so 2.5 gives 2 levels and
    // 3.5 gives 4, while 0.5 gives 0 and the question returns.
    while (nLevels < 1) {
        bool ok = false;
        const QString answer = Prompt::instance().input(Translate(QStringLiteral("Enter the number of Levels")), QString(),
                                                        QString(), &ok);
        double value = 0;
        if (AppControl::quitRequested())
            return stopped();
        if (ReadsAsNumber(answer, &value))
            nLevels = int(RoundHalfEven(value));
    }
    // Stored also when it was only just read. If writing fails and the error is passed over, the
    // number still serves for this run.
    if (!loadStep([this] { return LocatorSettings::write(LocatorKeys::NumLevels, nLevels); }))
        return stopped();
    nLocLevel = LocatorSettings::number(LocatorKeys::LocLevel);
    // Zero stands for a level that was never set. As with the two points below, this warns but
    // does not stop the start.
    if (nLocLevel == 0)
        Prompt::instance().message(Translate(QStringLiteral("Warning: Location Level Not Defined")), Prompt::Ok, Prompt::Exclamation);
    nLocX = LocatorSettings::number(LocatorKeys::LocX);
    nLocY = LocatorSettings::number(LocatorKeys::LocY);
    // A point counts as undefined only when both coordinates are 0; a single 0 is a place on the
    // edge.
    if (nLocX == 0 && nLocY == 0)
        Prompt::instance().message(Translate(QStringLiteral("Warning: Location Position Not Defined")), Prompt::Ok, Prompt::Exclamation);
    nDefX = LocatorSettings::number(LocatorKeys::DefX);
    nDefY = LocatorSettings::number(LocatorKeys::DefY);
    if (nDefX == 0 && nDefY == 0)
        Prompt::instance().message(Translate(QStringLiteral("Warning: Default Position Not Defined")), Prompt::Ok, Prompt::Exclamation);
    const bool print = LocatorSettings::flag(LocatorKeys::EnabledPrint);
    const bool help = LocatorSettings::flag(LocatorKeys::EnabledHelp);
    button(QStringLiteral("Print"))->setVisible(print);
    button(QStringLiteral("Help"))->setVisible(help);
    // The number of options switched on, 0 to 3, from which labelLeft finds the panel's place:
    // Print and Help without Reserve give 2.
    m_labelOptions = int(print) + int(help) + int(LocatorSettings::flag(LocatorKeys::EnabledReserve));

    setTask(QStringLiteral("Checking Shutdown"), false);
    if (!loadStep([] { return CheckShutdown(ShutdownMoment::Start).outcome(); }))
        return stopped();
    setTask(QStringLiteral("Getting Number of Levels"), false);
    // The lists are fetched only after the shutdown check has let the start go on.
    SetLists();
    // Starts at 1 because picture 0 was made with the other controls. Each level gets an empty
    // pixmap at once, so that the two lists stay equally long even when a level ends up without a
    // picture.
    for (int i = 1; i <= nLevels; ++i) {
        auto *picture = new QLabel(m_map);
        picture->setObjectName(QStringLiteral("imgMain%1").arg(i));
        picture->setScaledContents(true);
        picture->hide();
        picture->installEventFilter(this);
        picture->setMouseTracking(true);
        imgMain.append(picture);
        m_pictures.append(QPixmap());
    }
    const QList<QPixmap> pictures = LevelPictures::load(nLevels, this, m_kiosk);
    // The pictures come for levels 0 to nLevels, which is just what imgMain holds by now: with
    // nLevels at 3, both have four entries and the indexes agree.
    for (int level = 0; level < pictures.size(); ++level) {
        // Level 0 keeps its start picture when none of its own loads.
        if (pictures[level].isNull())
            continue;
        m_pictures[level] = pictures[level];
        imgMain[level]->setPixmap(m_pictures[level]);
    }
    // The new labels have no useful size until this has spread them over the map.
    layoutMap();
    ResetMain();
    ShowProgress(QString());
    Prompt::instance().setBusy(false);
    m_loading = false;
    m_task.clear();
    Timer2->start();
    return Outcome::done();
}

void frmMain::SetLists()
{
    m_model.SetLists();
}

FloorGeometry::Area frmMain::mapArea() const
{
    // Measured at each call, so that positions follow the map's present size.
    return {.left = 0, .top = 0, .width = double(Twips::fromPixels(m_map->width())), .height = double(Twips::fromPixels(m_map->height()))};
}

// The pictures and the list all cover the whole map, one above the other. What is seen is decided
// by show, hide and raise, not by place.
void frmMain::layoutMap()
{
    for (QLabel *picture : std::as_const(imgMain))
        picture->setGeometry(0, 0, m_map->width(), m_map->height());
    ListView1->setGeometry(0, 0, m_map->width(), m_map->height());
    const int side = Twips::toPixels(FloorGeometry::MarkerSide);
    cmdHere->resize(side, side);
    cmdThere->resize(side, side);
}

void frmMain::mapResized()
{
    layoutMap();
    // A place on show keeps its markers on the pictures' new size.
    if (m_blink.isEnabled()) {
        // showPosition starts the blink afresh and shows the marker. The copy puts the old phase
        // back, so that dragging the window's edge does not hold the marker lit.
        const Blinker blink = m_blink;
        showPosition(m_shown);
        m_blink = blink;
        cmdThere->setVisible(m_blink.isVisible());
    }
}

void frmMain::applyTabSizes()
{
    // Read at each resize, so a changed BigButton setting takes effect with the next one.
    const FloorGeometry::TabSizes sizes = FloorGeometry::tabSizes(LocatorSettings::flag(LocatorKeys::BigButton));
    nTabHeight = sizes.stripHeight;
    QFont font = TabStrip1->font();
    font.setPointSize(sizes.fontPoints);
    TabStrip1->setFont(font);
    ListView1->setFont(font);
    // Every tab has the fixed size; a caption wider than it widens its tab instead of
    // being cut.
    TabStrip1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; height: %2px; padding: 0px 2px; }")
                                 .arg(Twips::toPixels(sizes.tabWidth))
                                 .arg(Twips::toPixels(sizes.tabHeight)));
    TabStrip1->setFixedHeight(Twips::toPixels(nTabHeight));
    // The pictures grow with the touch-screen sizes, so that they can still be told apart.
    const int iconSide = sizes.fontPoints > 8 ? 32 : 16;
    TabStrip1->setIconSize(QSize(iconSide, iconSide));
    ListView1->setIconSize(QSize(iconSide, iconSide));
}

void frmMain::placeLabel()
{
    // The panel keeps its place on the row unless the buttons shown reach past it.
    if (QLayout *row = Toolbar1->layout())
        row->activate();
    // The layout was activated first, so the buttons are measured where they stand now. If
    // labelLeft gives 300 pixels and the last visible button ends at 340, the panel moves to 344.
    int left = Twips::toPixels(FloorGeometry::labelLeft(m_labelOptions));
    for (QAction *action : Toolbar1->actions()) {
        if (QWidget *shown = Toolbar1->widgetForAction(action); shown && action->isVisible())
            left = qMax(left, shown->geometry().right() + 4);
    }
    picLabel->move(left, Twips::toPixels(FloorGeometry::LabelTop));
    picLabel->raise();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyTabSizes();
    // A minimised window keeps its view; the rest would only reset it.
    if (isMinimized())
        return;
    // Maximised and full-screen windows get their size from the screen, so the shape is imposed on
    // a normal window only.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // A normal window is at least 7350 twips wide and keeps the 4:3 shape.
        const QSizeF twips = FloorGeometry::normalWindowSize(Twips::fromPixels(width()));
        const QSize wanted(int(std::nearbyint(twips.width() / Twips::PerPixel)),
                           int(std::nearbyint(twips.height() / Twips::PerPixel)));
        // The wanted height follows from the width alone, so the event that this resize causes
        // finds nothing more to correct. A window 10000 twips wide, for example, is made 7500
        // high.
        if (wanted != size()) {
            resize(wanted);
            return; // the new size comes back here
        }
    }
    layoutMap();
    hideList();
    // A resize of the window puts the start view back; a place on show lasts only through a resize
    // of the map alone, which mapResized handles.
    ResetMain();
    placeLabel();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_kiosk)
        WindowSystem::clearCaption(this);
}

// At a kiosk the keeper holds the window on the screen, so a wanted change of state, minimising
// included, has to go through it. It is created in kiosk mode only.
void frmMain::showAs(Qt::WindowState state)
{
    if (m_keeper)
        m_keeper->showAs(state);
    else
        WindowSystem::showInState(this, state);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // A kiosk ends only through the locator's own exit (the pop-up menu's, the error box's
    // Abort, the shutdown check), never at a request of the window system: a close box,
    // Alt+F4 or a window manager's menu.
    if (m_kiosk && event->spontaneous()) {
        // Qt marks events from the window system as spontaneous; a close() called by the program
        // itself is not and passes on.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A kiosk's caption stays empty, whatever sets the title.
    if (event->type() == QEvent::WindowTitleChange && m_kiosk)
        WindowSystem::clearCaption(this);
    // Coming to the front settles a request to expand: NotifyExpand, which timer2Tick reads, goes
    // back to "0", and so does the entry in the file named by NotifyFile where one is set.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        LocatorSettings::write(LocatorKeys::NotifyExpand, QStringLiteral("0"));
        const QString file = LocatorSettings::text(LocatorKeys::NotifyFile);
        if (!file.isEmpty()) {
            INIEntry entry;
            entry.ProfileFile = file;
            entry.ProfileSection = LocatorSettings::text(LocatorKeys::NotifySection);
            entry.ProfileKey = LocatorSettings::text(LocatorKeys::NotifySetting);
            entry.ProfileValue = QStringLiteral("0");
            entry.WritePrivate();
        }
    }
}

// Watches the map for its resizes and the pictures for the mouse. Presses and double clicks on a
// picture end here; other events go on to the base class.
bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_map) {
        if (event->type() == QEvent::Resize)
            mapResized();
        return QMainWindow::eventFilter(watched, event);
    }
    // Anything that is not a label casts to null, which is not in the list, so it gives -1 like an
    // unknown label.
    const int level = imgMain.indexOf(qobject_cast<QLabel *>(watched));
    if (level < 0)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The point is taken before the menu opens, because the menu's two location items store
        // the point of this very press.
        pressOnPicture(mouse->position().toPoint(), mouse->button(), mouse->modifiers());
        if (opensMenu(m_kiosk, mouse->button(), mouse->modifiers()))
            mnuRoot->popup(mouse->globalPosition().toPoint());
        return true;
    }
    // A double click ends the visit at once, with the same reset, minimising and idle signal that
    // timer1Tick otherwise gives after a time without use.
    if (event->type() == QEvent::MouseButtonDblClick) {
        ResetMain();
        if (LocatorSettings::flag(LocatorKeys::NotifyMinimize))
            showAs(Qt::WindowMinimized);
        LocatorSettings::write(LocatorKeys::NotifyIdle, QStringLiteral("1"));
        return true;
    }
    if (event->type() == QEvent::MouseMove)
        hint(0, 0, QString());
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::pressOnPicture(QPoint pixels, Qt::MouseButton, Qt::KeyboardModifiers)
{
    // The pictures lie at the map's origin, so a point on a picture is the same point on the map.
    // A child that is no picture, such as a marker, gives -1, raised here to 0.
    const int level = qMax(0, imgMain.indexOf(qobject_cast<QLabel *>(m_map->childAt(pixels))));
    m_pickX = FloorGeometry::pick(Twips::fromPixels(pixels.x()), Twips::fromPixels(m_map->width()));
    m_pickY = FloorGeometry::pick(Twips::fromPixels(pixels.y()), Twips::fromPixels(m_map->height()));
    m_pickLevel = level;
    // showPosition can leave picture 0 visible beneath another one, so a visible level above 0
    // takes precedence. With pictures 0 and 2 both visible the level is 2; with picture 0 alone
    // the value from above stays.
    for (int i = 1; i < imgMain.size(); ++i) {
        if (imgMain[i]->isVisible())
            m_pickLevel = i;
    }
}

void frmMain::popupCommand(int index)
{
    switch (index) {
    case PopupItem::Restore:
        showAs(Qt::WindowNoState);
        break;
    case PopupItem::Minimize:
        showAs(Qt::WindowMinimized);
        break;
    case PopupItem::Maximize:
        showAs(Qt::WindowMaximized);
        break;
    case PopupItem::SetSystemLocation:
        if (!storePoint(QStringLiteral("Set System Location"), {{LocatorKeys::LocLevel, m_pickLevel},
                                                                {LocatorKeys::LocX, m_pickX},
                                                                {LocatorKeys::LocY, m_pickY}}))
            break;
        // Read back from the settings, so that the window works with what they now hold. After a
        // write that was given up, the break above keeps the old values.
        nLocLevel = LocatorSettings::number(LocatorKeys::LocLevel);
        nLocX = LocatorSettings::number(LocatorKeys::LocX);
        nLocY = LocatorSettings::number(LocatorKeys::LocY);
        break;
    case PopupItem::SetDefaultLocation:
        // The default location is a point without a level, so m_pickLevel is not stored with it.
        if (!storePoint(QStringLiteral("Set Default Location"), {{LocatorKeys::DefX, m_pickX}, {LocatorKeys::DefY, m_pickY}}))
            break;
        nDefX = LocatorSettings::number(LocatorKeys::DefX);
        nDefY = LocatorSettings::number(LocatorKeys::DefY);
        break;
    case PopupItem::Properties:
        showProperties();
        break;
    case PopupItem::ExitProgram:
        EndProgram();
        break;
    default:
        break;
    }
}

bool frmMain::storePoint(const QString &task, std::initializer_list<std::pair<SettingKey, int>> values)
{
    // The point's keys in one write; one that fails stops the step, unless the error box is
    // answered with Retry.
    LocatorSettings::Writes point;
    for (const auto &[key, value] : values)
        point.set(key, value);
    // The collected writes are kept through the loop, so Retry sends the same values again.
    for (;;) {
        const Outcome stored = point.write();
        if (stored.isDone())
            return true;
        if (HandleError(FromOutcome(stored), QStringLiteral("Main Locator Form"), QStringLiteral("mnuPopup"), task)
            != Prompt::AnswerRetry)
            return false;
    }
}

void frmMain::showProperties()
{
    frmProperties dialog(this);
    // Centred on the screen, wholly on it also on a kiosk's small screen.
    if (m_kiosk) {
        BareWindow::dress(&dialog);
        dialog.adjustSize();
        CenterForm(&dialog);
    }
    dialog.setProperties(LocatorProperties::load());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Taken from the dialog once, so that Retry saves the same choice without opening it again.
    // Any other answer gives up saving.
    const LocatorProperties chosen = dialog.properties();
    for (;;) {
        const Outcome saved = chosen.save();
        if (saved.isDone())
            return;
        if (HandleError(FromOutcome(saved), QStringLiteral("Locator Properties"), QStringLiteral("OK"),
                        QStringLiteral("Saving Settings"))
            != Prompt::AnswerRetry)
            return;
    }
}

// Goes back to the start view from any state: no list, hint, keypad, room buttons or markers, and
// picture 0 in front. It is called at the end of loading, at a window resize, at a double click
// and by the idle timer.
void frmMain::ResetMain()
{
    hint(0, 0, QString());
    hideList();
    if (m_selfRes && m_selfRes->isVisible()) {
        // The keypad is kept for the next use, so its code is cleared before it is hidden and does
        // not meet the next person.
        m_selfRes->clearCode();
        m_selfRes->hide();
    }
    hideRoomButtons();
    showLevel(0);
    // Stops at eight, which leaves Help, the ninth, open to use before anyone is picked.
    for (int i = 0; i < 8; ++i)
        button(QString::fromLatin1(kButtons[i]))->setEnabled(false);
    button(QStringLiteral("Reserve"))->setVisible(false);
    button(QStringLiteral("Vacate"))->setVisible(false);
    hideMarkers();
    picLabel->clear();
    // Comes after the buttons were hidden and the text cleared, since the panel's place depends on
    // the buttons that are visible.
    placeLabel();
}

// Shows one picture and hides the others; a level outside the list hides them all. The raised
// picture covers markers and captions, so this has to run before placeMarker, which raises them
// again.
void frmMain::showLevel(int level)
{
    for (int i = 0; i < imgMain.size(); ++i)
        imgMain[i]->setVisible(i == level);
    if (level >= 0 && level < imgMain.size())
        imgMain[level]->raise();
}

void frmMain::hideMarkers()
{
    // Stopped along with the hiding, since timer2Tick would otherwise bring the red marker back at
    // its next tick.
    m_blink.stop();
    cmdHere->hide();
    cmdThere->hide();
    lblHere->hide();
    lblThere->hide();
}

// Puts a marker on the point (x, y) of a level and its caption beside it, at the map's present
// size. The caption must already hold its text, because its width and height decide where it goes.
void frmMain::placeMarker(QLabel *marker, QLabel *caption, int x, int y)
{
    const QPoint at = FloorGeometry::markerTopLeft(x, y, mapArea());
    marker->move(toPixels(at.x()), toPixels(at.y()));
    marker->show();
    marker->raise();
    // Sized before it is measured; with the size of an earlier text, captionLeft and captionTop
    // would work from wrong lengths.
    caption->adjustSize();
    const int width = Twips::fromPixels(caption->width());
    const int left = FloorGeometry::captionLeft(at.x(), width, Twips::fromPixels(m_map->width()));
    const int top = FloorGeometry::captionTop(at.y(), Twips::fromPixels(caption->height()), Twips::fromPixels(m_map->height()));
    caption->move(toPixels(left), toPixels(top));
    caption->show();
    caption->raise();
}

// Brings a level to the front and marks the place on it. A level without a picture leaves
// everything as it was. A position that is not placed shows its level's picture above picture 0,
// without markers.
void frmMain::showPosition(const Position &position)
{
    if (position.Level < 0 || position.Level >= imgMain.size())
        return;
    showLevel(position.Level);
    if (!position.isPlaced()) {
        imgMain[0]->show();
        if (position.Level != 0)
            imgMain[position.Level]->raise();
        hideMarkers();
        return;
    }
    // Kept so that mapResized can set the markers again. It is read only while the blink is on, so
    // it need not be cleared when the markers go.
    m_shown = position;
    placeMarker(cmdThere, lblThere, position.X, position.Y);
    m_blink.start();
    const auto here = FloorGeometry::herePoint(position.Level, {.level = nLocLevel, .x = nLocX, .y = nLocY, .defX = nDefX, .defY = nDefY});
    if (!here) {
        cmdHere->hide();
        return;
    }
    placeMarker(cmdHere, lblHere, here->x(), here->y());
}

void frmMain::refreshCaption()
{
    picLabel->setText(m_view.caption());
    placeLabel();
}

void frmMain::showList()
{
    ListView1->show();
    ListView1->raise();
}

void frmMain::hideList()
{
    // Hidden, not moved off the map: a list out of sight must not take the keyboard.
    ListView1->hide();
}

// The callers use the result without asking, so the key has to be one of the names in kButtons.
QAction *frmMain::button(const QString &key) const
{
    return Toolbar1->findChild<QAction *>(key);
}

void frmMain::selectTab(int listNumber)
{
    for (int i = 0; i < TabStrip1->count(); ++i) {
        // Changing the index sends currentChanged at once, which gives m_view its new list before
        // the entries are asked for below. For the tab already on show nothing is sent, and the
        // view has that list already.
        if (TabStrip1->tabData(i).toInt() == listNumber)
            TabStrip1->setCurrentIndex(i);
    }
    button(QStringLiteral("Reserve"))->setEnabled(false);
    // Filled anew at each choice of a tab, which is how entries fetched by a later SetLists reach
    // the screen.
    ListView1->clear();
    for (const LocatorModel::Item &item : m_view.listed(listNumber))
        ListView1->addItem(new QListWidgetItem(LocatorImages::icon(item->ListImage), item->Name));
    hideMarkers();
    showList();
}

// Makes the touched entry the current one, sets each button by what applies to it and, where it
// has a place, shows that at once. The list is put away last, which uncovers the map.
void frmMain::pick(const QString &text)
{
    m_idle.userActed();
    // The free rooms were offered to the person picked before: a touch now would book one
    // for that person while another is shown.
    hideRoomButtons();
    // Switched off before the look-up, so that a name which is not found leaves nothing to
    // reserve.
    button(QStringLiteral("Reserve"))->setEnabled(false);
    if (!m_view.pick(text))
        return;
    // Reserving and vacating are offered to persons only; for other entries both buttons leave the
    // row.
    if (m_view.showsPersons()) {
        decideSelfService();
    } else {
        button(QStringLiteral("Reserve"))->setVisible(false);
        button(QStringLiteral("Vacate"))->setVisible(false);
    }
    const LocatorWindowModel::Applies applies = m_view.applies();
    button(QStringLiteral("Office"))->setEnabled(applies.office);
    if (!applies.office)
        showLevel(0);
    // Print is offered only where it prints: a person without an office, or an office the
    // plan does not show, has no map to print.
    button(QStringLiteral("Print"))->setEnabled(printedPlace().has_value());
    button(QStringLiteral("Assistant"))->setEnabled(applies.assistant);
    button(QStringLiteral("Storage"))->setEnabled(applies.storage);
    button(QStringLiteral("Phones"))->setEnabled(applies.phones);
    button(QStringLiteral("Information"))->setEnabled(applies.information);
    // An Asset of 0 means that the entry has no place. Otherwise the map appears as if Office had
    // been pressed. setChecked does not send triggered, so toolbarCommand is not run by this and
    // the place is shown once.
    if (m_view.current()->Asset != 0) {
        button(QStringLiteral("Office"))->setChecked(true);
        if (const LocatorModel::Item location = m_view.office()) {
            lblThere->setText(location->Name);
            lblHere->setText(Translate(QStringLiteral("You are Here")));
            showPosition(location->position());
        }
    }
    refreshCaption();
    hideList();
}

// Shows and enables Reserve and Vacate as the entry allows at this moment. It reads the current
// entry without asking, so it may be called only after a successful pick.
void frmMain::decideSelfService()
{
    const SelfService::Offer offer = SelfService::decide(Clock::instance().now(), *m_view.current());
    button(QStringLiteral("Reserve"))->setVisible(offer.reserve);
    button(QStringLiteral("Reserve"))->setEnabled(offer.reserve);
    button(QStringLiteral("Vacate"))->setVisible(offer.vacate);
    button(QStringLiteral("Vacate"))->setEnabled(offer.vacate);
}

// Takes the button's number, counted from 1, and carries out its command on the current entry. Any
// press counts as use and is told to m_idle first, also one that then does nothing because no
// entry is picked.
void frmMain::toolbarCommand(int index)
{
    using Command = LocatorWindowModel::Command;
    m_idle.userActed();
    const auto command = Command(index);
    // The help is the locator's, not an entry's: it opens also before anyone is picked.
    if (command == Command::Help) {
        ShowHelp(HelpCommand::Contents);
        return;
    }
    const LocatorModel::Item current = m_view.current();
    if (!current)
        return;
    const LocatorItem &item = *current;
    switch (command) {
    case Command::Office:
    case Command::Assistant:
    case Command::Storage:
        // run() names the place that belongs to the command; where there is none, markPlace leaves
        // the map as it is.
        markPlace(m_view.run(command));
        break;
    case Command::Phones:
        showInfo(QStringLiteral("Phone Information"), item.phones());
        m_view.run(command);
        // showInfo returns only when its box is closed. The press had checked the button, and it
        // is released now because its information is no longer on show.
        button(QStringLiteral("Phones"))->setChecked(false);
        break;
    case Command::Information:
        showInfo(QStringLiteral("Other Information"), item.otherData());
        m_view.run(command);
        button(QStringLiteral("Information"))->setChecked(false);
        break;
    case Command::Print:
        if (const std::optional<Position> place = printedPlace())
            printPosition(*place);
        break;
    case Command::Reserve:
        reserve();
        // This and Vacate return instead of breaking out, because they refresh the caption
        // themselves on the paths that need it.
        return;
    case Command::Vacate:
        vacate();
        return;
    default:
        break;
    }
    refreshCaption();
}

void frmMain::markPlace(const std::optional<LocatorWindowModel::Place> &place)
{
    if (!place)
        return;
    // The name goes in first, since showPosition places the caption by its size.
    lblThere->setText(place->name);
    showPosition(place->position);
}

// Leads a reservation from the first check through the keypad to its result. Each stage can end
// it: beginReserve may decline, the person may leave the dialog, and finishReserve may not book.
void frmMain::reserve()
{
    // One touch starts one reservation; the button comes back when a person is picked again and
    // decideSelfService offers it.
    button(QStringLiteral("Reserve"))->setEnabled(false);
    if (!m_commands.beginReserve())
        return;
    frmSelfRes *dialog = selfRes();
    // The dialog is the same object each time, so it has to be prepared before its answers are
    // read.
    dialog->prepare(Clock::instance().today());
    if (!dialog->confirmed())
        return;
    const KioskCommands::Reserved reserved = m_commands.finishReserve(
        m_view.current(), {.code = dialog->code(), .end = dialog->chosenEnd(), .fromProfile = dialog->fromProfile()},
        nLocLevel, mapArea());
    // Ended leaves the window untouched, and NotBooked only refreshes the caption. Booked marks
    // the room on the map, while Listed offers the free rooms as buttons and leaves the booking to
    // roomTouched.
    switch (reserved.step) {
    case KioskCommands::Reserved::Ended:
        return;
    case KioskCommands::Reserved::NotBooked:
        break;
    case KioskCommands::Reserved::Booked:
        lblThere->setText(m_model.AssetNameFromId(reserved.asset));
        if (const LocatorModel::Item location = assetEntry(reserved.asset))
            showPosition(location->position());
        break;
    case KioskCommands::Reserved::Listed:
        // Kept beyond this call, since the person touches a room only later and bookRoom needs the
        // list it was offered from.
        m_listing = reserved.listing;
        if (m_listing.status == KioskCommands::Listing::Found)
            showRoomButtons();
        break;
    }
    refreshCaption();
}

void frmMain::showRoomButtons()
{
    // A stored level beyond the pictures is brought back into range: with four pictures, 0 to 3, a
    // level of 5 shows picture 3. The picture is raised here, before the buttons are raised over
    // it.
    showLevel(qBound(0, nLocLevel, int(imgMain.size()) - 1));
    // Buttons are created as needed and then kept. With three at hand and five rooms two are
    // added; a later list of two rooms uses the first two. Each button's index is also its room's
    // index in the listing.
    while (cmdCheck.size() < m_listing.rooms.size()) {
        auto *check = new QPushButton(QStringLiteral("✓"), m_map);
        const int index = int(cmdCheck.size());
        check->setObjectName(QStringLiteral("cmdCheck%1").arg(index));
        check->setFixedSize(Twips::toPixels(FloorGeometry::MarkerSide), Twips::toPixels(FloorGeometry::MarkerSide));
        check->hide();
        check->setMouseTracking(true);
        connect(check, &QPushButton::clicked, this, [this, index] { roomTouched(index); });
        cmdCheck.append(check);
    }
    for (int i = 0; i < m_listing.rooms.size(); ++i) {
        const KioskCommands::Room &room = m_listing.rooms.at(i);
        cmdCheck[i]->move(toPixels(room.button.x()), toPixels(room.button.y()));
        cmdCheck[i]->setToolTip(room.name);
        // Holds the name that the person saw, which roomTouched hands to bookRoom together with
        // the index.
        cmdCheck[i]->setProperty("Tag", room.name);
        cmdCheck[i]->show();
        cmdCheck[i]->raise();
    }
}

void frmMain::roomTouched(int index)
{
    // Every touch hides every button first: whatever follows, the person starts again.
    hideRoomButtons();
    if (index < 0 || index >= cmdCheck.size())
        return;
    const QString name = cmdCheck[index]->property("Tag").toString();
    const int asset = m_commands.bookRoom(m_listing, index, name);
    // 0 means that nothing was booked, and the map stays as it is.
    if (!asset)
        return;
    lblThere->setText(name);
    if (const LocatorModel::Item location = assetEntry(asset))
        showPosition(location->position());
    button(QStringLiteral("Reserve"))->setEnabled(false);
}

void frmMain::hideRoomButtons()
{
    for (QPushButton *check : std::as_const(cmdCheck))
        check->hide();
}

QList<QPushButton *> frmMain::shownRoomButtons() const
{
    QList<QPushButton *> shown;
    for (QPushButton *check : cmdCheck) {
        // isHidden and not isVisible, because the latter is false for every button while the
        // window itself is not on the screen.
        if (!check->isHidden())
            shown.append(check);
    }
    return shown;
}

// Ends the person's use of a room after a code was entered. It relies on a current entry, which
// toolbarCommand has checked.
void frmMain::vacate()
{
    button(QStringLiteral("Vacate"))->setEnabled(false);
    if (!m_commands.beginVacate(*m_view.current()))
        return;
    frmSelfVacate *dialog = selfVacate();
    dialog->prepare(Clock::instance().now(), m_commands.vacateEnd());
    if (!dialog->confirmed()) {
        // What beginVacate started is closed here when the person leaves the dialog; a confirmed
        // dialog goes on to finishVacate instead.
        m_commands.endVacate();
        return;
    }
    if (!m_commands.finishVacate(*m_view.current(), dialog->code(), dialog->endDate()))
        return;
    lblThere->hide();
    cmdThere->hide();
    // Stopped with the marker hidden, or the next tick of Timer2 would show it again.
    m_blink.stop();
    showPosition(Position());
    refreshCaption();
}

// Created at the first use and then kept, with the window as its parent. ResetMain therefore asks
// whether it exists before clearing it.
frmSelfRes *frmMain::selfRes()
{
    if (!m_selfRes) {
        m_selfRes = new frmSelfRes(this);
        m_selfRes->setBare(m_kiosk);
    }
    return m_selfRes;
}

frmSelfVacate *frmMain::selfVacate()
{
    if (!m_selfVacate) {
        m_selfVacate = new frmSelfVacate(this);
        m_selfVacate->setBare(m_kiosk);
    }
    return m_selfVacate;
}

// The box lives on the stack and exec() waits until it is closed, so each call shows the entry's
// data as it is now.
void frmMain::showInfo(const QString &title, const KeyedList<NameData> &list)
{
    frmInfo box(title, list, this);
    box.setBare(m_kiosk);
    box.exec();
}

// Serves both to enable Print and to print, so that the two agree. There is no place without an
// office, for an office that is not placed, or for a level above the pictures: with pictures 0 to
// 3, level 4 gives none.
std::optional<Position> frmMain::printedPlace() const
{
    const LocatorModel::Item location = m_view.office();
    if (!location)
        return std::nullopt;
    const Position position = location->position();
    if (!position.isPlaced() || position.Level >= m_pictures.size())
        return std::nullopt;
    return position;
}

// Indexes m_pictures by the level unasked, so the position should come from printedPlace. The
// marks are passed in the position's own coordinates, not in pixels of the window.
void frmMain::printPosition(const Position &position)
{
    QList<FloorPlanPrint::Mark> marks{{cmdThere->pixmap(), QPoint(position.X, position.Y), lblThere->text()}};
    if (const auto here = FloorGeometry::herePoint(position.Level, {.level = nLocLevel, .x = nLocX, .y = nLocY, .defX = nDefX, .defY = nDefY}))
        marks.append({cmdHere->pixmap(), *here, lblHere->text()});
    // A map that went into a file, or nowhere, is no page the person sees come out: they are
    // told where it went, for the time a timed message stands, and it goes by itself.
    if (const QString told = FloorPlanPrint::print(m_pictures[position.Level], marks, m_pdfPath); !told.isEmpty())
        TimedMessage::show(told, 5);
}

void frmMain::hint(int left, int top, const QString &text)
{
    // Moves over a picture call this constantly with empty text, and those calls end here. The
    // same text given with another place does not move the hint either.
    if (text == m_lastTip)
        return;
    m_lastTip = text;
    if (text.isEmpty()) {
        lblCommandPop->hide();
        return;
    }
    lblCommandPop->setText(text);
    // The text's width in twips with 40 to spare, worked out first because hintPlace needs it to
    // place the box.
    const int boxWidth = Twips::fromPixels(lblCommandPop->fontMetrics().horizontalAdvance(text)) + 40;
    const QPoint at = FloorGeometry::hintPlace(left, top, boxWidth, QSize(Twips::fromPixels(width()), Twips::fromPixels(height())));
    lblCommandPop->setGeometry(toPixels(at.x()), toPixels(at.y()), Twips::toPixels(boxWidth), lblCommandPop->sizeHint().height());
    lblCommandPop->raise();
    lblCommandPop->show();
}

// The minute's work: judging the data folder, counting idle time and carrying out what m_idle asks
// for. While a timed message stands the whole tick is skipped, so that minute does not count as
// idle.
void frmMain::timer1Tick()
{
    if (TimedMessage::isShowing())
        return;
    // The data folder is judged at every tick, as at every command: one opened to others since
    // is told on the screen (and once on standard error) while it lasts, and nothing is read
    // from it or written into it until it is mended.
    const bool folderServes = m_model.judgeDataFolder().hasValue();
    const IdleCycle::Actions actions = m_idle.tick(Clock::instance().now().time().hour());
    // The return to the start view also puts away a keypad left open.
    if (actions.reset)
        ResetMain();
    // While a window waits for an answer (a box, the keypad) the reload waits, and runs at the
    // first tick after it closes, so that nothing changes under a person's answer. It tells its
    // failures on the progress line and shows no box; were one to come, it came by itself.
    m_reloadDue = m_reloadDue || actions.reload;
    if (m_reloadDue && folderServes && !WindowWaitsForAnswer()) {
        // Cleared before the lists are fetched, so one request leads to one reload and a failed
        // one waits for the next request.
        m_reloadDue = false;
        // Lives to the end of the block and so covers the whole of SetLists.
        const BoxComesByItself unasked;
        SetLists();
    }
    if (actions.minimize)
        showAs(Qt::WindowMinimized);
    if (actions.signalIdle)
        LocatorSettings::write(LocatorKeys::NotifyIdle, QStringLiteral("1"));
}

void frmMain::timer2Tick()
{
    // The user database's answers are renewed on the half second's tick, well inside the minute
    // they serve, so that a person's Reserve or Vacate finds them at hand and no slow directory
    // service holds the person up.
    UserDatabase::instance().renew();
    // The renewal above goes on during a message and while loading; only what changes the window
    // waits.
    if (TimedMessage::isShowing() || m_loading)
        return;
    // Any text other than "0" counts as a request to come back on the screen. It is answered by
    // writing "0", without which a window minimised again would return at the next tick.
    if (isMinimized() && LocatorSettings::text(LocatorKeys::NotifyExpand) != QLatin1String("0")) {
        showAs(Qt::WindowMaximized);
        LocatorSettings::write(LocatorKeys::NotifyExpand, QStringLiteral("0"));
        activateWindow();
        raise();
    }
    m_blink.tick();
    // Asked after the tick, so that a marker put away by hideMarkers is not shown again by a blink
    // that is off.
    if (m_blink.isEnabled())
        cmdThere->setVisible(m_blink.isVisible());
}

} // namespace Locator
