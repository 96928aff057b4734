#pragma once

#include "DialogSetUp.h"
#include "DialogValues.h"
#include "SetUpInput.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class Database;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class ReferenceLists;
class ReservationDialogModel;

namespace Desk {

class frmLocat;

// The reservation dialog: the one window through which a reservation or wait-list entry is
// made, changed, moved, cut by a gap, cancelled or deleted. The opener sets the action, the
// kind of item and its key (and, from a detail window, that window's person fields) and
// calls open(): the dialog sets itself up for the action and shows itself, or carries the
// action out at once and stays hidden. Its pages: dates and hours, attributes, and the
// choice of a location with its searches. OK stores through the engine; Cancel hides.
//
// The decisions are the model's (ReservationDialogModel); this window applies a set-up to
// its controls and reads them back as values.
class frmReservation : public QDialog
{
    Q_OBJECT
public:
    // Works on `db`, or on the program's main connection as it stands at each opening
    // (nullptr): the main connection is made anew when the database is reopened.
    frmReservation(ReferenceLists &lists, QWidget *parent = nullptr, Database *db = nullptr);
    ~frmReservation() override;

    // The decisions and working objects; nullptr while no database is open.
    ReservationDialogModel *model();
    // The opener's variables, then open() runs the activation. Unlike a window that sets
    // itself up at every return of the focus, the dialog sets itself up once per opening,
    // so what the user typed survives a look at another window.
    void setAction(int actionType, int targetType, int key);
    void setOpener(const std::optional<SetUpInput::Opener> &opener);
    // Runs the activation; true when the dialog is shown for the user.
    bool open(bool modal = false);

    void apply(const DialogSetUp &setUp);
    DialogValues values() const;

signals:
    // An action was carried out or stored: the opener refreshes what it lists.
    void actionDone();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void TabStrip1_Click();
    void cmdShow_Click();
    // Opens the floor map of the listed locations' common level (search mode).
    void cmdMap_Click();

public:
    // Called with each floor map before it is shown (tests answer the modal map through it).
    void setMapHook(std::function<void(frmLocat &)> hook) { m_mapHook = std::move(hook); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildDatesPage(QWidget *page);
    void buildAttributesPage(QWidget *page);
    void buildRoomPage(QWidget *page);
    void refreshCaptions();
    void criterionChosen();
    void searchProfileChosen();
    void listed(const QStringList &names);
    QStringList listedNames() const;
    // The common map level of the listed locations becomes the map button's Tag; the button
    // is enabled only for a level other than 0.
    void EnableMapButton();
    SetUpInput settings() const;
    // The activation of open(): false when the dialog is not to be shown (the action was
    // carried out at once, or refused).
    bool setUp();
    // Shows the dialog for the user: at once when modeless; shown modally, exec() runs again
    // once the hide that ended it is over.
    void showAgain();

    ReferenceLists &m_lists;
    Database *m_fixedDb;
    Database *m_modelDb = nullptr;
    int m_actionType = 0;
    int m_targetType = 0;
    int m_key = 0;
    std::optional<SetUpInput::Opener> m_opener;
    std::unique_ptr<ReservationDialogModel> m_model;
    bool m_applying = false;
    bool m_modal = false;     // open(true) runs exec()
    bool m_execAgain = false; // exec() ended by a commit's hide runs again
    std::function<void(frmLocat &)> m_mapHook;

    QTabBar *TabStrip1;
    QStackedWidget *m_pages;
    QCalendarWidget *lblFrom;
    QCalendarWidget *lblThrough;
    QLabel *lblStartHour;
    QLabel *lblEndHour;
    QSlider *slStart;
    QSlider *slEnd;
    QCheckBox *chkStartNow;
    QCheckBox *chkEndNow;
    QCheckBox *chkPermanent;
    QCheckBox *chkSplitEnabled;
    QLineEdit *txtName;
    QComboBox *cbOrganization;
    QComboBox *cbEventType;
    QComboBox *cbSearch;
    QSpinBox *txtAttendees;
    QComboBox *cbSearchProfile;
    QListWidget *List1;
    QLabel *txtAssetName;
    QPushButton *cmdMap;
    QComboBox *cbEventSearch;
    QComboBox *cbAreaSearch;
    QPushButton *cmdShow;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
};

} // namespace Desk
