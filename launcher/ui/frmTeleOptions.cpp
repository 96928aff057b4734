/*
 * Builds a modal dialog of four tabs over a TelephonyOptions and moves values between the two
 * through a list of bindings. While the constructor builds the tabs, each control tied to a
 * setting gets a pair of functions in m_bindings: show copies the setting into the control, take
 * copies it back. Showing the dialog loads m_options afresh and runs every show; OK runs every
 * take and then saves. A new control is therefore read and written as soon as its binding is
 * appended. The hour ranges also put a function in m_matchRanges, which runs after the bindings.
 */
#include "frmTeleOptions.h"

#include "ErrorBox.h"
#include "GuiMiscUi.h"
#include "Prompt.h"
#include "TelephonySettings.h"
#include "TimeRange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Linewatch {

using namespace TelephonySettings;

frmTeleOptions::frmTeleOptions(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTeleOptions"));
    setWindowTitle(QStringLiteral("Deskora Telephony Options"));
    setModal(true);

    // The pages are made without a parent and addTab() takes them over, so they are deleted with
    // the dialog. Building them also fills m_bindings and m_matchRanges, which must be complete
    // before the first show event.
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(buildImmediate(), QStringLiteral("Immediate Reservations"));
    TabStrip1->addTab(buildAdvance(), QStringLiteral("Advance Reservations"));
    TabStrip1->addTab(buildCallback(), QStringLiteral("Call Back"));
    TabStrip1->addTab(buildCheckin(), QStringLiteral("Checkin"));
    // The numbers follow the order of the addTab() calls: PicTab0 is Immediate Reservations,
    // PicTab3 is Checkin. A tab inserted between them would rename the later pages.
    for (int page = 0; page < TabStrip1->count(); ++page)
        TabStrip1->widget(page)->setObjectName(QStringLiteral("PicTab%1").arg(page));

    // Has no binding, since it picks the store and is not one of the stored settings: it starts
    // unticked, readValues() leaves it alone, and it is read only at OK.
    chkSaveINI = new QCheckBox(QStringLiteral("Save values to DKR.INI instead of Registry"), this);
    chkSaveINI->setObjectName(QStringLiteral("chkSaveINI"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkSaveINI);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmTeleOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The hour ranges are not hidden until readValues() runs, so the size worked out here has room
    // for them when an Enable box is ticked later. Centring comes after, once the size is set.
    adjustSize();
    CenterForm(this);
}

// Makes a tick box bound to an on/off setting. The setting is captured by value, so the binding
// does not need the caller's argument to live on; the box is captured as a bare pointer, so it
// must not be deleted while its binding can still run. The caller puts the returned box in a
// layout.
QCheckBox *frmTeleOptions::check(QWidget *page, const char *name, const QString &caption, const Setting &setting)
{
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(QLatin1String(name));
    m_bindings.append({[box, setting](const TelephonyOptions &o) { box->setChecked(o.isOn(setting)); },
                       [box, setting](TelephonyOptions &o) { o.setOn(setting, box->isChecked()); }});
    return box;
}

// Shows an on/off setting as two radio buttons: off selects the first caption, on the second. The
// order of the captions thus carries the meaning, and swapping them at a call would reverse what a
// stored value says. For Immediate::Hours, off asks for a duration and on ends at midnight.
QWidget *frmTeleOptions::optionPair(QWidget *page, const char *name, const QString &frame, const QString &first,
                                    const QString &second, const Setting &setting)
{
    auto *box = new QGroupBox(frame, page);
    auto *option0 = new QRadioButton(first, box);
    auto *option1 = new QRadioButton(second, box);
    // One name serves both buttons: "optImmediateEnd" gives optImmediateEnd0 for off and
    // optImmediateEnd1 for on.
    option0->setObjectName(QLatin1String(name) + QLatin1Char('0'));
    option1->setObjectName(QLatin1String(name) + QLatin1Char('1'));
    auto *group = new QButtonGroup(box);
    group->addButton(option0);
    group->addButton(option1);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(option0);
    layout->addWidget(option1);
    // The button group is exclusive, so checking one button clears the other: show only has to
    // check the right one, and take only has to look at option1.
    m_bindings.append({[=](const TelephonyOptions &o) {
                           (o.isOn(setting) ? option1 : option0)->setChecked(true);
                       },
                       [=](TelephonyOptions &o) { o.setOn(setting, option1->isChecked()); }});
    return box;
}

// Binds three settings for one row: the tick box through check(), the start and end hours through
// a binding of their own. With weekend false they are weekday, weekdayStart and weekdayEnd of
// hours; with true, the three weekend ones.
void frmTeleOptions::dayHours(QWidget *page, QVBoxLayout *layout, const char *checkName, const QString &caption,
                              const char *rangeName, const ServiceHours &hours, bool weekend)
{
    QCheckBox *box = check(page, checkName, caption, weekend ? hours.weekend : hours.weekday);
    auto *range = new TimeRange(page);
    range->setObjectName(QLatin1String(rangeName));
    const Setting start = weekend ? hours.weekendStart : hours.weekdayStart;
    const Setting end = weekend ? hours.weekendEnd : hours.weekdayEnd;
    // Both hours are taken back even while the box is unticked and the range hidden, so disabling
    // a service does not lose its hours.
    m_bindings.append({[=](const TelephonyOptions &o) {
                           range->setStartHour(o.number(start));
                           range->setEndHour(o.number(end));
                       },
                       [=](TelephonyOptions &o) {
                           o.setNumber(start, range->StartHour());
                           o.setNumber(end, range->EndHour());
                       }});
    // toggled is emitted only on a change. A new box is unticked, so loading an off setting emits
    // nothing and the range would stay visible; for that case the same function goes into
    // m_matchRanges, which readValues() runs.
    auto match = [box, range] { range->setVisible(box->isChecked()); };
    m_matchRanges.append(match);
    connect(box, &QCheckBox::toggled, range, match);
    auto *row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(range);
    row->addStretch();
    layout->addLayout(row);
}

QWidget *frmTeleOptions::buildImmediate()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *occupied = new QGroupBox(QStringLiteral("Occupied Rooms"), page);
    auto *occupiedLayout = new QVBoxLayout(occupied);
    occupiedLayout->addWidget(check(occupied, "chkRecord", QStringLiteral("Record and Play Person's Name"), Immediate::Record));
    occupiedLayout->addWidget(check(occupied, "chkBump", QStringLiteral("Allow Bumping"), Immediate::Bump));
    // The minutes a telephone reservation is safe from bumping, which the immediate line reads.
    auto *protect = new QSpinBox(occupied);
    protect->setObjectName(QStringLiteral("spnProtectMinutes"));
    // A spin box left at its default range stops at 99: a stored 120 would be shown as 99 and
    // written back as 99 at OK.
    protect->setRange(-32768, 32767);
    m_bindings.append({[protect](const TelephonyOptions &o) { protect->setValue(o.number(Immediate::ProtectMinutes)); },
                       [protect](TelephonyOptions &o) { o.setNumber(Immediate::ProtectMinutes, protect->value()); }});
    auto *protectRow = new QHBoxLayout;
    protectRow->addWidget(new QLabel(QStringLiteral("Protect Reservations for Minutes"), occupied));
    protectRow->addWidget(protect);
    occupiedLayout->addLayout(protectRow);
    layout->addWidget(occupied);
    layout->addWidget(optionPair(page, "optImmediateEnd", QStringLiteral("Reservation End"),
                                 QStringLiteral("Ask for Duration in Hours"), QStringLiteral("Allways End at Midnight"),
                                 Immediate::Hours));
    layout->addWidget(optionPair(page, "optImmediatePersonID", QStringLiteral("Identify Person"),
                                 QStringLiteral("Use ID Field"), QStringLiteral("Use Phone Extendion"), Immediate::PersonID));
    layout->addWidget(optionPair(page, "optImmediateRoomID", QStringLiteral("Identify Room"),
                                 QStringLiteral("Use Room Name"), QStringLiteral("Use Room Extension"), Immediate::RoomID));
    dayHours(page, layout, "chkImmediateWeekdays", QStringLiteral("Enable on Weekdays"), "trImmediateWeekdays", Immediate::Service, false);
    dayHours(page, layout, "chkImmediateWeekends", QStringLiteral("Enable on Weekends"), "trImmediateWeekends", Immediate::Service, true);
    layout->addStretch();
    return page;
}

QWidget *frmTeleOptions::buildAdvance()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *prompts = new QGroupBox(QStringLiteral("Additional Prompts"), page);
    auto *promptsLayout = new QVBoxLayout(prompts);
    promptsLayout->addWidget(check(prompts, "chkAdvanceAlternate", QStringLiteral("Prompt for Alternate Analog Space"), Advance::Alternate));
    promptsLayout->addWidget(check(prompts, "chkAdvanceTubs", QStringLiteral("Prompt for File Tub Notes"), Advance::Tubs));
    layout->addWidget(prompts);
    layout->addWidget(optionPair(page, "optAdvanceEnd", QStringLiteral("Reservation Start/End"),
                                 QStringLiteral("Ask for Start/End Hours"), QStringLiteral("Allways Start/End at Midnight"),
                                 Advance::Hours));
    layout->addWidget(optionPair(page, "optAdvancePersonID", QStringLiteral("Identify Person"),
                                 QStringLiteral("Use ID Field"), QStringLiteral("Use Phone Extendion"), Advance::PersonID));
    // On selects the second caption here too, so Advance::RoomID set means that the room name is
    // not given.
    layout->addWidget(optionPair(page, "optAdvanceRoom", QStringLiteral("Identify Room"),
                                 QStringLiteral("Give Room Name Upon Reservation"), QStringLiteral("Do Not Give Room Name"),
                                 Advance::RoomID));
    dayHours(page, layout, "chkAdvanceWeekdays", QStringLiteral("Enable on Weekdays"), "trAdvanceWeekdays", Advance::Service, false);
    dayHours(page, layout, "chkAdvanceWeekends", QStringLiteral("Enable on Weekends"), "trAdvanceWeekends", Advance::Service, true);
    layout->addStretch();
    return page;
}

QWidget *frmTeleOptions::buildCallback()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(check(page, "chkCallStarts", QStringLiteral("Call After Reservation Starts"), Callback::CallStart));
    layout->addWidget(check(page, "chkCallEnds", QStringLiteral("Call After Reservation Ends"), Callback::CallEnd));
    layout->addWidget(check(page, "chkCallAlternate", QStringLiteral("Call Alternate Extension on Failures"), Callback::Alternate));
    txtAlternate = new QLineEdit(page);
    txtAlternate->setObjectName(QStringLiteral("txtAlternate"));
    // The number is shown and stored whether or not the box for the alternate extension is ticked.
    m_bindings.append({[this](const TelephonyOptions &o) { txtAlternate->setText(o.text(Callback::AlternateNumber)); },
                       [this](TelephonyOptions &o) { o.setText(Callback::AlternateNumber, txtAlternate->text()); }});
    // textChanged, unlike textEdited, is also emitted for setText(), so a number loaded from the
    // settings passes through DigitsOnly() as typed text does.
    connect(txtAlternate, &QLineEdit::textChanged, this, [this] { DigitsOnly(txtAlternate); });
    layout->addWidget(txtAlternate);
    layout->addStretch();
    return page;
}

QWidget *frmTeleOptions::buildCheckin()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // On selects the end of the reservation, off the end of the day.
    layout->addWidget(optionPair(page, "optCheckInEnd", QStringLiteral("Check-In Duration"),
                                 QStringLiteral("Through End of Day"), QStringLiteral("Through End of Reservation"),
                                 Checkin::Hours));
    layout->addWidget(optionPair(page, "optCheckInPersonID", QStringLiteral("Identify Person"),
                                 QStringLiteral("Use ID Field"), QStringLiteral("Use Phone Extendion"), Checkin::PersonID));
    dayHours(page, layout, "chkCheckInWeekDay", QStringLiteral("Enable on Weekdays"), "trCheckInWeekday", Checkin::Service, false);
    dayHours(page, layout, "chkCheckInWeekEnd", QStringLiteral("Enable on Weekends"), "trCheckInWeekend", Checkin::Service, true);
    layout->addStretch();
    return page;
}

void frmTeleOptions::showEvent(QShowEvent *event)
{
    // Read once as the dialog opens: a message box over it must not undo the edits.
    readValues();
    QDialog::showEvent(event);
}

void frmTeleOptions::readValues()
{
    // Replaces m_options whole, so edits that an earlier OK took but failed to save do not come
    // back when the dialog is shown again.
    m_options = TelephonyOptions::load();
    for (const Binding &binding : std::as_const(m_bindings))
        binding.show(m_options);
    // Must follow the bindings, as each range is shown or hidden by the tick its box has just been
    // given.
    for (const auto &match : std::as_const(m_matchRanges))
        match();
}

void frmTeleOptions::cmdOK_Click()
{
    // The controls are written over the options loaded at the show event, so a value without a
    // control keeps what was loaded.
    for (const Binding &binding : std::as_const(m_bindings))
        binding.take(m_options);
    const Outcome saved = m_options.save(chkSaveINI->isChecked());
    // On failure the dialog stays open with the edits still in its controls, so the user can try
    // again, perhaps with the other store, or cancel. Only a successful save reaches accept().
    if (!saved) {
        Prompt::instance().message(QStringLiteral("The telephony options could not be saved.  ") + InUsersWords(saved),
                                   Prompt::Ok, Prompt::Exclamation);
        return;
    }
    accept();
}

} // namespace Linewatch
