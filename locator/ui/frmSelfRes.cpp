/*
 * Builds the touch keypad for the ID code and the self-reservation dialog around it. A touched key
 * changes the keypad's line edit, and the dialog hands its code calls on to the keypad. prepare()
 * must run before each showing, as it sets the allowed days and the starting day and hour; the
 * getters read the widgets directly, so the next prepare() or clearCode() wipes the code.
 */
#include "frmSelfRes.h"

#include "GuiMiscUi.h"
#include "DayRangeCalendar.h"
#include "KioskRules.h"
#include "LocatorSettings.h"
#include "TranslateForm.h"
#include "WrappingRadioButton.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace Locator {

Keypad::Keypad(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(QStringLiteral("Enter ID Code"), this);
    label->setObjectName(QStringLiteral("Label3"));
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    // The code is not shown to people passing by.
    txtID->setEchoMode(QLineEdit::Password);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(txtID, 1, 0, 1, 3);
    QFont big = font();
    big.setPointSize(18);
    for (int digit = 0; digit <= 9; ++digit) {
        auto *key = new QPushButton(QString::number(digit), this);
        key->setObjectName(QStringLiteral("cmdKeypad%1").arg(digit));
        key->setFont(big);
        // Push buttons in a QDialog are auto-default, so Enter in the code box could otherwise
        // press a digit key.
        key->setAutoDefault(false);
        // A touch on a key leaves the keyboard with the code box.
        key->setFocusPolicy(Qt::NoFocus);
        key->setMinimumSize(56, 48);
        // Appends at the end wherever the cursor stands, so 1 and then 0 give 10.
        connect(key, &QPushButton::clicked, this, [this, digit] { txtID->setText(txtID->text() + QString::number(digit)); });
        const int place = digit == 0 ? 9 : digit - 1;
        // The label and the box fill rows 0 and 1, so the keys start in row 2: digit 7 has place 6
        // and goes to row 4, column 0. Zero stands apart in row 5, column 1, under the 8.
        grid->addWidget(key, 2 + (digit == 0 ? 3 : place / 3), digit == 0 ? 1 : place % 3);
    }
    auto *back = new QPushButton(QStringLiteral("Backspace"), this);
    back->setObjectName(QStringLiteral("Command1"));
    back->setAutoDefault(false);
    back->setFocusPolicy(Qt::NoFocus);
    // chopped() must not be asked for more characters than there are, so an empty box chops 0.
    connect(back, &QPushButton::clicked, this, [this] { txtID->setText(txtID->text().chopped(txtID->text().isEmpty() ? 0 : 1)); });
    grid->addWidget(back, 5, 2);
}

frmSelfRes::frmSelfRes(QWidget *parent) : KioskDialog(parent)
{
    setObjectName(QStringLiteral("frmSelfRes"));
    setWindowTitle(QStringLiteral("Self-Reservation"));
    keypad = new Keypad(this);
    auto *frame2 = new QGroupBox(QStringLiteral("Room Selection"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    Option0 = new WrappingRadioButton(QStringLiteral("Find an available room based on my personal profile"), frame2);
    Option0->setObjectName(QStringLiteral("Option1_0"));
    Option1 = new WrappingRadioButton(QStringLiteral("Show me all appropriate available rooms on this floor"), frame2);
    Option1->setObjectName(QStringLiteral("Option1_1"));
    Option0->setChecked(true);
    auto *options = new QVBoxLayout(frame2);
    options->addWidget(Option0);
    options->addWidget(Option1);

    auto *frame1 = new QGroupBox(QStringLiteral("Reserve Until:"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    dtcEnd = new QDateEdit(frame1);
    dtcEnd->setObjectName(QStringLiteral("dtcEnd"));
    dtcEnd->setCalendarPopup(true);
    // Qt takes a calendar widget only once the popup is switched on, so this follows
    // setCalendarPopup(true).
    dtcEnd->setCalendarWidget(new DayRangeCalendar(dtcEnd));
    QFont big = dtcEnd->font();
    big.setPointSize(24);
    dtcEnd->setFont(big);
    Slider1 = new QSlider(Qt::Horizontal, frame1);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(0, 24);
    auto *at = new QLabel(QStringLiteral("At:"), frame1);
    at->setObjectName(QStringLiteral("Label1"));
    lblTime = new QLabel(QStringLiteral("Midnight"), frame1);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    connect(Slider1, &QSlider::valueChanged, this, [this](int v) { lblTime->setText(KioskRules::hourLabel(v)); });
    auto *until = new QGridLayout(frame1);
    until->addWidget(dtcEnd, 0, 0, 1, 3);
    until->addWidget(at, 1, 0);
    until->addWidget(Slider1, 1, 1);
    until->addWidget(lblTime, 1, 2);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command3"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QGridLayout;
    layout->addWidget(keypad, 0, 0, 3, 1);
    layout->addWidget(frame2, 0, 1, 1, 2);
    layout->addWidget(frame1, 1, 1, 1, 2);
    layout->addWidget(ok, 2, 1);
    layout->addWidget(cancel, 2, 2);
    setBody(layout);
    setCodeBox(keypad->codeBox());
    TranslateForm(this);
}

void frmSelfRes::prepare(const QDate &today)
{
    keypad->clear();
    const auto limits = KioskRules::reserveLimits(today, LocatorSettings::number(LocatorKeys::MaxReserveDays),
                                                  LocatorSettings::flag(LocatorKeys::WholeDaysOnly));
    // The range goes first: with the bounds of an earlier showing still set, today could fall
    // outside them and would not be taken.
    dtcEnd->setDateRange(limits.earliest, limits.latest);
    dtcEnd->setDate(today);
    dtcEnd->setEnabled(limits.dayEnabled);
    Slider1->setValue(24);
    // valueChanged comes only when the value changes, so a slider already at 24 would not write
    // the label.
    lblTime->setText(KioskRules::hourLabel(24));
    // A disabled slider keeps its value, so where no hour may be chosen chosenEnd() still counts
    // the full 24.
    Slider1->setEnabled(limits.hourEnabled);
    nCanceled = false;
}

QString Keypad::code() const
{
    return txtID->text();
}

void Keypad::clear()
{
    txtID->clear();
}

void frmSelfRes::clearCode()
{
    keypad->clear();
}

QString frmSelfRes::code() const
{
    return keypad->code();
}

bool frmSelfRes::fromProfile() const
{
    // Both buttons sit in Frame2 and exclude each other, so false means the second option.
    return Option0->isChecked();
}

QDateTime frmSelfRes::chosenEnd() const
{
    // Hour 24 runs into the next day: 7 January with the slider at 24 ends on 8 January at 00:00.
    return KioskRules::chosenEnd(dtcEnd->date(), Slider1->value());
}

} // namespace Locator
