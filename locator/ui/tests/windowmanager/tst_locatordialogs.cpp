// wherabout's boxes over its maximised window on an X display with a window manager: what the
// screen shows where a box lies is the box as it paints itself, not an empty frame; and what
// the window manager does to the kiosk and its boxes (minimise, move, another desktop, its own
// end) is undone, as the X server shows it.
#include "AppControl.h"
#include "Database.h"
#include "ExInits.h"
#include "Help.h"
#include "LocatorSettings.h"
#include "ProgramStart.h"
#include "QtPrompt.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "WindowCheck.h"
#include "WindowSystem.h"
#include "KioskDialog.h"
#include "ScreenKeeper.h"
#include "frmInfo.h"
#include "frmMain.h"
#include "frmProperties.h"
#include "LocatorStart.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QThread>
#include <QToolButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

#ifdef DESKORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

using Locator::frmMain;

namespace {

// Where the X server shows the area of top-level `window` itself (its frame left out);
// Qt's idea of it without the X client library. Qt's idea may go by a place of the window
// it has not yet heard is stale, for a window without a frame.
QRect shownArea(QWidget *window);

// What is wrong with what the screen shows in the place of `window`: the window not where
// the X server has it yet, or how many of its pixels differ from what the window paints.
// Empty when the screen shows the window's own picture.
QString shownFault(QWidget *window)
{
    const QRect place = shownArea(window);
    if (place.size() != window->size())
        return QStringLiteral("the X server has the window at %1x%2, Qt at %3x%4")
            .arg(place.width())
            .arg(place.height())
            .arg(window->width())
            .arg(window->height());
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown =
        window->screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != painted.size())
        return QStringLiteral("the screen gave %1x%2 pixels for a window of %3x%4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(painted.width())
            .arg(painted.height());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const QColor b = painted.pixelColor(x, y);
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 48)
                ++differing;
        }
    }
    // A caret or a focus frame may blink between the two pictures; a box not shown differs
    // nearly everywhere.
    if (differing * 20 > shown.width() * shown.height())
        return QStringLiteral("%1 of %2 pixels on the screen at %3,%4 are not what the window paints")
            .arg(differing)
            .arg(shown.width() * shown.height())
            .arg(place.x())
            .arg(place.y());
    return QString();
}

// A property of X window `id` as xprop prints it, its name and type cut off; "(none)" when
// the window has none.
QString windowProperty(WId id, const QString &name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), name});
    xprop.waitForFinished(10000);
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype equals = line.indexOf(QLatin1String(" = "));
    return equals < 0 ? QStringLiteral("(none: %1)").arg(line) : line.mid(equals + 3);
}

// The sides of the frame the window manager has put around `window`: left, right, top, bottom.
QString frameSides(QWidget *window)
{
    return windowProperty(window->winId(), QStringLiteral("_NET_FRAME_EXTENTS"));
}

// Where `window` stands on the screen, frame included; a window without a frame is its own
// area (Qt may report a frame of its own making for it while the window manager places it).
QRect outerPlace(const QWidget *window)
{
    return window->windowFlags() & Qt::FramelessWindowHint ? window->geometry() : window->frameGeometry();
}

// What keeps a user from reading or touching all of `dialog` on its screen: a part off the
// screen, an option whose caption is cut, a control that cannot be reached. Empty when none.
QString fitFault(QDialog *dialog)
{
    QStringList faults;
    const QRect screen = dialog->screen()->geometry();
    if (!screen.contains(outerPlace(dialog)))
        faults << QStringLiteral("the dialog at %1,%2 %3x%4 is not inside the screen of %5x%6")
                      .arg(outerPlace(dialog).x())
                      .arg(outerPlace(dialog).y())
                      .arg(outerPlace(dialog).width())
                      .arg(outerPlace(dialog).height())
                      .arg(screen.width())
                      .arg(screen.height());
    for (const QString &name : {QStringLiteral("Command2"), QStringLiteral("Command3")}) {
        const auto *button = dialog->findChild<QPushButton *>(name);
        if (!screen.contains(QRect(dialog->geometry().topLeft() + button->mapTo(dialog, QPoint(0, 0)), button->size())))
            faults << button->text() + QStringLiteral(" is off the screen");
    }
    for (const QRadioButton *option : dialog->findChildren<QRadioButton *>()) {
        if (option->isVisible() && option->hasHeightForWidth() && option->height() < option->heightForWidth(option->width()))
            faults << QStringLiteral("the caption of %1 is cut").arg(option->objectName());
        if (option->isVisible() && !option->hasHeightForWidth() && option->width() < option->sizeHint().width())
            faults << QStringLiteral("the caption of %1 is cut").arg(option->objectName());
    }
    faults << WindowCheck::WindowFaults(dialog);
    return faults.join(QLatin1Char('\n'));
}

#ifdef DESKORA_HAVE_XCB
xcb_connection_t *x11()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(x11())).data->root;
}

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(x11(), xcb_intern_atom(x11(), false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The 32-bit items of a property of X window `window`.
QList<quint32> items(xcb_window_t window, const char *name)
{
    QList<quint32> values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(x11(), xcb_get_property(x11(), false, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

// Asks the window manager what its buttons, menu and keys ask of it: the client message
// `type` about `window` (the root window for the whole screen), sent to the root window as a
// pager sends it.
void askWindowManager(xcb_window_t window, const char *type, std::initializer_list<quint32> data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(type);
    int i = 0;
    for (const quint32 value : data)
        message.data.data32[i++] = value;
    xcb_send_event(x11(), false, rootWindow(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x11());
}

// What the X server shows of top-level window `id`: its frame's place on the screen (the
// window manager's window around it, or the window itself when it has none) and whether the
// window can be seen (mapped, in a mapped frame).
struct ServerView
{
    QRect frame;
    bool viewable = false;
};

ServerView serverView(WId id)
{
    ServerView view;
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(x11(), xcb_get_window_attributes(x11(), xcb_window_t(id)), nullptr);
    view.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    xcb_window_t outer = xcb_window_t(id);
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x11(), xcb_query_tree(x11(), outer), nullptr);
        const xcb_window_t parent = tree ? tree->parent : rootWindow();
        std::free(tree);
        if (parent == rootWindow() || parent == XCB_WINDOW_NONE)
            break;
        outer = parent;
    }
    if (xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(x11(), xcb_get_geometry(x11(), outer), nullptr)) {
        view.frame = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                           geometry->height + 2 * geometry->border_width);
        std::free(geometry);
    }
    return view;
}

// Whether top-level window `id` stands directly on the root window: no window manager's
// frame holds it.
bool parentIsRoot(WId id)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x11(), xcb_query_tree(x11(), xcb_window_t(id)), nullptr);
    const bool onRoot = tree && tree->parent == rootWindow();
    std::free(tree);
    return onRoot;
}

// Where window `id` stands in the window manager's stacking order, bottom first; -1 when the
// window manager does not list it.
qsizetype stackingPlace(WId id)
{
    return items(rootWindow(), "_NET_CLIENT_LIST_STACKING").indexOf(quint32(id));
}

// Notes when a window stops being exposed: hidden by the window manager.
class ExposureLost : public QObject
{
public:
    bool lost = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !static_cast<QWindow *>(watched)->isExposed())
            lost = true;
        return QObject::eventFilter(watched, event);
    }
};

// What keeps the kiosk from being seen and used: not filling the screen, or not shown.
QString kioskFault(QWidget *kiosk)
{
    const ServerView view = serverView(kiosk->winId());
    if (!view.viewable)
        return QStringLiteral("the kiosk is not shown");
    if (view.frame != kiosk->screen()->geometry())
        return QStringLiteral("the kiosk stands at %1,%2 %3x%4")
            .arg(view.frame.x())
            .arg(view.frame.y())
            .arg(view.frame.width())
            .arg(view.frame.height());
    return QString();
}

QRect shownArea(QWidget *window)
{
    const auto id = xcb_window_t(window->winId());
    QRect area;
    if (xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(x11(), xcb_get_geometry(x11(), id), nullptr)) {
        area.setSize(QSize(geometry->width, geometry->height));
        std::free(geometry);
    }
    if (xcb_translate_coordinates_reply_t *corner =
            xcb_translate_coordinates_reply(x11(), xcb_translate_coordinates(x11(), id, rootWindow(), 0, 0), nullptr)) {
        area.moveTopLeft(QPoint(corner->dst_x, corner->dst_y));
        std::free(corner);
    }
    return area;
}

// The number that stands for "every desktop" in a window's desktop.
constexpr quint32 EveryDesktop = 0xFFFFFFFF;

// The desktop the window manager has put top-level window `id` on.
quint32 desktopOf(WId id)
{
    return items(xcb_window_t(id), "_NET_WM_DESKTOP").value(0, 0);
}

// Asks the window manager to move `window`'s frame to `corner`, as a pager or wmctrl -e
// asks it for a user.
void moveByWindowManager(QWidget *window, QPoint corner)
{
    // The window's own gravity, x and y given, asked for a user (by a pager).
    const quint32 how = (1u << 8) | (1u << 9) | (2u << 12);
    askWindowManager(xcb_window_t(window->winId()), "_NET_MOVERESIZE_WINDOW", {how, quint32(corner.x()), quint32(corner.y()), 0, 0});
}

// Notes every place the window system gives a window, as the window hears it.
class MoveWitness : public QObject
{
public:
    explicit MoveWitness(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    ~MoveWitness() override { m_window->removeEventFilter(this); }
    QList<QPoint> places;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            places.append(static_cast<QMoveEvent *>(event)->pos());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

#else
QRect shownArea(QWidget *window)
{
    return window->geometry();
}
#endif

// How long a window of the kiosk that the window manager has taken away may take to come
// back: seconds, also on a machine busy with other tests.
constexpr int BackWithinMs = 10000;

// How long the window manager may take to act on a window (to frame, list, place, activate or
// show it), and so how long the kiosk's answer to it may take to be seen: a window manager
// taking over the screen from another took over five seconds on a machine busy with other
// tests. A wait ends as soon as what it waits for holds.
constexpr int WindowManagerWithinMs = 30000;

// Whether `holds` comes to hold within `withinMs` and still holds a moment later. What the
// window manager and the kiosk do to a window may pass through states that are not it (a
// window manager lists and re-lists, a window is unmapped on its way back): QtTest's own
// waits fail when a look right after their success sees such a state, this one waits on.
bool settles(const std::function<bool()> &holds, int withinMs)
{
    QDeadlineTimer deadline(withinMs);
    while (QTest::qWaitFor(holds, int(qMax<qint64>(0, deadline.remainingTime())))) {
        QTest::qWait(300);
        if (holds())
            return true;
        if (deadline.hasExpired())
            break;
    }
    return false;
}

} // namespace

class tst_LocatorDialogs : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<frmMain> m_window;
    // A window manager a test started in place of the one the test program found.
    std::unique_ptr<QProcess> m_windowManager;
    QTemporaryDir m_windowManagerHome;

    // wherabout started as its main() starts it, its window maximised.
    void startLocator(const QStringList &arguments = {"wherabout", "K"})
    {
        m_window.reset(Locator::StartLocator(arguments, {}));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->windowState() & Qt::WindowMaximized, WindowManagerWithinMs);
    }
    // Runs `answer` on the modal box of class Dialog that `open` shows, once it is shown
    // (`open` may wait for the window system on its way); false when none was shown. Another
    // modal window is closed.
    template<typename Dialog>
    bool withModal(const std::function<void(Dialog *)> &answer, const std::function<void()> &open)
    {
        bool seen = false;
        QTimer looking;
        looking.setInterval(20);
        connect(&looking, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            looking.stop();
            auto *box = qobject_cast<Dialog *>(modal);
            if (!box) {
                modal->close();
                return;
            }
            seen = true;
            answer(box);
        });
        looking.start();
        open();
        return seen;
    }

    // Lets the keeper of the kiosk's `window` look at it `looks` more times: what stands then
    // is what the kiosk leaves, however busy the machine.
    void letKeeperLook(QWidget *window, int looks = 3)
    {
        const ScreenKeeper *keeper = ScreenKeeper::of(window);
        QVERIFY2(keeper, "the window has no keeper");
        const int until = keeper->looks() + looks;
        QTRY_VERIFY_WITH_TIMEOUT(keeper->looks() >= until, BackWithinMs);
    }

    // The Properties dialog opened as an administrator opens it at the kiosk: Ctrl and a right
    // press on the floor picture, then the pop-up menu's Properties.
    void openProperties()
    {
        auto *picture = m_window->findChild<QLabel *>(QStringLiteral("imgMain0"));
        QVERIFY(picture && picture->isVisible());
        QTest::mousePress(picture, Qt::RightButton, Qt::ControlModifier, picture->rect().center());
        auto *menu = m_window->findChild<QMenu *>(QStringLiteral("mnuRoot"));
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), WindowManagerWithinMs);
        QAction *properties = m_window->findChild<QAction *>(QStringLiteral("mnuPopup5"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(properties).center());
    }

    // Starts the kiosk and shows `which` of its top-level windows the way the kiosk opens it:
    // the kiosk itself, a box of it (the help's), the reservation dialog, the phone box, the
    // Properties dialog or the file dialog of a level picture that is not set (at the
    // kiosk's start, before the kiosk is shown). Runs `whileShown` on it and closes it; false
    // when it was not shown.
    bool withKioskWindow(const QString &which, const std::function<void(QWidget *)> &whileShown)
    {
        if (which == QLatin1String("level-picture dialog")) {
            LocatorSettings::setLevelPicture(1, QString());
            m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Level 1 not defined"));
            return withModal<QFileDialog>(
                [&](QFileDialog *dialog) {
                    const auto close = qScopeGuard([dialog] { dialog->reject(); });
                    QVERIFY(QTest::qWaitForWindowExposed(dialog));
                    whileShown(dialog);
                },
                [this] { startLocator(); });
        }
        startLocator();
        if (QTest::currentTestFailed())
            return true;
        if (which == QLatin1String("kiosk")) {
            whileShown(m_window.get());
            return true;
        }
        if (which == QLatin1String("help box"))
            return withHelpBox([&](QMessageBox *box) { whileShown(box); });
        if (which == QLatin1String("properties dialog")) {
            return withModal<Locator::frmProperties>(
                [&](Locator::frmProperties *dialog) {
                    const auto close = qScopeGuard([dialog] {
                        if (dialog->isVisible())
                            dialog->reject();
                    });
                    QVERIFY(QTest::qWaitForWindowExposed(dialog));
                    whileShown(dialog);
                    if (QTest::currentTestFailed())
                        return;
                    // Still the kiosk's modal window, which Escape closes.
                    QCOMPARE(QApplication::activeModalWidget(), dialog);
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    QVERIFY(!dialog->isVisible());
                },
                [this] { openProperties(); });
        }
        m_window->selectTab(1);
        m_window->pick("Adams, Ann");
        if (which == QLatin1String("phone box")) {
            return withModal<Locator::frmInfo>(
                [&](Locator::frmInfo *box) {
                    const auto close = qScopeGuard([box] { box->accept(); });
                    QVERIFY(QTest::qWaitForWindowExposed(box));
                    whileShown(box);
                },
                [this] { m_window->findChild<QAction *>(QStringLiteral("Phones"))->trigger(); });
        }
        return withModal<Locator::KioskDialog>(
            [&](Locator::KioskDialog *dialog) {
                const auto close = qScopeGuard([dialog] { dialog->reject(); });
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                whileShown(dialog);
            },
            [this] { m_window->toolbarCommand(7); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run on an X display under a window manager: scripts/tests/with-openbox.sh");
        NameProgram(QStringLiteral("wherabout"), QStringLiteral("DKR Locator"));
    }

    void cleanupTestCase()
    {
        if (m_windowManager) {
            m_windowManager->terminate();
            m_windowManager->waitForFinished(30000);
        }
    }

    void init()
    {
        AppControl::reset();
        ResetShutdownState();
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        ResetSettingsCaches();
        {
            std::unique_ptr<Database> db = m_site->openMain();
            QVERIFY(db);
            addAsset(*db, {.id = 257, .name = "Desk 257", .maxOccupancy = 1, .more = {{"LocationLvl", 1}, {"LocationX", 250}, {"LocationY", 500}}});
            addAssetEventType(*db, 257, "Hoteling");
            addPerson(*db, {.last = "Adams", .first = "Ann", .eventType = "Hoteling", .asset = 257, .more = {{"ID", 42}, {"Phone", "555-0101"}, {"Extension", "101"}}});
            // Cole holds desk 258 from an hour ago until five hours on, so he may vacate it.
            addAsset(*db, {.id = 258, .name = "Desk 258", .maxOccupancy = 1, .more = {{"LocationLvl", 1}, {"LocationX", 750}, {"LocationY", 500}}});
            addPerson(*db, {.last = "Cole", .first = "Cy", .more = {{"ID", 7}}});
            const QDateTime now = QDateTime::currentDateTime();
            const QDateTime hour = At(now.date().year(), now.date().month(), now.date().day(), now.time().hour());
            addReservation(*db, {.asset = 258, .start = hour.addSecs(-3600), .end = hour.addSecs(5 * 3600), .name = "Cole, Cy", .last = "Cole", .first = "Cy"});
            // Dahl holds desk 259 for three days more, so she may also give it up until a day.
            addAsset(*db, {.id = 259, .name = "Desk 259", .maxOccupancy = 1, .more = {{"LocationLvl", 1}, {"LocationX", 500}, {"LocationY", 250}}});
            addPerson(*db, {.last = "Dahl", .first = "Di", .more = {{"ID", 9}}});
            addReservation(*db, {.asset = 259, .start = hour.addSecs(-3600), .end = hour.addDays(3).addSecs(5 * 3600), .name = "Dahl, Di", .last = "Dahl", .first = "Di"});
        }
        QImage floor(800, 600, QImage::Format_RGB32);
        floor.fill(Qt::white);
        QVERIFY(floor.save(m_site->dataDir() + "/level1.png"));
        LocatorSettings::write(LocatorKeys::NumLevels, 1);
        LocatorSettings::write(LocatorKeys::LocLevel, 1);
        LocatorSettings::write(LocatorKeys::LocX, 500);
        LocatorSettings::write(LocatorKeys::LocY, 900);
        LocatorSettings::write(LocatorKeys::DefX, 100);
        LocatorSettings::write(LocatorKeys::DefY, 100);
        LocatorSettings::setLevelPicture(0, m_site->dataDir() + "/level1.png");
        LocatorSettings::setLevelPicture(1, m_site->dataDir() + "/level1.png");
        m_prompt = std::make_unique<ScriptedPrompt>();
    }

    void cleanup()
    {
        m_window.reset();
        QVERIFY2(m_prompt->problems().isEmpty(), qPrintable(m_prompt->problems().join(QLatin1Char('\n'))));
        m_prompt.reset();
        CloseAllDatabases();
        m_site.reset();
    }

    // The phone box, opened from the toolbar over the kiosk's maximised window, twice.
    void phoneBoxIsPaintedOnTheScreen()
    {
        startLocator();
        if (QTest::currentTestFailed())
            return;
        m_window->selectTab(1);
        m_window->pick("Adams, Ann");
        for (int opening = 1; opening <= 2; ++opening) {
            const bool seen = withModal<Locator::frmInfo>(
                [&](Locator::frmInfo *box) {
                    // A failed check below still ends the box's loop.
                    const auto close = qScopeGuard([box] { box->accept(); });
                    QVERIFY(QTest::qWaitForWindowExposed(box));
                    QVERIFY(m_window->geometry().intersects(box->geometry()));
                    QTRY_VERIFY2_WITH_TIMEOUT(shownFault(box).isEmpty(), qPrintable(QStringLiteral("opening %1: ").arg(opening) + shownFault(box)), WindowManagerWithinMs);
                },
                [this] { m_window->findChild<QAction *>(QStringLiteral("Phones"))->trigger(); });
            QVERIFY2(seen, "the phone box was not shown");
        }
    }

    // Under a window manager the kiosk fills the screen without a frame: no title bar, no
    // buttons to close or minimise it; every tab through "Out" is on show where the strip's
    // tabs fit the screen, none behind the strip's arrows. Its caption is empty, as the window
    // manager has it, also once a title has been set again. The desk's locator is framed,
    // maximised by the window manager, and named.
    void kioskFillsTheScreenWithoutAFrame_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("caption");
        QTest::newRow("kiosk") << QStringList{"wherabout", "K"} << "";
        QTest::newRow("desk") << QStringList{"wherabout"} << "Deskora Extended Locator";
    }
    void kioskFillsTheScreenWithoutAFrame()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, caption);
        startLocator(arguments);
        if (QTest::currentTestFailed())
            return;
        const bool kiosk = caption.isEmpty();
        if (kiosk) {
            QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), m_window->screen()->geometry(), WindowManagerWithinMs);
            QTRY_COMPARE_WITH_TIMEOUT(frameSides(m_window.get()), QStringLiteral("0, 0, 0, 0"), WindowManagerWithinMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_window->frameGeometry(), m_window->screen()->availableGeometry(), WindowManagerWithinMs);
            QVERIFY2(frameSides(m_window.get()).section(QLatin1String(", "), 2, 2).toInt() > 0, qPrintable(frameSides(m_window.get())));
        }
        auto *tabs = m_window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Out"));
        // The tabs have their fixed widths: on a screen of 640 pixels they do not all fit,
        // and the strip's arrows bring the others.
        if (m_window->width() >= 1024) {
            for (int i = 0; i < tabs->count(); ++i)
                QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
            for (const QToolButton *arrow : tabs->findChildren<QToolButton *>())
                QVERIFY(!arrow->isVisible());
        }

        // What the window manager shows in the title bar.
        const auto shownCaption = [this] {
            const QString value = windowProperty(m_window->winId(), QStringLiteral("_NET_WM_VISIBLE_NAME"));
            return value.startsWith(QLatin1Char('"')) ? value.mid(1).chopped(1).trimmed() : value;
        };
        if (caption.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(shownCaption(), QString(), WindowManagerWithinMs);
            m_window->setWindowTitle(QString());
            QTest::qWait(200);
            QTRY_COMPARE_WITH_TIMEOUT(shownCaption(), QString(), WindowManagerWithinMs);
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(shownCaption().startsWith(caption), qPrintable(shownCaption()), WindowManagerWithinMs);
        }
    }

    // Nothing but the locator's own ways ends or hides the kiosk: a close asked by the window
    // system (a close box, Alt+F4, a window manager's menu), Escape and Alt+F4 on the window
    // leave it running and shown; minimised by the window manager it comes back at once. The
    // pop-up menu's Minimize keeps it minimised until the outside program asks it back.
    void kioskIsEndedOrHiddenOnlyByItsOwnWays()
    {
        startLocator();
        if (QTest::currentTestFailed())
            return;
        QCloseEvent close;
        QCoreApplication::sendEvent(m_window->windowHandle(), &close);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QTest::qWait(200);
        QVERIFY(m_window);
        QVERIFY(m_window->isVisible());
        QVERIFY(!AppControl::quitRequested());

        // Asked of the window manager, as its keys or a dialog's minimise box ask it.
        int minimised = 0;
        connect(m_window->windowHandle(), &QWindow::windowStateChanged, this, [&minimised](Qt::WindowState state) {
            if (state == Qt::WindowMinimized)
                ++minimised;
        });
        m_window->windowHandle()->showMinimized();
        QTRY_COMPARE_WITH_TIMEOUT(minimised, 1, WindowManagerWithinMs);
        // Back by the kiosk's own doing.
        QTRY_VERIFY_WITH_TIMEOUT(!(m_window->windowState() & Qt::WindowMinimized), BackWithinMs);
        QTRY_COMPARE_WITH_TIMEOUT(windowProperty(m_window->winId(), QStringLiteral("WM_STATE")).contains(QLatin1String("Normal")), true, BackWithinMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), m_window->screen()->geometry(), BackWithinMs);

        m_window->popupCommand(1); // Minimize
        QTRY_VERIFY_WITH_TIMEOUT(m_window->windowState() & Qt::WindowMinimized, WindowManagerWithinMs);
        letKeeperLook(m_window.get());
        QVERIFY(m_window->windowState() & Qt::WindowMinimized);
        LocatorSettings::write(LocatorKeys::NotifyExpand, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(!(m_window->windowState() & Qt::WindowMinimized), BackWithinMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), m_window->screen()->geometry(), BackWithinMs);

        // The pop-up menu's Window makes it a normal window, and so it stays until its Maximize.
        m_window->popupCommand(0);
        QTRY_VERIFY_WITH_TIMEOUT(!(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)), WindowManagerWithinMs);
        letKeeperLook(m_window.get());
        QVERIFY(!(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)));
        m_window->popupCommand(2);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->windowState() & Qt::WindowMaximized, WindowManagerWithinMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry(), m_window->screen()->geometry(), WindowManagerWithinMs);
    }

    // The kiosk's dialogs stand without a frame, so no title bar offers to close or minimise
    // them, their caption at their top; they fit the screen, their long captions wrapped on
    // a small one and on one line where there is room. At the desk's locator they are framed.
    void kioskDialogsFitTheScreenWithoutAFrame_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("reserve") << QStringList{"wherabout", "K"} << 7 << "Adams, Ann"
                                 << "Self-Reservation";
        QTest::newRow("vacate, ending today") << QStringList{"wherabout", "K"} << 8 << "Cole, Cy"
                                              << "Vacate Room";
        QTest::newRow("vacate, with a return") << QStringList{"wherabout", "K"} << 8 << "Dahl, Di"
                                               << "Vacate Room";
        QTest::newRow("desk's vacate") << QStringList{"wherabout"} << 8 << "Dahl, Di"
                                       << "Vacate Room";
    }
    void kioskDialogsFitTheScreenWithoutAFrame()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, command);
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        const bool kiosk = arguments.contains(QStringLiteral("K"));
        startLocator(arguments);
        if (QTest::currentTestFailed())
            return;
        m_window->selectTab(entry.at(0).unicode() - 'A' + 1);
        m_window->pick(entry);
        QCOMPARE(m_window->current()->Name, entry);
        const bool seen = withModal<Locator::KioskDialog>(
            [&](Locator::KioskDialog *dialog) {
                const auto close = qScopeGuard([dialog] { dialog->reject(); });
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                QTest::qWait(200);
                if (kiosk) {
                    QTRY_COMPARE_WITH_TIMEOUT(frameSides(dialog), QStringLiteral("0, 0, 0, 0"), WindowManagerWithinMs);
                    auto *shown = dialog->findChild<QLabel *>(QStringLiteral("lblCaption"));
                    QCOMPARE(shown->text(), caption);
                    QVERIFY(shown->isVisible());
                } else {
                    QTRY_VERIFY2_WITH_TIMEOUT(frameSides(dialog).section(QLatin1String(", "), 2, 2).toInt() > 0, qPrintable(frameSides(dialog)), WindowManagerWithinMs);
                    QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("lblCaption"))->isHidden());
                }
                QTRY_VERIFY2_WITH_TIMEOUT(fitFault(dialog).isEmpty(), qPrintable(fitFault(dialog)), WindowManagerWithinMs);
                QTRY_VERIFY2_WITH_TIMEOUT(shownFault(dialog).isEmpty(), qPrintable(shownFault(dialog)), WindowManagerWithinMs);
                // Where the screen has room, the first option's caption stands on one line.
                auto *first = dialog->findChild<QRadioButton *>(QStringLiteral("Option1_0"));
                if (dialog->screen()->geometry().width() >= 1024)
                    QVERIFY2(first->width() >= first->sizeHint().width(), qPrintable(QString::number(first->width())));
                if (entry == QLatin1String("Dahl, Di"))
                    QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("Option1_1"))->isVisible());
            },
            [this, command] { m_window->toolbarCommand(command); });
        QVERIFY2(seen, "the dialog was not shown");
    }

    // The kiosk's reservation and vacate dialogs open centred on the screen the first time
    // and with their frame at that same place every later time, so that a touch at one spot
    // meets the same control; at every showing the code box has the keyboard, so that digits
    // typed reach it.
    void kioskDialogsKeepTheirPlace_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("entry");
        QTest::newRow("reserve") << 7 << "Adams, Ann";
        QTest::newRow("vacate") << 8 << "Cole, Cy";
    }
    void kioskDialogsKeepTheirPlace()
    {
        QFETCH(int, command);
        QFETCH(QString, entry);
        startLocator();
        if (QTest::currentTestFailed())
            return;
        m_window->selectTab(command == 7 ? 1 : 3);
        m_window->pick(entry);
        QCOMPARE(m_window->current()->Name, entry);
        const QRect screen = m_window->screen()->geometry();
        QList<QRect> frames;
        for (int showing = 1; showing <= 3; ++showing) {
            const bool seen = withModal<Locator::KioskDialog>(
                [&](Locator::KioskDialog *dialog) {
                    // A failed check below still ends the dialog's loop, leaving nothing booked.
                    const auto close = qScopeGuard([dialog] { dialog->reject(); });
                    QVERIFY(QTest::qWaitForWindowExposed(dialog));
                    QTRY_VERIFY_WITH_TIMEOUT(dialog->isActiveWindow(), WindowManagerWithinMs);
                    auto *code = dialog->findChild<QLineEdit *>(QStringLiteral("txtID"));
                    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), code, WindowManagerWithinMs);
                    // Typed on the keyboard, as the window system delivers keys.
                    for (const char digit : {'4', '2'})
                        QTest::keyClick(dialog->windowHandle(), digit);
                    QCOMPARE(code->text(), QStringLiteral("42"));
                    // Where the window manager has put the frame, once it has settled and the
                    // dialog has heard of it (a bare one is placed by the program itself).
                    QTest::qWait(200);
                    if (dialog->windowFlags() & Qt::FramelessWindowHint)
                        QVERIFY2(QTest::qWaitFor([dialog] { return dialog->geometry() == shownArea(dialog); }, WindowManagerWithinMs),
                                 qPrintable(QStringLiteral("the X server has the dialog at %1,%2, Qt at %3,%4")
                                                .arg(shownArea(dialog).x())
                                                .arg(shownArea(dialog).y())
                                                .arg(dialog->geometry().x())
                                                .arg(dialog->geometry().y())));
                    frames << outerPlace(dialog);
                    // Left as a person leaves it, with a touch that takes the keyboard.
                    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
                },
                [this, command] { m_window->toolbarCommand(command); });
            QVERIFY2(seen, qPrintable(QStringLiteral("showing %1: the dialog was not shown").arg(showing)));
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(frames.size(), 3);
        QStringList places;
        for (const QRect &frame : std::as_const(frames))
            places << QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y());
        const QRect first = frames.first();
        // Centred, give or take the few pixels by which this frame's edges may differ from
        // those of the window the centring went by.
        QVERIFY2(qAbs(first.center().x() - screen.center().x()) <= 4 && qAbs(first.center().y() - screen.center().y()) <= 4,
                 qPrintable(QStringLiteral("frames at %1, %2x%3 on a screen of %4x%5")
                                .arg(places.join(QLatin1Char(' ')))
                                .arg(first.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        QVERIFY2(frames.at(1) == first && frames.at(2) == first, qPrintable(places.join(QLatin1Char(' '))));
    }

    // A box the kiosk shows through the prompt (the help's, when no web browser starts) is the
    // kiosk's own and stands bare: no frame, so no button to minimise it, its title inside.
    // Minimised all the same, as the window manager's menu asks it, it comes back over the
    // kiosk, which fills the screen, and a touch on its OK answers it.
    void kioskBoxComesBackWhenMinimised()
    {
#ifndef DESKORA_HAVE_XCB
        QSKIP("built without the headers of the X client library");
#else
        startLocator();
        if (QTest::currentTestFailed())
            return;
        const bool seen = withHelpBox([this](QMessageBox *box) {
            QCOMPARE(box->parentWidget(), m_window.get());
            QTRY_COMPARE_WITH_TIMEOUT(frameSides(box), QStringLiteral("0, 0, 0, 0"), WindowManagerWithinMs);
            auto *caption = box->findChild<QLabel *>(QStringLiteral("lblCaption"));
            QVERIFY(caption && caption->isVisible());
            QVERIFY(!caption->text().isEmpty());
            QCOMPARE(caption->text(), box->windowTitle());
            QVERIFY(box->rect().contains(QRect(caption->mapTo(box, QPoint(0, 0)), caption->size())));

            QObject watching;
            int minimised = 0;
            for (QWindow *window : {m_window->windowHandle(), box->windowHandle()}) {
                connect(window, &QWindow::windowStateChanged, &watching, [&minimised](Qt::WindowState state) {
                    if (state == Qt::WindowMinimized)
                        ++minimised;
                });
            }
            // Asked again while the window manager has not yet done it: it may take a request
            // that comes while it is still busy with the box's showing for none.
            for (int asked = 0; asked < 10; ++asked) {
                askWindowManager(xcb_window_t(box->winId()), "WM_CHANGE_STATE", {3}); // iconic
                if (QTest::qWaitFor([&minimised] { return minimised > 0; }, 500))
                    break;
            }
            QVERIFY2(minimised > 0, "the window manager did not minimise the box");
            QVERIFY2(settles([&] { return kioskFault(m_window.get()).isEmpty(); }, BackWithinMs), qPrintable(kioskFault(m_window.get())));
        });
        QVERIFY2(seen, "the help's box was not shown");
#endif
    }

    // What the window manager's menu and keys do to the kiosk is undone within seconds: made a
    // window smaller than the screen (Alt+Space's Restore, a request that removes its
    // maximised states) it fills the screen again; with the desktop shown in place of the
    // windows (Super+D) it is shown again, and a box of it with it.
    void kioskComesBackFromTheWindowManagersKeys_data()
    {
        QTest::addColumn<bool>("showDesktop");
        QTest::addColumn<bool>("withBox");
        QTest::newRow("restore") << false << false;
        QTest::newRow("restore under a box") << false << true;
        QTest::newRow("show desktop") << true << false;
        QTest::newRow("show desktop over a box") << true << true;
    }
    void kioskComesBackFromTheWindowManagersKeys()
    {
#ifndef DESKORA_HAVE_XCB
        QSKIP("built without the headers of the X client library");
#else
        QFETCH(bool, showDesktop);
        QFETCH(bool, withBox);
        startLocator();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(settles([&] { return kioskFault(m_window.get()).isEmpty(); }, WindowManagerWithinMs), qPrintable(kioskFault(m_window.get())));
        const auto ask = [&] {
            // Seen done by the window manager: the kiosk made a normal window, or hidden.
            ExposureLost watching;
            bool done = false;
            connect(m_window->windowHandle(), &QWindow::windowStateChanged, &watching, [&done](Qt::WindowState state) {
                if (state == Qt::WindowNoState)
                    done = true;
            });
            m_window->windowHandle()->installEventFilter(&watching);
            if (showDesktop)
                askWindowManager(rootWindow(), "_NET_SHOWING_DESKTOP", {1});
            else
                askWindowManager(xcb_window_t(m_window->winId()), "_NET_WM_STATE",
                                 {0, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
            QTRY_VERIFY2_WITH_TIMEOUT(done || watching.lost, "the window manager did nothing", WindowManagerWithinMs);
            QVERIFY2(settles([&] { return kioskFault(m_window.get()).isEmpty(); }, BackWithinMs), qPrintable(kioskFault(m_window.get())));
            QCOMPARE(items(rootWindow(), "_NET_SHOWING_DESKTOP").value(0), 0u);
        };
        if (withBox)
            QVERIFY2(withHelpBox([&ask](QMessageBox *) { ask(); }), "the help's box was not shown");
        else
            ask();
#endif
    }

    // The kiosk is on every desktop, and so is every window it opens: a desktop switch
    // (Ctrl+Alt+Right) leaves them on the screen, and sent to one desktop alone (Send to
    // desktop, a pager) they are back within seconds, the kiosk filling the screen and the
    // window over it.
    void kioskStaysOnEveryDesktop_data()
    {
        QTest::addColumn<bool>("switchDesktop");
        QTest::addColumn<QString>("window");
        for (const char *window : {"kiosk", "help box", "reservation dialog", "phone box", "properties dialog", "level-picture dialog"}) {
            QTest::addRow("desktop switch, %s", window) << true << QString::fromLatin1(window);
            QTest::addRow("%s sent to another desktop", window) << false << QString::fromLatin1(window);
        }
    }
    void kioskStaysOnEveryDesktop()
    {
#ifndef DESKORA_HAVE_XCB
        QSKIP("built without the headers of the X client library");
#else
        QFETCH(bool, switchDesktop);
        QFETCH(QString, window);
        if (items(rootWindow(), "_NET_NUMBER_OF_DESKTOPS").value(0) < 2)
            askWindowManager(rootWindow(), "_NET_NUMBER_OF_DESKTOPS", {2});
        QTRY_VERIFY_WITH_TIMEOUT(items(rootWindow(), "_NET_NUMBER_OF_DESKTOPS").value(0) >= 2, WindowManagerWithinMs);
        const quint32 first = items(rootWindow(), "_NET_CURRENT_DESKTOP").value(0);
        const quint32 other = first == 0 ? 1 : 0;
        const auto back = qScopeGuard([first] { askWindowManager(rootWindow(), "_NET_CURRENT_DESKTOP", {first, XCB_CURRENT_TIME}); });
        // The kiosk, once it is shown: a level picture is asked for before.
        const auto kioskHolds = [this](int withinMs) {
            if (!m_window)
                return;
            QVERIFY2(settles([&] { return kioskFault(m_window.get()).isEmpty(); }, withinMs), qPrintable(kioskFault(m_window.get())));
            QVERIFY2(settles([&] { return desktopOf(m_window->winId()) == EveryDesktop; }, withinMs), "the kiosk is not on every desktop");
        };
        const auto ask = [&](QWidget *target) {
            kioskHolds(WindowManagerWithinMs);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(settles([&] { return desktopOf(target->winId()) == EveryDesktop; }, WindowManagerWithinMs), "not on every desktop");
            if (switchDesktop) {
                askWindowManager(rootWindow(), "_NET_CURRENT_DESKTOP", {other, XCB_CURRENT_TIME});
                QTRY_COMPARE_WITH_TIMEOUT(items(rootWindow(), "_NET_CURRENT_DESKTOP").value(0), other, WindowManagerWithinMs);
            } else {
                // Seen done by the window manager: the window hidden with its desktop.
                ExposureLost watching;
                target->windowHandle()->installEventFilter(&watching);
                askWindowManager(xcb_window_t(target->winId()), "_NET_WM_DESKTOP", {other, 2});
                QTRY_VERIFY2_WITH_TIMEOUT(watching.lost, "the window manager did not move the window", WindowManagerWithinMs);
            }
            kioskHolds(BackWithinMs);
            if (QTest::currentTestFailed())
                return;
            // The phone box closes as it loses the keyboard, also to another desktop.
            if (window == QLatin1String("phone box") && !switchDesktop) {
                QTRY_VERIFY2_WITH_TIMEOUT(!target->isVisible(), "the phone box was left on another desktop", BackWithinMs);
                return;
            }
            QVERIFY2(settles([&] { return desktopOf(target->winId()) == EveryDesktop; }, BackWithinMs), "not on every desktop");
            QVERIFY2(settles([&] { return serverView(target->winId()).viewable; }, BackWithinMs), "not shown");
        };
        QVERIFY2(withKioskWindow(window, ask), "the window was not shown");
#endif
    }

    // Every box and dialog of the kiosk moved by the window manager (a drag into a corner,
    // which leaves its OK off the screen and every touch of the kiosk refused, as it is
    // modal) goes back to its place within seconds, wholly on the screen; left at once where
    // the window manager put it, the reservation dialog opens at its place again at the next
    // Reserve.
    void kioskWindowGoesBackWhenMoved_data()
    {
        QTest::addColumn<QString>("which");
        for (const char *window : {"help box", "reservation dialog", "phone box", "properties dialog", "level-picture dialog"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void kioskWindowGoesBackWhenMoved()
    {
#ifndef DESKORA_HAVE_XCB
        QSKIP("built without the headers of the X client library");
#else
        QFETCH(QString, which);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Moves `window` by the window manager into the screen's far corner and waits until
        // the program has heard of it: the window was told, or the program has already moved
        // it back.
        const auto moveAway = [&screen](QWidget *window) {
            const QPoint corner(screen.right() - 40, screen.bottom() - 30);
            const auto inTheCorner = [&screen](QPoint place) {
                return place.x() > screen.center().x() && place.y() > screen.center().y();
            };
            MoveWitness witness(window);
            moveByWindowManager(window, corner);
            // Seen moved by the X server first, without running the program meanwhile: the
            // program moves it back at once, and Qt, finding both changes waiting at once on a
            // busy machine, may hand the window only the last.
            QDeadlineTimer moving(WindowManagerWithinMs);
            while (!inTheCorner(shownArea(window).topLeft()) && !moving.hasExpired())
                QThread::msleep(5);
            QVERIFY2(inTheCorner(shownArea(window).topLeft()), "the window manager did not move the window");
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return std::any_of(witness.places.cbegin(), witness.places.cend(), inTheCorner)
                                    || !inTheCorner(shownArea(window).topLeft());
                         },
                         WindowManagerWithinMs),
                     "the program did not hear of the move");
        };
        // Where the program put `window`, once the X server shows it there and Qt knows it,
        // by which the window opens its pop-ups.
        const auto placeOf = [](QWidget *window, QRect *place) {
            QTRY_VERIFY_WITH_TIMEOUT(serverView(window->winId()).viewable, WindowManagerWithinMs);
            QTRY_COMPARE_WITH_TIMEOUT(shownArea(window), window->geometry(), WindowManagerWithinMs);
            *place = shownArea(window);
        };
        QRect place;
        const auto goesBack = [&](QWidget *window) {
            placeOf(window, &place);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(screen.contains(place), qPrintable(QStringLiteral("%1,%2").arg(place.x()).arg(place.y())));
            moveAway(window);
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE_WITH_TIMEOUT(shownArea(window), place, BackWithinMs);
            QVERIFY(serverView(window->winId()).viewable);
            QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), place, WindowManagerWithinMs);
        };
        if (which != QLatin1String("reservation dialog")) {
            QVERIFY2(withKioskWindow(which, goesBack), "the window was not shown");
            return;
        }
        startLocator();
        if (QTest::currentTestFailed())
            return;
        m_window->selectTab(1);
        m_window->pick("Adams, Ann");
        const auto reserve = [this](const std::function<void(Locator::KioskDialog *)> &answer) {
            m_window->pick("Adams, Ann");
            return withModal<Locator::KioskDialog>(
                [&answer](Locator::KioskDialog *shown) {
                    const auto close = qScopeGuard([shown] { shown->reject(); });
                    QVERIFY(QTest::qWaitForWindowExposed(shown));
                    answer(shown);
                },
                [this] { m_window->toolbarCommand(7); });
        };
        QVERIFY2(reserve([&](Locator::KioskDialog *shown) {
                     goesBack(shown);
                     if (QTest::currentTestFailed())
                         return;
                     QVERIFY2(qAbs(place.center().x() - screen.center().x()) <= 4 && qAbs(place.center().y() - screen.center().y()) <= 4,
                              qPrintable(QStringLiteral("at %1,%2").arg(place.x()).arg(place.y())));
                     QTRY_VERIFY2_WITH_TIMEOUT(shownFault(shown).isEmpty(), qPrintable(shownFault(shown)), WindowManagerWithinMs);
                     // Moved again and left at once, where the window manager put it.
                     moveAway(shown);
                 }),
                 "the dialog was not shown");
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(reserve([&](Locator::KioskDialog *shown) {
                     QRect again;
                     placeOf(shown, &again);
                     QCOMPARE(again, place);
                     QTRY_VERIFY2_WITH_TIMEOUT(shownFault(shown).isEmpty(), qPrintable(shownFault(shown)), WindowManagerWithinMs);
                 }),
                 "the dialog was not shown again");
#endif
    }

    // When the window manager ends, it gives the kiosk back its normal size, and one that
    // starts takes it on as it finds it: the kiosk fills the screen again, with no window
    // manager too, and stays on every desktop under the next one.
    void kioskFillsTheScreenAfterTheWindowManager_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::newRow("replaced") << false;
        QTest::newRow("ended, then started again") << true;
    }
    void kioskFillsTheScreenAfterTheWindowManager()
    {
#ifndef DESKORA_HAVE_XCB
        QSKIP("built without the headers of the X client library");
#else
        QFETCH(bool, ended);
        startLocator();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(settles([&] { return kioskFault(m_window.get()).isEmpty(); }, WindowManagerWithinMs), qPrintable(kioskFault(m_window.get())));
        // The tests after this one have a window manager, whatever becomes of this one.
        const auto keepOne = qScopeGuard([this] {
            if (!WindowSystem::maximisesWindows())
                startWindowManager();
        });
        if (ended) {
            // The window manager this test started, which it may end.
            if (!m_windowManager)
                startWindowManager();
            if (QTest::currentTestFailed())
                return;
            m_windowManager->terminate();
            QVERIFY(m_windowManager->waitForFinished(30000));
            m_windowManager.reset();
            QTRY_VERIFY_WITH_TIMEOUT(!WindowSystem::maximisesWindows(), WindowManagerWithinMs);
            // Let go of by the window manager, which gave it back its normal size.
            QTRY_VERIFY_WITH_TIMEOUT(parentIsRoot(m_window->winId()), WindowManagerWithinMs);
            QVERIFY2(settles([&] { return kioskFault(m_window.get()).isEmpty(); }, BackWithinMs), qPrintable(kioskFault(m_window.get())));
        }
        startWindowManager();
        if (QTest::currentTestFailed())
            return;
        // Taken on by the new window manager, which lists it (and while it takes over, lists
        // and re-lists its windows).
        QVERIFY2(QTest::qWaitFor([this] { return stackingPlace(m_window->winId()) >= 0; }, WindowManagerWithinMs),
                 "the new window manager did not list the kiosk");
        QVERIFY2(settles([this] { return kioskFault(m_window.get()).isEmpty(); }, BackWithinMs),
                 qPrintable(kioskFault(m_window.get())));
        QVERIFY2(settles([this] { return desktopOf(m_window->winId()) == EveryDesktop; }, BackWithinMs),
                 "the kiosk is not on every desktop");
        // And so it stays, once the kiosk has looked at it again.
        letKeeperLook(m_window.get());
        QVERIFY2(kioskFault(m_window.get()).isEmpty(), qPrintable(kioskFault(m_window.get())));
        QVERIFY(m_window->windowState() & Qt::WindowMaximized);
#endif
    }

private:
#ifdef DESKORA_HAVE_XCB
    // Starts a window manager of this test's own in place of the one running, if any, and
    // waits until it has taken over. It runs until the test program ends, unless a test ends
    // it.
    void startWindowManager()
    {
        // One that runs names another window of its own once replaced; one that ended may
        // have left its name behind, which the next one may take again.
        const QList<quint32> before = WindowSystem::maximisesWindows() ? items(rootWindow(), "_NET_SUPPORTING_WM_CHECK") : QList<quint32>();
        auto next = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Its settings as installed, none of a user's.
        environment.insert(QStringLiteral("HOME"), m_windowManagerHome.path());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        next->setProcessEnvironment(environment);
        next->setStandardOutputFile(QProcess::nullDevice());
        next->setStandardErrorFile(QProcess::nullDevice());
        next->start(QStringLiteral("openbox"), {QStringLiteral("--replace"), QStringLiteral("--sm-disable")});
        QVERIFY2(next->waitForStarted(30000), "openbox did not start");
        QTRY_VERIFY2_WITH_TIMEOUT(WindowSystem::maximisesWindows() && items(rootWindow(), "_NET_SUPPORTING_WM_CHECK") != before,
                                  "openbox did not take over", 30000);
        // The one replaced has ended by now.
        m_windowManager = std::move(next);
    }

    // Shows the help's box over the kiosk as the real prompt shows it (no web browser starts)
    // and runs `whileShown` on it; then the box must be on the screen over the kiosk, and a
    // touch on its OK answers it. False when no box was shown.
    bool withHelpBox(const std::function<void(QMessageBox *)> &whileShown)
    {
        QtPrompt boxes;
        Prompt::setInstance(&boxes);
        SetHelpOpener([](const QUrl &) { return false; });
        const auto restore = qScopeGuard([this] {
            SetHelpOpener({});
            Prompt::setInstance(m_prompt.get());
        });
        return withModal<QMessageBox>(
            [&](QMessageBox *box) {
                const auto close = qScopeGuard([box] {
                    if (box->isVisible())
                        box->reject();
                });
                QVERIFY(QTest::qWaitForWindowExposed(box));
                whileShown(box);
                if (QTest::currentTestFailed())
                    return;
                // Judged once the X server shows the box, over the kiosk, at its size; its
                // painting may lag behind on a busy machine.
                QTRY_VERIFY_WITH_TIMEOUT(serverView(box->winId()).viewable, WindowManagerWithinMs);
                QTRY_VERIFY_WITH_TIMEOUT(stackingPlace(box->winId()) > stackingPlace(m_window->winId()), WindowManagerWithinMs);
                QTRY_COMPARE_WITH_TIMEOUT(shownArea(box).size(), box->size(), WindowManagerWithinMs);
                QTRY_VERIFY2_WITH_TIMEOUT(shownFault(box).isEmpty(), qPrintable(shownFault(box)), BackWithinMs);
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                QVERIFY(!box->isVisible());
            },
            [this] {
                m_window->selectTab(1);
                m_window->pick("Adams, Ann");
                m_window->toolbarCommand(9);
            });
    }
#endif
};

QTEST_MAIN(tst_LocatorDialogs)
#include "tst_locatordialogs.moc"
