#pragma once

#include "Blinker.h"
#include "IdleCycle.h"
#include "KioskCommands.h"
#include "LocatorLog.h"
#include "LocatorModel.h"
#include "LocatorWindowModel.h"

#include <QMainWindow>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

struct SettingKey;

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabBar;
class QTimer;
class QToolBar;
class Outcome;
class ScreenKeeper;

namespace Locator {

class frmSelfRes;
class frmSelfVacate;

// wherabout's window: a row of tabs, the floor picture of a level (or the list of a tab)
// under it, and the toolbar. It owns the model, shows an entry's place with a blinking
// marker and the kiosk's "You are Here" mark, and runs the kiosk's commands. Floor places
// are reasoned about in twips (FloorGeometry) and drawn at 15 twips a pixel.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(bool kiosk, QWidget *parent = nullptr);
    ~frmMain() override;

    // The start-up: settings, the first data load, the level pictures, the start view.
    // Refused when the program is ending.
    Outcome load();
    // Kiosk mode: an upper-case K anywhere on the command line.
    static bool isKiosk(const QStringList &arguments);
    // Whether a press on the floor picture opens the pop-up menu: the right button, and at a
    // kiosk only with Shift, Ctrl or Alt held, so that a passer-by cannot reach it.
    static bool opensMenu(bool kiosk, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    LocatorModel &model() { return m_model; }
    LocatorModel::Item current() const { return m_view.current(); }
    void setLog(const LocatorLog &log) { m_log = log; }
    // Where the printed map goes when no printer is installed.
    void setPdfPath(const QString &path) { m_pdfPath = path; }

    // The window's operations, as its controls and timers call them.
    void SetLists();
    void ResetMain();
    void selectTab(int listNumber);
    void pick(const QString &text);
    void toolbarCommand(int index);
    void pressOnPicture(QPoint pixels, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void popupCommand(int index);
    // The settings dialog, opened modally; OK stores what it shows.
    // Writes the press's point into the settings, key by key; false when a write failed and
    // the error box was not answered with Retry.
    bool storePoint(const QString &task, std::initializer_list<std::pair<SettingKey, int>> values);
    void showProperties();
    void timer1Tick();
    void timer2Tick();
    void roomTouched(int index);
    // The free-room buttons shown now.
    QList<QPushButton *> shownRoomButtons() const;
    // The floor levels the site has (level 0 is the ground plan).
    int levels() const { return nLevels; }

    frmSelfRes *selfRes();
    frmSelfVacate *selfVacate();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pop-up menu's items, in its order.
    enum PopupItem : int {
        Restore = 0,
        Minimize,
        Maximize,
        SetSystemLocation,
        SetDefaultLocation,
        Properties,
        Separator,
        ExitProgram,
    };

    void buildControls();
    // Gives the window `state` (minimised, maximised or normal) as the locator's own commands,
    // idle cycle and the outside program's Expand do.
    void showAs(Qt::WindowState state);
    bool loadStep(const std::function<Outcome()> &step);
    void setTask(const QString &task, bool shown);
    void layoutMap();
    void mapResized();
    void applyTabSizes();
    void placeLabel();
    FloorGeometry::Area mapArea() const;
    void showPosition(const Position &position);
    void placeMarker(QLabel *marker, QLabel *caption, int x, int y);
    void hideMarkers();
    void hideRoomButtons();
    void showLevel(int level);
    void refreshCaption();
    void showList();
    void hideList();
    void decideSelfService();
    void showInfo(const QString &title, const KeyedList<NameData> &list);
    // What Print prints for the entry picked: the place of its office where the office is
    // known and placed on a level the window has; none where it has nothing to print.
    std::optional<Position> printedPlace() const;
    void printPosition(const Position &position);
    void reserve();
    // The buttons of the free rooms of m_listing on the kiosk's level.
    void showRoomButtons();
    void vacate();
    void hint(int left, int top, const QString &text);
    QAction *button(const QString &key) const;
    LocatorModel::Item assetEntry(int asset) const { return m_model.location(asset); }
    void markPlace(const std::optional<LocatorWindowModel::Place> &place);

    bool m_kiosk;
    // At a kiosk: keeps the window filling the screen on every desktop, in the state the
    // locator itself gave it last.
    ScreenKeeper *m_keeper = nullptr;
    LocatorModel m_model;
    LocatorWindowModel m_view{m_model}; // the window's decisions, over m_model
    LocatorLog m_log;
    KioskCommands m_commands;
    KioskCommands::Listing m_listing;
    IdleCycle m_idle;
    bool m_reloadDue = false; // the idle cycle's reload, held while a window waits for an answer
    Blinker m_blink;
    QString m_pdfPath;
    QString m_lastTip;
    Position m_shown; // the place whose markers are on the map
    int m_pickX = 0, m_pickY = 0, m_pickLevel = 0;
    bool m_loading = false;
    QString m_task;
    int m_labelOptions = 0; // how many of Print, Help and Reserve are on
    int nLevels = 0;
    int nLocLevel = 0, nLocX = 0, nLocY = 0, nDefX = 0, nDefY = 0;
    int nTabHeight = 300; // twips

    QTabBar *TabStrip1;
    QListWidget *ListView1;
    QWidget *m_map;
    QList<QLabel *> imgMain;
    QList<QPixmap> m_pictures;
    QLabel *cmdHere, *cmdThere, *lblHere, *lblThere, *lblCommandPop, *picLabel;
    QList<QPushButton *> cmdCheck;
    QToolBar *Toolbar1;
    QMenu *mnuRoot;
    QTimer *Timer1, *Timer2;
    frmSelfRes *m_selfRes = nullptr;
    frmSelfVacate *m_selfVacate = nullptr;
};

} // namespace Locator
