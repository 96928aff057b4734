/*
 * Edits one reservation request on three pages (dates, attributes, room) and has ReservationCommit
 * store it. The opener calls setAction, then open; setUp asks the ReservationDialogModel what to
 * show and apply puts that into the controls. OK gathers the controls with values, and the
 * commit's answer decides whether the dialog stays away, returns as it was or is set up again. The
 * model belongs to one database connection and is rebuilt when that changes. Two flags steer the
 * rest: m_applying mutes handlers while controls are filled, m_execAgain restarts a modal showing.
 */
#include "frmReservation.h"

#include "frmLocat.h"

#include "Clock.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "Help.h"
#include "HourCaption.h"
#include "Translate.h"
#include "ListKind.h"
#include "MainDatabaseWatch.h"
#include "ProgramProperties.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "ReservationCommit.h"
#include "ReservationDialogModel.h"
#include "TranslateForm.h"
#include "WindowValues.h"
#include "frmConfirmation.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace Desk {

namespace {

// Returns the widget with its own type, so creating, naming and storing it fit into one
// expression.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Accepts text that is not in its list; NoInsert keeps such text from being added as an entry.
QComboBox *comboBox(QWidget *parent, const char *name)
{
    auto *box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Has 25 stops, 0 to 24, so both the midnight that opens a day and the one that closes it can be
// set. The ticks stand at 0, 6, 12, 18 and 24.
QSlider *hourSlider(QWidget *parent, const char *name)
{
    auto *slider = named(new QSlider(Qt::Horizontal, parent), name);
    slider->setRange(0, 24);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(6);
    return slider;
}

// Swaps the entries but keeps the text, even if the new entries don't contain it. clear() wipes
// the text and addItems selects the first entry, hence the saved copy and the index -1. A box that
// can't be edited has no text to restore and ends with nothing selected.
void setItems(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// The range goes in before the date, because the calendar forces a selected date into the range it
// has at that moment; under the old range a valid new date could be moved.
void applyCalendar(QCalendarWidget *calendar, const DialogSetUp::Calendar &c)
{
    calendar->setDateRange(c.earliest, c.latest);
    calendar->setSelectedDate(c.selected);
    calendar->setVisible(c.shown);
}

// A missing value or enabled state leaves the slider as it was; its visibility is set each time.
void applySlider(QSlider *slider, const DialogSetUp::Slider &s)
{
    if (s.value)
        slider->setValue(*s.value);
    if (s.enabled)
        slider->setEnabled(*s.enabled);
    slider->setVisible(s.shown);
}

} // namespace

// A database passed in serves the dialog for its whole life. Without one, model() follows the
// program's main connection.
frmReservation::frmReservation(ReferenceLists &lists, QWidget *parent, Database *db)
    : QDialog(parent), m_lists(lists), m_fixedDb(db)
{
    setObjectName(QStringLiteral("frmReservation"));
    setWindowTitle(QStringLiteral("Reservation"));
    UseHelpSection(this, QStringLiteral("reservations"));
    // What the dialog was set up on goes with the main connection: it closes as Cancel does,
    // and the next opening starts afresh on the reopened database.
    connect(&MainDatabaseWatch::instance(), &MainDatabaseWatch::aboutToClose, this, [this] {
        // A fixed database is not tied to the main connection, so its dialog stays open.
        if (m_fixedDb)
            return;
        // Cancel runs first because it still writes to the model. The model then goes before the
        // connection it works on is closed, and model() builds another at the next set-up.
        cmdCancel_Click();
        m_model.reset();
        m_modelDb = nullptr;
    });

    TabStrip1 = named(new QTabBar(this), "TabStrip1");
    for (const char *tab : {"&Dates and Times", "Reservation &Attributes", "&Pick Room"})
        TabStrip1->addTab(QString::fromLatin1(tab));
    m_pages = new QStackedWidget(this);
    for (int i = 1; i <= 3; ++i) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("picTab%1").arg(i));
        m_pages->addWidget(page);
    }
    // The pages are built before the loop over the buttons below, since buildRoomPage creates
    // cmdMap and cmdShow. Their order must match the tabs, as TabStrip1_Click pairs the two by
    // position.
    buildDatesPage(m_pages->widget(0));
    buildAttributesPage(m_pages->widget(1));
    buildRoomPage(m_pages->widget(2));

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    // The dialog has no default button: Return typed into a box or on a control stores
    // nothing; OK runs on its click (or Space on the button itself).
    for (QPushButton *button : {cmdOK, cmdCancel, cmdMap, cmdShow})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    connect(TabStrip1, &QTabBar::currentChanged, this, &frmReservation::TabStrip1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmReservation::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReservation::cmdCancel_Click);

    // Form_Load: the pick lists with an empty first entry.
    cbEventType->addItems(lists.FillComboBox(PickListType::EventTypes, true));
    cbOrganization->addItems(lists.FillComboBox(PickListType::Organizations, true));
    cbSearch->addItems(lists.FillComboBox(PickListType::SearchProfiles, true));
    TranslateForm(this);
    CenterForm(this);
}

// Defined here, where ReservationDialogModel is a complete type, which deleting the owned model
// requires.
frmReservation::~frmReservation() = default;

// Besides the layout, sets up how the controls follow each other: the two dates, the "Now" boxes
// that lock their date and hour, and the hour captions.
void frmReservation::buildDatesPage(QWidget *page)
{
    lblFrom = named(new QCalendarWidget(page), "lblFrom");
    lblThrough = named(new QCalendarWidget(page), "lblThrough");
    for (QCalendarWidget *calendar : {lblFrom, lblThrough})
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    lblStartHour = named(new QLabel(QStringLiteral("Start at Midnight AM"), page), "lblStartHour");
    lblEndHour = named(new QLabel(QStringLiteral("End at Midnight PM"), page), "lblEndHour");
    slStart = hourSlider(page, "slStart");
    slEnd = hourSlider(page, "slEnd");
    chkStartNow = named(new QCheckBox(QStringLiteral("Start Now"), page), "chkStartNow");
    chkEndNow = named(new QCheckBox(QStringLiteral("End Now"), page), "chkEndNow");
    chkPermanent = named(new QCheckBox(QStringLiteral("Permanent"), page), "chkPermanent");
    chkSplitEnabled = named(new QCheckBox(QStringLiteral("Split to fit if needed"), page), "chkSplitEnabled");

    auto *grid = new QGridLayout(page);
    grid->addWidget(named(new QLabel(QStringLiteral("From"), page), "Label4"), 0, 0);
    grid->addWidget(named(new QLabel(QStringLiteral("Through"), page), "Label5"), 0, 1);
    grid->addWidget(lblFrom, 1, 0);
    grid->addWidget(lblThrough, 1, 1);
    grid->addWidget(lblStartHour, 2, 0);
    grid->addWidget(lblEndHour, 2, 1);
    grid->addWidget(slStart, 3, 0);
    grid->addWidget(slEnd, 3, 1);
    grid->addWidget(chkStartNow, 4, 0);
    grid->addWidget(chkEndNow, 4, 1);
    grid->addWidget(chkPermanent, 5, 0);
    grid->addWidget(chkSplitEnabled, 5, 1);
    grid->setRowStretch(6, 1);

    // The end date never stays before the start date, whichever calendar is clicked.
    connect(lblFrom, &QCalendarWidget::selectionChanged, this, [this] {
        // With From on the 10th and Through on the 12th, choosing the 15th as From moves Through
        // to the 15th. That change fires the other handler, which finds equal dates and stops.
        // While apply sets the two dates one after the other, m_applying keeps a half-filled pair
        // from being corrected.
        if (!m_applying && lblThrough->selectedDate() < lblFrom->selectedDate())
            lblThrough->setSelectedDate(lblFrom->selectedDate());
    });
    connect(lblThrough, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_applying && lblThrough->selectedDate() < lblFrom->selectedDate())
            lblFrom->setSelectedDate(lblThrough->selectedDate());
    });
    // Ticking "Now" locks the date and hour but keeps their values, so unticking brings the
    // earlier choice back.
    connect(chkStartNow, &QCheckBox::toggled, this, [this](bool now) {
        lblFrom->setEnabled(!now);
        slStart->setEnabled(!now);
    });
    connect(chkEndNow, &QCheckBox::toggled, this, [this](bool now) {
        lblThrough->setEnabled(!now);
        slEnd->setEnabled(!now);
    });
    // Fires when apply moves the slider too; refreshCaptions afterwards replaces this text with
    // the settled wording.
    connect(slStart, &QSlider::valueChanged, this,
            [this](int hour) { lblStartHour->setText(HourCaption::sliding(true, hour)); });
    connect(slEnd, &QSlider::valueChanged, this,
            [this](int hour) { lblEndHour->setText(HourCaption::sliding(false, hour)); });
}

void frmReservation::buildAttributesPage(QWidget *page)
{
    txtName = named(new QLineEdit(page), "txtName");
    // The limit also cuts a longer name set by apply.
    txtName->setMaxLength(50);
    cbOrganization = comboBox(page, "cbOrganization");
    cbEventType = comboBox(page, "cbEventType");
    cbSearch = comboBox(page, "cbSearch");
    // The attendee count with its up-down arrows in one box, which takes digits only.
    txtAttendees = named(new QSpinBox(page), "txtAttendees");
    txtAttendees->setRange(0, 9999);
    txtAttendees->setValue(1);

    auto *form = new QFormLayout(page);
    form->addRow(named(new QLabel(QStringLiteral("Event Name"), page), "Label1"), txtName);
    form->addRow(named(new QLabel(QStringLiteral("Organization"), page), "Label10"), cbOrganization);
    form->addRow(named(new QLabel(QStringLiteral("Event Type"), page), "Label9"), cbEventType);
    form->addRow(named(new QLabel(QStringLiteral("Search Profile"), page), "Label2"), cbSearch);
    form->addRow(named(new QLabel(QStringLiteral("Attendees"), page), "Label15"), txtAttendees);

    // Reacts to every change of the text, so typing a profile name reloads the criteria at each
    // keystroke.
    connect(cbSearch, &QComboBox::currentTextChanged, this, [this] {
        if (!m_applying)
            searchProfileChosen();
    });
}

void frmReservation::buildRoomPage(QWidget *page)
{
    // Not editable, unlike the other boxes: the entry's position is what counts, since the
    // criterion number is its index plus one.
    cbSearchProfile = named(new QComboBox(page), "cbSearchProfile");
    List1 = named(new QListWidget(page), "List1");
    txtAssetName = named(new QLabel(page), "txtAssetName");
    txtAssetName->setFrameShape(QFrame::StyledPanel);
    txtAssetName->setMinimumWidth(160);
    cmdMap = named(new QPushButton(QStringLiteral("Show Map"), page), "cmdMap");
    // Enabled by a criterion search whose locations share one map level (its Tag).
    cmdMap->setProperty("Tag", 0);
    cmdMap->setEnabled(false);
    connect(cmdMap, &QPushButton::clicked, this, &frmReservation::cmdMap_Click);
    auto *frame = named(new QGroupBox(QStringLiteral("Quick Search"), page), "Frame1");
    cbEventSearch = comboBox(frame, "cbEventSearch");
    cbAreaSearch = comboBox(frame, "cbAreaSearch");
    cmdShow = named(new QPushButton(QStringLiteral("Show"), frame), "cmdShow");
    auto *quick = new QHBoxLayout(frame);
    quick->addWidget(named(new QLabel(QStringLiteral("Any"), frame), "Label3"));
    quick->addWidget(cbEventSearch, 1);
    quick->addWidget(named(new QLabel(QStringLiteral("In"), frame), "Label6"));
    quick->addWidget(cbAreaSearch, 1);
    quick->addWidget(cmdShow);

    auto *grid = new QGridLayout(page);
    grid->addWidget(named(new QLabel(QStringLiteral("Search Criteria"), page), "Label7"), 0, 0);
    grid->addWidget(cbSearchProfile, 0, 1, 1, 2);
    grid->addWidget(List1, 1, 0, 3, 2);
    grid->addWidget(named(new QLabel(QStringLiteral("Loc. Choice"), page), "Label11"), 1, 2);
    grid->addWidget(txtAssetName, 2, 2, Qt::AlignTop);
    grid->addWidget(cmdMap, 3, 2, Qt::AlignBottom);
    grid->addWidget(frame, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // activated is sent for the user's choice alone, so refilling the box starts no search. It is
    // also sent when the same entry is chosen again, which repeats the search.
    connect(cbSearchProfile, &QComboBox::activated, this, [this] { criterionChosen(); });
    connect(cmdShow, &QPushButton::clicked, this, &frmReservation::cmdShow_Click);
    // A room is chosen as it is selected, by a click or by the arrow keys; a click on the
    // room selected already chooses it again (after the map chose another, say).
    const auto choose = [this](QListWidgetItem *item) {
        if (item && item->isSelected())
            txtAssetName->setText(item->text());
    };
    connect(List1, &QListWidget::itemClicked, this, choose);
    connect(List1, &QListWidget::itemSelectionChanged, this, [this, choose] {
        const QList<QListWidgetItem *> selected = List1->selectedItems();
        // Emptying the list leaves nothing selected; the room chosen before then stays in
        // txtAssetName.
        if (!selected.isEmpty())
            choose(selected.first());
    });
    // The listed rooms answer the search text as it was, so changing either box empties the list
    // until Show is pressed.
    for (QComboBox *box : {cbEventSearch, cbAreaSearch}) {
        connect(box, &QComboBox::currentTextChanged, this, [this] {
            if (!m_applying)
                List1->clear();
        });
    }
}

// Returns the model for the current connection, or nullptr when no database is open. The handlers
// use m_model directly, so they work on what the last set-up left.
ReservationDialogModel *frmReservation::model()
{
    Database *db = m_fixedDb ? m_fixedDb : dbMain();
    if (db != m_modelDb || !m_model) {
        // A new main connection (the database was reopened): the working objects start
        // afresh on it.
        m_model.reset();
        m_modelDb = db;
        if (db)
            m_model = std::make_unique<ReservationDialogModel>(*db, m_lists);
    }
    if (m_model) {
        // Copied in at each call, because the model may have just been made and setAction and
        // setOpener store their values in the dialog only.
        m_model->ActionType = m_actionType;
        m_model->TargetType = m_targetType;
        m_model->Key = m_key;
        m_model->opener = m_opener;
    }
    return m_model.get();
}

// Takes effect at the next set-up; a dialog already on screen does not change.
void frmReservation::setAction(int actionType, int targetType, int key)
{
    m_actionType = actionType;
    m_targetType = targetType;
    m_key = key;
}

void frmReservation::setOpener(const std::optional<SetUpInput::Opener> &opener)
{
    m_opener = opener;
}

SetUpInput frmReservation::settings() const
{
    // Read afresh at every set-up: the properties dialog may have changed them.
    const ProgramProperties properties = ProgramProperties::read();
    SetUpInput input;
    input.partDays = properties.partDays;
    input.defaultStart = properties.defaultStart;
    input.defaultEnd = properties.defaultEnd;
    return input;
}

// Returns true if the dialog was shown, for a modal one after it has closed. False means that
// setUp left nothing to show: no database, nothing for the user to do, or a request committed
// straight away.
bool frmReservation::open(bool modal)
{
    if (!setUp())
        return false;
    if (modal) {
        // Each hide ends exec(): a commit refused with the dialog out of sight runs it again.
        m_modal = true;
        do {
            // Reset before each run. After a refused OK, showAgain sets the flag while this exec()
            // is still unwinding, and the loop shows the dialog once more; after Cancel it stays
            // false and the loop ends.
            m_execAgain = false;
            exec();
        } while (m_execAgain);
        m_modal = false;
    } else {
        showAgain();
    }
    return true;
}

// Prepares the dialog but leaves showing it to the caller: true means it is ready to show. Also
// used by cmdOK_Click to load a reservation again.
bool frmReservation::setUp()
{
    // Rooms found for an earlier request would not fit the dates about to be set.
    List1->clear();
    if (!model()) {
        Prompt::instance().message(Translate(QStringLiteral("The database is not open.")), Prompt::Ok,
                                   Prompt::Exclamation);
        hide();
        return false;
    }
    const ReservationDialogModel::Activation activation = m_model->activate(Clock::instance().now(), settings());
    // A new reservation's set-up turns any target into a reservation.
    m_targetType = m_model->TargetType;
    // Nothing to show still counts as a finished action, so the opener is told.
    if (!activation.show) {
        hide();
        emit actionDone();
        return false;
    }
    if (activation.setUp)
        apply(*activation.setUp);
    // Comes after apply, since the captions are made from the hours and visibility it sets.
    if (activation.refreshCaptions)
        refreshCaptions();
    // The commit reads the request from the controls, so they must be filled by now. If the dialog
    // was not visible, a refusal here does not bring it up.
    if (activation.commitNow) {
        cmdOK_Click();
        return false;
    }
    return true;
}

void frmReservation::showAgain()
{
    // In a modal showing, show() would bring the window back without the blocking exec(), so the
    // flag asks open's loop for another round.
    if (m_modal) {
        m_execAgain = true;
        return;
    }
    show();
    raise();
    activateWindow();
}

// Optional parts that the set-up leaves out keep what the control held before; the dates, tabs,
// visibility and check boxes handled here are set each time.
void frmReservation::apply(const DialogSetUp &s)
{
    // Without the flag, setting cbSearch would run searchProfileChosen, which reloads the criteria
    // and clears the room, and the quick search boxes would empty the list.
    m_applying = true;
    setWindowTitle(s.caption);
    // Whose reservation the dialog holds, for an end that names what was typed in it.
    QString last = m_opener ? m_opener->last : QString();
    QString first = m_opener ? m_opener->first : QString();
    // The person named by the set-up takes precedence over the opener's.
    if (s.person) {
        last = s.person->lastName;
        first = s.person->firstName;
    }
    // The name reads "Last, First", or the last name alone when there is no first name. Without a
    // last name the record gets an empty name.
    WindowValues::nameRecord(this, last.isEmpty() ? QString()
                                                  : Translate(QStringLiteral("the reservation of %1"))
                                                        .arg(first.isEmpty() ? last : last + QStringLiteral(", ") + first));
    // Removing the last tab makes the current index -1, which TabStrip1_Click turns into the first
    // page. That page must be in front when refreshCaptions asks whether the calendars are
    // visible.
    while (TabStrip1->count() > 0)
        TabStrip1->removeTab(0);
    for (const DialogSetUp::Tab &tab : s.tabs) {
        const int index = TabStrip1->addTab(tab.caption);
        TabStrip1->setTabToolTip(index, tab.toolTip);
        TabStrip1->setTabData(index, tab.key);
    }
    applyCalendar(lblFrom, s.from);
    applyCalendar(lblThrough, s.through);
    applySlider(slStart, s.start);
    applySlider(slEnd, s.end);
    chkPermanent->setChecked(s.permanent);
    chkPermanent->setEnabled(s.permanentEnabled);
    // Splitting is not carried over from the reservation shown before.
    chkSplitEnabled->setChecked(false);

    if (s.name)
        txtName->setText(*s.name);
    if (s.eventType)
        cbEventType->setEditText(*s.eventType);
    if (s.organization)
        cbOrganization->setEditText(*s.organization);
    // Entries go in before the text here and in the pairs below: setItems puts the box's old text
    // back, and the set-up's own text then replaces it.
    if (s.searchItems)
        setItems(cbSearch, *s.searchItems);
    if (s.search)
        cbSearch->setEditText(*s.search);
    if (s.criteria)
        setItems(cbSearchProfile, *s.criteria);
    if (s.criterion && cbSearchProfile->isEditable())
        cbSearchProfile->setEditText(*s.criterion);
    if (s.areaItems)
        setItems(cbAreaSearch, *s.areaItems);
    if (s.areaSearch)
        cbAreaSearch->setEditText(*s.areaSearch);
    if (s.eventItems)
        setItems(cbEventSearch, *s.eventItems);
    if (s.eventSearch)
        cbEventSearch->setEditText(*s.eventSearch);
    if (s.assetName)
        txtAssetName->setText(*s.assetName);
    m_applying = false;
}

// Brings the captions and "Now" boxes in line with the controls just set and returns to the first
// tab.
void frmReservation::refreshCaptions()
{
    lblStartHour->setText(HourCaption::settled(true, slStart->value()));
    lblEndHour->setText(HourCaption::settled(false, slEnd->value()));
    // isVisibleTo tells whether the calendar will show once the dialog does; isVisible would be
    // false while the dialog is still hidden.
    chkStartNow->setVisible(lblFrom->isVisibleTo(this));
    chkEndNow->setVisible(lblThrough->isVisibleTo(this));
    chkStartNow->setChecked(false);
    chkEndNow->setChecked(false);
    TabStrip1->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when the first tab is already
    // current.
    TabStrip1_Click();
}

// Takes the dates and hours as the controls show them, with the "Now" boxes passed alongside;
// start(now) and end(now) of the result are given the current time separately. Typed texts are
// trimmed, the room name is not.
DialogValues frmReservation::values() const
{
    DialogValues v;
    v.from = DialogMoment(lblFrom->selectedDate(), slStart->value());
    v.through = DialogMoment(lblThrough->selectedDate(), slEnd->value());
    v.startNow = chkStartNow->isChecked();
    v.endNow = chkEndNow->isChecked();
    v.permanent = chkPermanent->isChecked();
    v.split = chkSplitEnabled->isChecked();
    v.name = txtName->text().trimmed();
    v.eventType = cbEventType->currentText().trimmed();
    v.organization = cbOrganization->currentText().trimmed();
    v.search = cbSearch->currentText().trimmed();
    // Counted from 1: the first entry gives 1, and no selection, index -1, gives 0.
    v.criterion = cbSearchProfile->currentIndex() + 1;
    v.attendees = txtAttendees->value();
    v.assetName = txtAssetName->text();
    return v;
}

// Limits the index at both ends: -1, when there are no tabs, shows the first page, and a tab
// beyond the last page shows the last one.
void frmReservation::TabStrip1_Click()
{
    const int index = qMax(0, TabStrip1->currentIndex());
    m_pages->setCurrentIndex(qMin(index, m_pages->count() - 1));
}

// The new profile brings other criteria, so the chosen room and the listed ones are dropped. No
// criterion is selected afterwards, and values() reports 0 until the user picks one.
void frmReservation::searchProfileChosen()
{
    if (!m_model)
        return;
    setItems(cbSearchProfile, m_model->loadProfile(cbSearch->currentText().trimmed()));
    txtAssetName->clear();
    List1->clear();
}

void frmReservation::listed(const QStringList &names)
{
    List1->clear();
    List1->addItems(names);
}

void frmReservation::criterionChosen()
{
    if (!m_model)
        return;
    const int criterion = cbSearchProfile->currentIndex() + 1;
    if (criterion < 1)
        return;
    Prompt::instance().setBusy(true);
    const DialogValues v = values();
    // One reading of the clock serves both ends, so a period that starts and ends "now" can't be
    // skewed by time passing between two readings.
    const QDateTime now = Clock::instance().now();
    const ::Result<QStringList> found = m_model->searchCriterion(criterion, v.start(now), v.end(now));
    // The busy state ends before a message can appear.
    Prompt::instance().setBusy(false);
    // Three outcomes: names replace the list, a failure is shown, and a refusal leaves the list as
    // it was without a word. The map button is then set from whatever the list holds.
    if (found)
        listed(*found);
    else if (found.isFailed())
        Prompt::instance().message(InUsersWords(found.outcome()), Prompt::Ok, Prompt::Exclamation);
    EnableMapButton();
}

// Keeps the shared map level in the button's Tag, where cmdMap_Click reads it. Level 0, also used
// when there is no model, means no map and disables the button.
void frmReservation::EnableMapButton()
{
    const int level = m_model ? m_model->mapLevel(listedNames()) : 0;
    cmdMap->setProperty("Tag", level);
    cmdMap->setEnabled(level != 0);
}

QStringList frmReservation::listedNames() const
{
    QStringList names;
    for (int i = 0; i < List1->count(); ++i)
        names.append(List1->item(i)->text());
    return names;
}

void frmReservation::cmdMap_Click()
{
    const int level = cmdMap->property("Tag").toInt();
    if (level == 0)
        return;
    // A new map for each press, marking the listed locations.
    frmLocat map(m_lists, this);
    map.nSearchMode = true;
    map.locations = listedNames();
    map.strPicturePath = frmLocat::picturePath(level);
    // The hook gets the map fully prepared but not yet shown.
    if (m_mapHook)
        m_mapHook(map);
    map.showModal();
    map.nSearchMode = false;
    // Leaving the map without a choice keeps the room chosen earlier.
    if (!map.chosen.isEmpty())
        txtAssetName->setText(map.chosen);
    // The dialog's return to the front empties the location list.
    List1->clear();
}

void frmReservation::cmdShow_Click()
{
    if (!m_model)
        return;
    // The quick search takes the dates and hours as they stand, "Now" or not.
    const DialogValues v = values();
    Prompt::instance().setBusy(true);
    // The area is the first argument, although its box comes second on the page.
    const ::Result<QStringList> found = m_model->quickSearch(cbAreaSearch->currentText().trimmed(),
                                                             cbEventSearch->currentText().trimmed(),
                                                             v.from.toDateTime(), v.through.toDateTime());
    Prompt::instance().setBusy(false);
    if (found)
        listed(*found);
    else if (found.isFailed())
        Prompt::instance().message(InUsersWords(found.outcome()), Prompt::Ok, Prompt::Exclamation);
}

// Hands the request to the commit and acts on its answer. Stored and Reload tell the opener
// through actionDone; KeepOpen and Hide do not.
void frmReservation::cmdOK_Click()
{
    if (!m_model)
        return;
    // The commit's questions and messages stand alone: the dialog is out of sight while they
    // are up, so no key the user types on after OK reaches its controls or buttons.
    const bool shown = isVisible();
    hide();
    Prompt::instance().setBusy(true);
    ReservationCommit commit(*m_model, m_lists);
    const ReservationCommit::Answer answer = commit.commit(values(), Clock::instance().now());
    Prompt::instance().setBusy(false);
    switch (answer) {
    case ReservationCommit::Stored:
        // The confirmation gets the dialog's parent as its owner where there is one, because the
        // dialog itself is hidden by now.
        if (commit.confirmation() > 0)
            frmConfirmation::showFor(parentWidget() ? parentWidget() : this, m_lists, m_model->database(), commit.confirmation());
        emit actionDone();
        return;
    case ReservationCommit::KeepOpen:
        // Refused: the user changes the request in the dialog shown again as it was.
        m_model->Result = 0;
        // Brought back only if it was visible when OK ran; a commit started by setUp on a hidden
        // dialog stays out of sight.
        if (shown)
            showAgain();
        return;
    case ReservationCommit::Reload:
        // Another desk changed the reservation: show it as it now stands.
        if (setUp() && shown)
            showAgain();
        emit actionDone();
        return;
    case ReservationCommit::Hide:
        m_model->Result = 0;
        return;
    }
}

// Also called when the main connection is about to close, possibly before a model was made, hence
// the null test. The opener gets no actionDone.
void frmReservation::cmdCancel_Click()
{
    if (m_model)
        m_model->Result = 0;
    hide();
}

// The window's close box ends the dialog without a result, as the Cancel button does.
void frmReservation::closeEvent(QCloseEvent *event)
{
    if (m_model)
        m_model->Result = 0;
    QDialog::closeEvent(event);
}

} // namespace Desk
