/*
 * Shows one record with its details and activity, and passes commands on its activity rows to
 * whoever listens. The opener fills the public variables and shows the window; `showEvent` then
 * runs `Form_Activate`, which reads the record and fills the widgets. Each activity row carries
 * its key and kind as item data, and the menu commands read these back and emit signals, so no
 * reservation is changed here. Closing clears the variables as well as the widgets, which makes
 * the window free for another record.
 */
#include "frmSelect.h"

#include "ExInits.h"
#include "GuiMiscUi.h"
#include "ListKind.h"
#include "ReferenceLists.h"
#include "SelectRecord.h"
#include "Settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

frmSelect::frmSelect(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmSelect"));
    resize(640, 460);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction *close = file->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("mnuClose"));
    connect(close, &QAction::triggered, this, &frmSelect::mnuClose_Click);
    QToolBar *toolbar = addToolBar(QStringLiteral("Commands"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    // The same action object serves menu and toolbar, so both trigger `mnuClose_Click`.
    toolbar->addAction(close);

    // The reservation commands, by their command numbers.
    QMenu *reservations = menuBar()->addMenu(QStringLiteral("&Reservation"));
    reservations->setObjectName(QStringLiteral("mnuReservation"));
    // The numbers are passed on unchanged in `reservationCommand`, so they must agree with what
    // its receiver expects; the order here is only the order in the menu.
    const struct
    {
        int command;
        const char *name;
        const char *caption;
    } commands[] = {
        {3, "mnuNewReservation", "&New Reservation..."},
        {4, "mnuNewWaitList", "New &Wait List Entry..."},
        {20, "mnuReserveWaitList", "&Reserve from Wait List..."},
        {8, "mnuChangeStart", "Change &Start..."},
        {10, "mnuChangeEnd", "Change &End..."},
        {9, "mnuMove", "&Move..."},
        {11, "mnuGap", "&Gap..."},
        {14, "mnuGuestExtension", "Guest E&xtension"},
        {16, "mnuCancelReservation", "&Cancel Started Reservation"},
        {7, "mnuDeleteReservation", "&Delete"},
    };
    for (const auto &c : commands) {
        QAction *action = reservations->addAction(QString::fromLatin1(c.caption));
        action->setObjectName(QString::fromLatin1(c.name));
        // The lambda takes a copy of the number because it runs long after the constructor, when
        // `commands` and the loop's `c` no longer exist.
        const int command = c.command;
        connect(action, &QAction::triggered, this, [this, command] { reservationCommand_Click(command); });
        if (command == 3 || command == 4)
            toolbar->addAction(action);
    }
    // The commands on a stored reservation of the activity list that open windows of their own.
    reservations->addSeparator();
    QAction *repeat = reservations->addAction(QStringLiteral("R&epeat..."));
    repeat->setObjectName(QStringLiteral("mnuRepeat"));
    connect(repeat, &QAction::triggered, this, [this] {
        // A key of 0 means that no reservation is selected, and the command then does nothing.
        if (const int key = selectedReservation())
            emit repeatCommand(key);
    });
    QAction *notes = reservations->addAction(QStringLiteral("N&otes..."));
    notes->setObjectName(QStringLiteral("mnuNotes"));
    connect(notes, &QAction::triggered, this, [this] {
        if (const int key = selectedReservation())
            emit notesCommand(key);
    });

    auto *central = new QWidget(this);
    m_picture = new QLabel(central);
    m_heading = new QLabel(central);
    m_heading->setObjectName(QStringLiteral("lblName"));
    QFont big = m_heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_heading->setFont(big);
    auto *head = new QHBoxLayout;
    head->addWidget(m_picture);
    head->addWidget(m_heading, 1);

    auto *details = new QGroupBox(QStringLiteral("Details"), central);
    m_fieldsBox = details;
    m_fields = new QFormLayout(details);
    m_status = new QLabel(central);
    m_status->setObjectName(QStringLiteral("lblStatus"));

    auto *activity = new QGroupBox(QStringLiteral("Activity"), central);
    lstActivity = new QTreeWidget(activity);
    lstActivity->setObjectName(QStringLiteral("lstActivity"));
    lstActivity->setRootIsDecorated(false);
    lstActivity->setHeaderLabels({QStringLiteral("Period"), QStringLiteral("Event"), QStringLiteral("Location"),
                                  QStringLiteral("Person")});
    lstActivity->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto *activityLayout = new QVBoxLayout(activity);
    activityLayout->addWidget(lstActivity);

    auto *layout = new QVBoxLayout(central);
    layout->addLayout(head);
    layout->addWidget(details);
    layout->addWidget(m_status);
    // The stretch factor gives spare height to the activity list, while the details keep the
    // height they need.
    layout->addWidget(activity, 1);
    setCentralWidget(central);
    CenterForm(this);
}

bool frmSelect::isFree() const
{
    // All the variables count, not just visibility: a window whose variables are filled but which
    // is not yet shown is already taken.
    return !isVisible() && ObjectName.isEmpty() && ObjectFirstName.isEmpty() && SelectType == 0 && ObjectNumber == 0;
}

SelectRecord::Key frmSelect::key() const
{
    return {SelectType, ObjectName, ObjectFirstName, ObjectNumber};
}

void frmSelect::recordDeleted(const QString &name, const QString &firstName, int selectType, int assetNumber)
{
    // The type is tested first so that a free window, whose key is empty, is not compared at all.
    if (SelectType != 0 && key().sameRecord({selectType, name, firstName, assetNumber}))
        mnuClose_Click();
}

void frmSelect::showEvent(QShowEvent *event)
{
    // The variables must be set before the window is shown, since the load starts here; changing
    // them later needs a call of `Form_Activate`.
    QMainWindow::showEvent(event);
    Form_Activate();
}

void frmSelect::reservationCommand_Click(int command)
{
    // These values stand for a new reservation and also go out when another command is used with
    // no row selected. Command 8 on a row of kind 1 with key 512 emits 8, 1, 512.
    int target = 1;
    int key = 0;
    if (command == 4) {
        target = 2;
    } else if (command != 3) {
        // The two roles read here are the ones `Form_Activate` writes on column 0.
        if (const QTreeWidgetItem *row = lstActivity->currentItem()) {
            key = row->data(0, Qt::UserRole).toInt();
            target = row->data(0, Qt::UserRole + 1).toInt();
        }
    }
    emit reservationCommand(command, target, key);
}

int frmSelect::selectedReservation() const
{
    const QTreeWidgetItem *row = lstActivity->currentItem();
    // Keys are given out for kind 1 only, so the key of a wait-list row cannot be taken for that
    // of a reservation.
    if (!row || row->data(0, Qt::UserRole + 1).toInt() != 1)
        return 0;
    return row->data(0, Qt::UserRole).toInt();
}

void frmSelect::clearFields()
{
    // `removeRow` also deletes the label and the value widget of the row. The rows below move up,
    // so row 0 is removed until none is left.
    while (m_fields->rowCount() > 0)
        m_fields->removeRow(0);
    lstActivity->clear();
    m_status->clear();
    m_searchProfile.clear();
    m_eventType.clear();
    m_organization.clear();
    m_area1.clear();
}

void frmSelect::Form_Activate()
{
    // Emptied before anything can return early, so that details of the previous record do not stay
    // under the new title.
    clearFields();
    const bool person = ListKind::isPersons(SelectType);
    // A person becomes "Last, First"; without a first name, or for another kind of record, the
    // name stands alone.
    const QString title = person && !ObjectFirstName.isEmpty() ? ObjectName + QStringLiteral(", ") + ObjectFirstName
                                                               : ObjectName;
    setWindowTitle(title);
    m_heading->setText(title);
    m_picture->setPixmap(windowIcon().pixmap(32, 32));

    Database *db = dbMain();
    // Without a database or a type the window keeps its title and stays empty.
    if (!db || SelectType == 0)
        return;
    bool ok = false;
    const int lookback = ReadSettingInt(SettingKeys::DatabaseLookback, &ok);
    SelectRecord record;
    // A look-back setting that cannot be read counts as 0 days.
    const Outcome loaded = record.load(*db, ReferenceLists::instance(), key(), ok ? lookback : 0);
    // `found` is asked before the outcome: without a record there is only the reason to show,
    // while a record whose load failed further on is still displayed, with the reason added at the
    // end.
    if (!record.found()) {
        m_status->setText(loaded.reason());
        return;
    }
    // The stored name replaces the title made from the variables, but the variables stay as they
    // are, so `key` still describes what the opener asked for.
    if (!record.name().isEmpty() && record.name() != title) {
        setWindowTitle(record.name());
        m_heading->setText(record.name());
    }
    m_searchProfile = record.searchProfile();
    m_eventType = record.eventType();
    m_organization = record.organization();
    m_area1 = record.firstArea();
    for (const SelectRecord::Field &field : record.fields()) {
        auto *value = new QLabel(field.value, m_fieldsBox);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_fields->addRow(field.caption + QLatin1Char(':'), value);
    }
    for (const SelectRecord::Activity &a : record.activity()) {
        auto *row = new QTreeWidgetItem(lstActivity, {a.period, a.name, a.location, a.person});
        // Key and kind sit on column 0, where the command handlers look for them; a row without
        // them would count as key 0 and kind 0.
        row->setData(0, Qt::UserRole, a.id);
        row->setData(0, Qt::UserRole + 1, int(a.kind));
    }
    if (!loaded)
        m_status->setText(loaded.reason());
}

// Menu, toolbar, window frame and `recordDeleted` all end here. The variables must be cleared
// along with the widgets, or `isFree` would go on reporting the hidden window as taken.
void frmSelect::mnuClose_Click()
{
    // Nothing on this window is edited, so there is no pane to save.
    clearFields();
    ObjectName.clear();
    ObjectFirstName.clear();
    SelectType = 0;
    ObjectNumber = 0;
    setWindowTitle(QString());
    m_heading->clear();
    hide();
}

void frmSelect::closeEvent(QCloseEvent *event)
{
    // The frame's close button does not pass through the Close action, so the clearing is called
    // here.
    mnuClose_Click();
    event->accept();
}
