/*
 * Collects how one reservation is to be repeated and runs the copies through RepeatRun. The opener
 * must set the public variables before showing the window, because Form_Activate builds a caption
 * from dtmBase and OK copies them all into the request. OK then hides the window, works out the
 * chosen way, fetches the days from the shared picker if that way needs them, and runs. A failure
 * goes to HandleError; copiesMade is sent when at least one copy was stored.
 */
#include "frmRepeat.h"

#include "ExInits.h"
#include "ErrorBox.h"
#include "GuiMiscUi.h"
#include "Progress.h"
#include "Prompt.h"
#include "RepeatRun.h"
#include "TranslateForm.h"
#include "UpDown.h"
#include "frmRepeatCalendar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Desk {

namespace {

// Makes a number box and its arrows, both starting at 1, and hands the arrows back through
// `upDown`. The link runs one way, from arrows to box: the arrows' range of 1 to 365 does not
// limit typed text, which cmdOK_Click passes on as text.
QLineEdit *countBox(QWidget *parent, const char *name, UpDown **upDown, const char *upDownName)
{
    auto *box = new QLineEdit(QStringLiteral("1"), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaximumWidth(60);
    auto *arrows = new UpDown(parent);
    arrows->setObjectName(QString::fromLatin1(upDownName));
    arrows->setRange(1, 365);
    arrows->setValue(1);
    // The arrows write their value into the box; the box itself takes any typing.
    QObject::connect(arrows, &UpDown::valueChanged, box, [box](int value) { box->setText(QString::number(value)); });
    *upDown = arrows;
    return box;
}

} // namespace

frmRepeat::frmRepeat(ReferenceLists &lists, QWidget *parent, Database *db)
    : QDialog(parent), m_lists(lists), m_db(db)
{
    setObjectName(QStringLiteral("frmRepeat"));
    setWindowTitle(QStringLiteral("Repeat Reservation"));
    BusyPointer busy;
    txtRepeat = countBox(this, "txtRepeat", &UpDown1, "UpDown1");
    txtCopies = countBox(this, "txtCopies", &UpDown2, "UpDown2");

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *group = new QButtonGroup(this);
    auto *frameLayout = new QVBoxLayout(frame);
    const char *captions[] = {"Days", "Weeks", "Months", "Day/Week of Month", "Years", "Pick Dates"};
    // The position in this loop is the button's meaning: cmdOK_Click casts it to
    // RepeatPlanner::Way and Form_Activate looks up DayWeekOfMonth by it. The captions must
    // therefore stay in the order of that enum. No button is checked here, so a new window starts
    // without a choice.
    for (int i = 0; i < 6; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(captions[i]), frame);
        option->setObjectName(QStringLiteral("optPeriod%1").arg(i));
        group->addButton(option, i);
        frameLayout->addWidget(option);
        optPeriod.append(option);
    }
    chkExactly = new QCheckBox(QStringLiteral("CopyExactly"), this);
    chkExactly->setObjectName(QStringLiteral("chkExactly"));
    chkExactly->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmRepeat::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmRepeat::cmdCancel_Click);

    const auto label = [this](const char *text, const char *name) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto *grid = new QGridLayout;
    grid->addWidget(label("Repeat Every", "Label1"), 0, 0);
    grid->addWidget(txtRepeat, 0, 1);
    grid->addWidget(UpDown1, 0, 2);
    grid->addWidget(frame, 1, 0, 1, 4);
    grid->addWidget(label("For", "Label2"), 2, 0);
    grid->addWidget(txtCopies, 2, 1);
    grid->addWidget(UpDown2, 2, 2);
    grid->addWidget(label("Copies", "Label3"), 2, 3);
    grid->addWidget(chkExactly, 3, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    CenterForm(this);
    TranslateForm(this);
}

// The picker has no parent, so it outlives the repeat windows that use it. The QPointer turns null
// if the picker is ever deleted, and the next call then makes a new one.
frmRepeatCalendar *frmRepeat::calendar()
{
    // One shared picker, living until the program ends.
    static QPointer<frmRepeatCalendar> shared;
    if (!shared)
        shared = new frmRepeatCalendar;
    return shared;
}

void frmRepeat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmRepeat::Form_Activate()
{
    BusyPointer busy;
    // The caption depends on the reservation's start, which the opener sets after construction, so
    // it can't be built in the constructor.
    optPeriod.at(RepeatPlanner::DayWeekOfMonth)->setText(RepeatPlanner::patternCaption(dtmBase));
}

// The copies and the interval go into the request as typed, with no conversion here. Everything is
// read from the controls before the window hides, except the way and the picked days.
void frmRepeat::cmdOK_Click()
{
    RepeatRun::Request request;
    request.id = nID;
    request.base = dtmBase;
    request.last = strLast;
    request.first = strFirst;
    request.copyExactly = chkExactly->isChecked();
    request.copies = txtCopies->text();
    request.interval = txtRepeat->text();
    hide();
    int way = -1;
    // Stops at the first checked button: "Months", at position 2, gives way 2. With none checked,
    // way stays -1 and the method returns with the window already hidden and nothing copied.
    for (int i = 0; i < optPeriod.size() && way < 0; ++i) {
        if (optPeriod.at(i)->isChecked())
            way = i;
    }
    if (way < 0)
        return;
    request.way = RepeatPlanner::Way(way);
    if (request.way == RepeatPlanner::PickDates) {
        frmRepeatCalendar *picker = calendar();
        // Blocks until the picker closes, so the days are read after the user has finished. The
        // picker's Cancel button empties the selection first, which gives an empty list here.
        picker->exec();
        request.picked = picker->selectedDates();
    }

    // A database given to the constructor wins over the main connection. With neither, the run is
    // skipped silently.
    Database *db = m_db ? m_db : dbMain();
    if (!db)
        return;
    RepeatRun::Hooks hooks;
    hooks.progress = [](const QString &text, int percent) { ShowProgress(text, percent); };
    // Asked by the run; any answer but Yes counts as no.
    hooks.goOn = [](const QString &question) {
        return Prompt::instance().message(question, Prompt::YesNo, Prompt::NoIcon) == Prompt::AnswerYes;
    };
    BusyPointer busy;
    const Result<RepeatRun::Summary> result = RepeatRun(*db, &m_lists).run(request, hooks);
    ShowProgress(QString());
    // Only a failure opens the error box. A result without a value that is not a failure passes
    // silently, and no signal follows.
    if (result.isFailed())
        HandleError(FromOutcome(result.outcome()), QStringLiteral("Repeat Form"), QStringLiteral("OK Button"), QString());
    if (result.hasValue() && !result->stored.isEmpty())
        emit copiesMade();
}

void frmRepeat::cmdCancel_Click()
{
    if (isVisible())
        hide();
}

} // namespace Desk
