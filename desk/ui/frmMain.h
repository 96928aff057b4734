#pragma once

#include "Outcome.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTabBar;
class QTimer;
class QToolBar;
class ShutdownTimer;
class frmAbout;
class frmLog;
class frmQuickReport;

namespace ServiceCenter {
class frmScmain;
}

namespace Desk {

class DeskWindows;
class KeyWatch;
class frmExProperties;
class frmExtend;
class frmReservation;

// The explorer window of dkmain, caption "Deskora Extended". A tab strip picks the kind of
// reference record (26 letter tabs for persons, then locations, areas, organizations, space
// types, search profiles and storage), the list shows the records of that kind, and the
// toolbar, the Edit menu, a double click or Enter add, delete, rename or open them through
// the reference-list commands. The status bar carries the wait-list in-tray.
//
// Its load opens the database, loads the translations and the reference lists while the
// splash is up; from then on, and whenever the window is shown, every 30 seconds its timer
// runs the shutdown check and refreshes the in-tray. Closing it (or File > Exit) ends the
// program.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The main start-up, run while the splash loads the window. Refused when a step stopped
    // it after telling the user itself (the program is then usually ending); Failed when a
    // step failed that handles no errors itself (the reference lists).
    Outcome load();

    // Loads the reference lists between two percentages of the progress bar; the reference
    // lists' own loader unless replaced (tests).
    using ListLoader = std::function<Outcome(int fromPercent, int toPercent)>;
    static void setLoadAllListsHook(ListLoader loader);

    QTimer *timer() const { return Timer1; }
    // The reservation dialog loaded at start-up (nullptr before the load).
    frmReservation *reservationForm() const;
    // The windows this main window registered for the reference-record operations.
    DeskWindows *windows() const { return m_windows.get(); }
    // Fills the list with the items of list kind `kind` (the reference lists' items, sorted).
    void FillMainList(int kind);
    // The selected tab's index, 1 to 32: the list kind of the commands.
    int selectedTab() const;
    void selectTab(int index);
    // The text of the selected list item; empty when none is selected.
    QString selectedText() const;
    // Wait-list entries counted by the last in-tray refresh, and the image it shows.
    int inTrayCount() const { return m_inTrayCount; }
    int inTrayImage() const { return m_inTrayImage; }
    // The caps-lock state the status bar shows.
    bool capsLock() const;

signals:
    // A click on the in-tray: the wait list is wanted.
    void waitListRequested();

public slots:
    // One tick of Timer1: the shutdown check, then the in-tray refresh.
    void Timer1_Timer();
    // Removes the wait-list entries that have ended, counts the rest and shows the count
    // and its picture in the status bar. Failed with the database's error when the table
    // could not be tidied or counted; the status bar then keeps what it showed.
    Outcome CheckIntray();
    // Runs when the window is first shown and each time it becomes active: the in-tray,
    // then the current list.
    void Form_Activate();
    // Refills the list for the selected tab; in a visible window the list takes the focus
    // and its first item is selected.
    void TabStrip1_Click();
    // The toolbar's handler: dispatches on the button's tag "Add", "Delete", "Rename" or
    // "Open"; any other tag does nothing.
    void Toolbar1_ButtonClick(const QString &tag);
    // Status bar panels are counted from 1: panels 1 and 2 (the in-tray) ask for the wait list.
    void StatusBar1_PanelClick(int panel);

    void mnuEditAdd_Click();
    void mnuEditRename_Click();
    void mnuEditDelete_Click();
    void mnuEditOpen_Click();
    // File > Close and Reopen Database: closes every database and opens DKR.MDB again.
    void reopenDatabase();
    // File > Re-Read Database: reloads every reference list.
    void rereadDatabase();
    // Help > About: the about box, modeless.
    void showAbout();
    // Admin > Properties: the program properties dialog, modal.
    void showProperties();
    // Admin > Log Viewer: the action log of every reservation.
    void showLog();
    void showExtend();
    // Report > Service Administration: dkmain's copy of the service center window, modeless,
    // with its shutdown-check timer off (this window runs that check).
    void showServiceCenter();
    // Report > Quick Reports: the quick reports dialog, modeless; one instance keeps its
    // choices between openings.
    void showQuickReports();
    // Report > Conference Reports: the report files of the data directory, modal.
    void showConferenceReports();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void bindTabKeys();
    void updateClockPanels();
    // The tick's work after the shutdown check: the wait list tidied and counted, its failure
    // in a box (see ShutdownTimer).
    void checkWaitList(bool answering);
    void refillSelectedTab() { FillMainList(selectedTab()); }
    Outcome loadAllLists(int fromPercent, int toPercent);
    // Runs a list command on the selected item; does nothing when none is selected.
    void withSelectedItem(const std::function<void(int kind, const QString &key)> &command);

    QTabBar *TabStrip1;
    QListWidget *ListView1;
    QToolBar *Toolbar1;
    QTimer *Timer1;
    QTimer *m_clockTimer;
    QMenu *mnuEdit = nullptr;
    QAction *mnuEditOpen = nullptr;
    QLabel *m_panelInTray;
    QLabel *m_panelCount;
    QLabel *m_panelReady;
    QLabel *m_panelCaps;
    KeyWatch *m_keyWatch = nullptr;
    QLabel *m_panelTime;
    QLabel *m_panelDate;
    frmAbout *m_about = nullptr;
    QPointer<frmExProperties> m_properties;
    QPointer<frmLog> m_log;
    QPointer<frmExtend> m_extend;
    QPointer<ServiceCenter::frmScmain> m_serviceCenter;
    QPointer<frmQuickReport> m_quickReport;
    QPointer<frmReservation> m_reservation;
    std::unique_ptr<DeskWindows> m_windows;
    int m_inTrayCount = 0;
    int m_inTrayImage = 0;
    bool m_unloading = false;
    bool m_filling = false;
    bool m_shown = false;                     // shown at least once: the list was filled
    ShutdownTimer *m_shutdownTimer = nullptr; // Timer1's check (owned by Timer1)
    bool m_checkingWaitList = false;          // a timer tick's wait-list check is running (its box may be up)
};

} // namespace Desk
