/*
 * Builds the dialog in which a person gives a reserved room back, wholly or until a day on which
 * they return. EndDate carries the result: prepare() fills it with the reservation's end, OK
 * replaces it with the moment worked out from the choice, and Cancel leaves it alone. prepare()
 * belongs before each showing, since it also sets the day range and whether a return day is
 * offered.
 */
#include "frmSelfVacate.h"

#include "DayRangeCalendar.h"
#include "KioskRules.h"
#include "TranslateForm.h"
#include "WrappingRadioButton.h"
#include "frmSelfRes.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Locator {

frmSelfVacate::frmSelfVacate(QWidget *parent) : KioskDialog(parent)
{
    setObjectName(QStringLiteral("frmSelfVacate"));
    setWindowTitle(QStringLiteral("Vacate Room"));
    keypad = new Keypad(this);
    auto *frame2 = new QGroupBox(QStringLiteral("Room Selection"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    Option0 = new WrappingRadioButton(QStringLiteral("I will not be needing the room for the rest of the reservation.  "
                                                     "Make it available for others."),
                                      frame2);
    Option0->setObjectName(QStringLiteral("Option1_0"));
    Option1 = new WrappingRadioButton(QStringLiteral("I will still need the room for some of this time.  "
                                                     "Only make the room available to others until:"),
                                      frame2);
    Option1->setObjectName(QStringLiteral("Option1_1"));
    dtcEnd = new QDateEdit(frame2);
    dtcEnd->setObjectName(QStringLiteral("dtcEnd"));
    dtcEnd->setCalendarPopup(true);
    dtcEnd->setCalendarWidget(new DayRangeCalendar(dtcEnd));
    QFont big = dtcEnd->font();
    big.setPointSize(24);
    dtcEnd->setFont(big);
    lblEnd = new QLabel(frame2);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    lblEnd->setWordWrap(true);
    auto *options = new QVBoxLayout(frame2);
    options->addWidget(lblEnd);
    options->addWidget(Option0);
    options->addWidget(Option1);
    options->addWidget(dtcEnd);
    // The day can be changed only while the second option is checked.
    connect(Option1, &QRadioButton::toggled, dtcEnd, &QWidget::setEnabled);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command3"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // Stored before accept(), so that endDate() is right once the dialog closes. The EndDate
        // passed in is still the end given to prepare(), which stands when no return day is
        // chosen.
        EndDate = KioskRules::returnMoment(Option1->isChecked(), dtcEnd->date(), EndDate);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QGridLayout;
    layout->addWidget(keypad, 0, 0, 2, 1);
    layout->addWidget(frame2, 0, 1, 1, 2);
    layout->addWidget(ok, 1, 1);
    layout->addWidget(cancel, 1, 2);
    setBody(layout);
    setCodeBox(keypad->codeBox());
    TranslateForm(this);
}

void frmSelfVacate::prepare(const QDateTime &now, const QDateTime &end)
{
    EndDate = end;
    keypad->clear();
    // A reservation seen on 7 January that ends on the 10th allows the 7th to the 10th and starts
    // at the 10th.
    dtcEnd->setDateRange(now.date(), end.date());
    dtcEnd->setDate(end.date());
    nCanceled = false;
    const KioskRules::VacateOffer offer = KioskRules::vacateOffer(now, end);
    // Unchecks Option1 before it may be hidden, so a choice from an earlier showing cannot count
    // at OK.
    Option0->setChecked(true);
    Option1->setVisible(offer.returnDayOffered);
    dtcEnd->setVisible(offer.returnDayOffered);
    // Option1 sends no toggled signal if it was already unchecked, as on the first showing, when
    // the date box would otherwise stay enabled.
    dtcEnd->setEnabled(false);
    lblEnd->setText(offer.endText);
}

QString frmSelfVacate::code() const
{
    return keypad->code();
}

} // namespace Locator
