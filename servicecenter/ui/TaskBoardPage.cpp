/*
 * Shows the tasks of one view singly, on top of a TaskBoard that keeps the tasks and the place
 * among them. ShowTasks() gathers the range and boxes into a filter, has the board load the chosen
 * view and then calls ShowCurrentTask(), which the four step buttons also call once they have
 * moved the board. A click on a completion box stores the mark through the board. The page keeps
 * no copy of the task: labels, boxes and button states are set from m_board.current() each time.
 */
#include "TaskBoardPage.h"

#include "Clock.h"
#include "Controls.h"
#include "DateRange.h"
#include "ErrorBox.h"
#include "GuiMisc.h"
#include "NoteWindows.h"
#include "Prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace ServiceCenter {

namespace {
// Gives a value a sunken panel at least 160 pixels wide, so that an empty value still shows as a
// field.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    QLabel *label = makeLabel(parent, name, QString());
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(160);
    label->setAutoFillBackground(true); // a field of its own, whatever the frame around it paints
    return label;
}
} // namespace

// Builds and connects the widgets but loads no tasks: the event frame stays hidden until
// ShowTasks() finds one to show.
TaskBoardPage::TaskBoardPage(const QString &prefix, QWidget *parent) : QWidget(parent), m_prefix(prefix)
{
    QGroupBox *range = makeFrame(this, "fraDateRange", QStringLiteral("Date Range"));
    DateRange1 = new DateRange(range);
    DateRange1->setObjectName(QStringLiteral("DateRange1"));
    const QDate today = Clock::instance().today();
    DateRange1->setRange(today, today);
    cmdShowTasks = makeButton(range, "cmdShowTasks", QStringLiteral("Show Tasks"));
    chkConferenceView = makeCheck(range, "chkConferenceView", QStringLiteral("Exclude Conf. Rooms"));
    chkCompleted = makeCheck(range, "chkCompleted", QStringLiteral("Uncompleted Only"));
    auto *rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(DateRange1, 0, 0, 1, 3);
    rangeLayout->addWidget(chkConferenceView, 1, 0);
    rangeLayout->addWidget(chkCompleted, 1, 1);
    rangeLayout->addWidget(cmdShowTasks, 1, 2, Qt::AlignRight);

    QGroupBox *views = makeFrame(this, "fraViewType", QStringLiteral("Task"));
    auto *viewLayout = new QVBoxLayout(views);
    // The order has to be that of the TaskView values, since optViewType_Click() casts a button's
    // index to TaskView. The completion boxes take their captions from the same list, and a
    // further view would need a caption here too.
    const QStringList captions{QStringLiteral("Move In"), QStringLiteral("Move Out"), QStringLiteral("Phone Connect"),
                               QStringLiteral("Phone Disconnect")};
    for (int i = 0; i < kTaskViewCount; ++i) {
        optViewType[i] = makeOption(views, QStringLiteral("optViewType%1").arg(i), captions.at(i));
        viewLayout->addWidget(optViewType[i]);
    }
    optViewType[0]->setChecked(true);
    viewLayout->addStretch();

    frEvent = makeFrame(this, "frEvent", QString());
    chkSLockStart = makeCheck(frEvent, "chkSLockStart", captions.at(0));
    chkSLockEnd = makeCheck(frEvent, "chkSLockEnd", captions.at(1));
    chkTLockStart = makeCheck(frEvent, "chkTLockStart", captions.at(2));
    chkTLockEnd = makeCheck(frEvent, "chkTLockEnd", captions.at(3));
    cmdNotes = makeButton(frEvent, "cmdNotes", QStringLiteral("Notes"));
    cmdFirst = makeButton(frEvent, "cmdFirst", QStringLiteral("First"));
    cmdPrev = makeButton(frEvent, "cmdPrev", QStringLiteral("Prev."));
    cmdNext = makeButton(frEvent, "cmdNext", QStringLiteral("Next"));
    cmdLast = makeButton(frEvent, "cmdLast", QStringLiteral("Last"));
    lblLastName = valueLabel(frEvent, "lblLastName");
    lblFirstName = valueLabel(frEvent, "lblFirstName");
    lblOrganization = valueLabel(frEvent, "lblOrganization");
    lblEnd = valueLabel(frEvent, "lblEnd");
    lblEvent = valueLabel(frEvent, "lblEvent");
    lblAttendees = valueLabel(frEvent, "lblAttendees");
    lblAssetName = valueLabel(frEvent, "lblAssetName");
    auto *eventLayout = new QGridLayout(frEvent);
    const QList<QPair<QString, QLabel *>> values{
        {QStringLiteral("Last Name"), lblLastName},
        {QStringLiteral("First Name"), lblFirstName},
        {QStringLiteral("Organization"), lblOrganization},
        {QStringLiteral("Duration"), lblEnd},
        {QStringLiteral("Event Type"), lblEvent},
        {QStringLiteral("Attendees"), lblAttendees},
        {QStringLiteral("Location"), lblAssetName}};
    int row = 0;
    for (const auto &[caption, label] : values) {
        auto *fixed = new QLabel(caption, frEvent);
        // mid(3) drops the leading "lbl", so the caption beside lblLastName is named
        // lblCaptionLastName.
        fixed->setObjectName(QStringLiteral("lblCaption") + label->objectName().mid(3));
        eventLayout->addWidget(fixed, row, 0);
        eventLayout->addWidget(label, row, 1);
        ++row;
    }
    auto *boxes = new QVBoxLayout;
    for (QCheckBox *box : {chkSLockStart, chkSLockEnd, chkTLockStart, chkTLockEnd})
        boxes->addWidget(box);
    boxes->addStretch();
    boxes->addWidget(cmdNotes);
    // After the loop row equals the number of values, 7: the boxes span rows 0 to 6 beside the
    // values, and the step buttons go into row 7 across all three columns.
    eventLayout->addLayout(boxes, 0, 2, row, 1);
    auto *navigation = new QHBoxLayout;
    for (QPushButton *button : {cmdFirst, cmdPrev, cmdNext, cmdLast})
        navigation->addWidget(button);
    eventLayout->addLayout(navigation, row, 0, 1, 3);
    eventLayout->setColumnStretch(1, 1);
    frEvent->hide();

    auto *layout = new QGridLayout(this);
    layout->addWidget(range, 0, 0);
    layout->addWidget(views, 0, 1);
    layout->addWidget(frEvent, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);

    // No box can be ticked before a list is loaded; ShowTasks() then enables only the one of the
    // chosen view.
    for (QCheckBox *box : {chkSLockStart, chkSLockEnd, chkTLockStart, chkTLockEnd})
        box->setEnabled(false);

    // The date range has no connection of its own: a changed date takes effect with the next click
    // on Show Tasks, a view or one of the two filter boxes.
    connect(cmdShowTasks, &QPushButton::clicked, this, &TaskBoardPage::ShowTasks);
    connect(chkCompleted, &QCheckBox::clicked, this, &TaskBoardPage::ShowTasks);
    connect(chkConferenceView, &QCheckBox::clicked, this, &TaskBoardPage::ShowTasks);
    for (int i = 0; i < kTaskViewCount; ++i)
        connect(optViewType[i], &QRadioButton::clicked, this, [this, i] { optViewType_Click(i); });
    connect(cmdFirst, &QPushButton::clicked, this, [this] {
        m_board.first();
        ShowCurrentTask();
    });
    connect(cmdLast, &QPushButton::clicked, this, [this] {
        m_board.last();
        ShowCurrentTask();
    });
    connect(cmdNext, &QPushButton::clicked, this, [this] {
        m_board.next();
        ShowCurrentTask();
    });
    connect(cmdPrev, &QPushButton::clicked, this, [this] {
        m_board.previous();
        ShowCurrentTask();
    });
    // This has to be clicked() and not toggled(): ShowCurrentTask() sets the boxes by
    // setChecked(), and with toggled() merely stepping to another task would write marks to the
    // database.
    for (int v = 0; v < kTaskViewCount; ++v)
        connect(completionBox(TaskView(v)), &QCheckBox::clicked, this,
                [this, v](bool ticked) { completionBox_Click(TaskView(v), ticked); });
    connect(cmdNotes, &QPushButton::clicked, this, &TaskBoardPage::OpenTaskNotes);
}

QCheckBox *TaskBoardPage::completionBox(TaskView view) const
{
    switch (view) {
    case TaskView::MoveIn:
        return chkSLockStart;
    case TaskView::MoveOut:
        return chkSLockEnd;
    case TaskView::PhoneConnect:
        return chkTLockStart;
    case TaskView::PhoneDisconnect:
        return chkTLockEnd;
    }
    // Reached only for a value outside the four views; it keeps the result from being null, which
    // callers do not test for.
    return chkSLockStart;
}

void TaskBoardPage::optViewType_Click(int index)
{
    // The view has to be set before the reload, because ShowTasks() reads m_view.
    m_view = TaskView(index);
    ShowTasks();
}

void TaskBoardPage::ShowTasks()
{
    Prompt &prompt = Prompt::instance();
    prompt.setBusy(true);
    const auto normalPointer = qScopeGuard([&prompt] { prompt.setBusy(false); });
    // All boxes go off before the load and one comes back on after it has succeeded, so a failed
    // load leaves none that could be ticked.
    for (int v = 0; v < kTaskViewCount; ++v)
        completionBox(TaskView(v))->setEnabled(false);

    TaskQuery::Filter filter;
    filter.start = DateRange1->StartDate();
    filter.end = DateRange1->EndDate();
    filter.uncompletedOnly = chkCompleted->isChecked();
    filter.excludeConference = chkConferenceView->isChecked();
    filter.prefix = m_prefix;
    // The message does not end the call. With a start of 10 May and an end of 9 May the board is
    // still asked, so the page does not go on showing tasks of the earlier filter.
    if (TaskQuery::reversed(filter))
        prompt.message(QStringLiteral("End Date is before Start date, No Reservations can be found"), Prompt::Ok);

    const Outcome shown = m_board.show(m_view, filter);
    if (!shown) {
        frEvent->hide();
        prompt.message(QStringLiteral("Error Occured Selecting and Displaying Reservations: ") + InUsersWords(shown), Prompt::Ok);
        return;
    }
    // Only the box of the loaded view can be ticked; the other three just show how far the
    // reservation's other tasks are.
    completionBox(m_view)->setEnabled(true);
    ShowCurrentTask();
}

void TaskBoardPage::ShowCurrentTask()
{
    // The frame stays shown from one task to the next: hiding it would take the focus from the
    // button just pressed to the window's next control (Close), and the next Space would end
    // the program instead of stepping again.
    const ServiceTask *task = m_board.current();
    if (!task) {
        frEvent->hide();
        emit taskShown(QString(), QString());
        return;
    }
    const QList<QPushButton *> steps{cmdNext, cmdLast, cmdFirst, cmdPrev};
    // The focus has to be noted before the buttons are switched: disabling the focused button
    // moves the focus, and the button pressed could no longer be told. With no focus inside the
    // page this is null, stepping is false and the pointer is not used.
    QWidget *pressed = focusWidget();
    const bool stepping = steps.contains(pressed);
    cmdNext->setEnabled(m_board.hasNext());
    cmdLast->setEnabled(m_board.hasNext());
    cmdFirst->setEnabled(m_board.hasPrevious());
    cmdPrev->setEnabled(m_board.hasPrevious());
    // At either end the button pressed is off: the focus goes to the way back.
    if (stepping && !pressed->isEnabled()) {
        // After Next reaches the last of several tasks, Next and Last are off and Prev. takes the
        // focus; after Prev. reaches the first, it is Next. With a single task both are off and no
        // focus is set here.
        for (QPushButton *button : {cmdPrev, cmdNext}) {
            if (button->isEnabled()) {
                button->setFocus();
                break;
            }
        }
    }

    frEvent->setTitle(task->name());
    lblLastName->setText(task->lastName());
    lblFirstName->setText(task->firstName());
    lblOrganization->setText(task->organization());
    lblEnd->setText(FormatPeriodText(task->start, task->end, task->permanent));
    lblEvent->setText(task->eventType());
    lblAttendees->setText(task->attendees.isNull() ? QString() : task->attendees.toString());
    lblAssetName->setText(task->assetName());
    emit taskShown(task->assetId.isNull() ? QString() : task->assetId.toString(), QString::number(task->id));
    // All four boxes are set, the disabled ones too, so none keeps the state of the task shown
    // before.
    for (int v = 0; v < kTaskViewCount; ++v)
        completionBox(TaskView(v))->setChecked(task->isDone(TaskView(v)));
    // Comes last, so that a hidden frame appears with the new task's values already in it.
    frEvent->show();
}

void TaskBoardPage::completionBox_Click(TaskView view, bool ticked)
{
    // markDone() is not told a view and works on the board's own, so a click for another view must
    // not reach it.
    if (view != m_board.view())
        return;
    const Outcome stored = m_board.markDone(ticked);
    // Nothing is redrawn after a stored mark: even with "Uncompleted Only" chosen, the task just
    // ticked stays on display until the user steps on or the list is made anew.
    if (stored)
        return;
    // The box shows what the database holds: a mark that was not stored is taken back.
    const ServiceTask *task = m_board.current();
    // With no current task the box ends up unticked.
    completionBox(view)->setChecked(task && task->isDone(view));
    Prompt::instance().message(QStringLiteral("The task could not be marked: ") + InUsersWords(stored), Prompt::Ok,
                               Prompt::Exclamation);
}

void TaskBoardPage::OpenTaskNotes()
{
    const ServiceTask *task = m_board.current();
    if (!task)
        return;
    // The notes are opened by the same id that taskShown() sends out as the reservation.
    Notes::NoteWindows::showNotes(int(task->id));
}

} // namespace ServiceCenter
