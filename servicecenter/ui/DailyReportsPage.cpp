/*
 * Lays out the buttons and options for three kinds of report and turns button clicks into signals,
 * carrying out no report itself. The receiver of a signal then reads the settings through
 * dailyOptions or listingOptions and the date through day, so the widgets are the only store of
 * these values. The first two day options are created without text and stay blank until
 * writeDayCaptions is called.
 */
#include "DailyReportsPage.h"

#include "Controls.h"
#include "Formats.h"
#include "Translate.h"
#include "UpDown.h"
#include "WorkingDay.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ServiceCenter {

DailyReportsPage::DailyReportsPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *reservations =
        makeFrame(this, "fraReservations", QStringLiteral("Reports based on reservations starting or ending on or during the day."));
    Command5 = makeButton(reservations, "Command5", QStringLiteral("Starts"));
    Command6 = makeButton(reservations, "Command6", QStringLiteral("Ends"));
    Command2 = makeButton(reservations, "Command2", QStringLiteral("Combined"));
    chkBrief = makeCheck(reservations, "chkBrief", QStringLiteral("Brief Format"));
    chkCompletedMoves = makeCheck(reservations, "chkCompletedMoves", QStringLiteral("Exclude Completed Moves"));
    chkCompletedPhones = makeCheck(reservations, "chkCompletedPhones", QStringLiteral("Exclude Completed Phones"));
    chkConferenceDaily = makeCheck(reservations, "chkConferenceDaily", QStringLiteral("Exclude Conference Rooms"));
    chkIncludeNotes = makeCheck(reservations, "chkIncludeNotes", QStringLiteral("Include Notes"));
    chkIncludePhone = makeCheck(reservations, "chkIncludePhone", QStringLiteral("Include Phone Information"));
    chkOnePage = makeCheck(reservations, "chkOnePage", QStringLiteral("One page per Reservation"));
    auto *reservationLayout = new QGridLayout(reservations);
    reservationLayout->addWidget(Command5, 0, 0);
    reservationLayout->addWidget(Command6, 1, 0);
    reservationLayout->addWidget(Command2, 2, 0);
    int row = 0;
    // Each column of check boxes counts its rows from 0, beside the three buttons in column 0.
    for (QCheckBox *box : {chkBrief, chkCompletedMoves, chkCompletedPhones, chkConferenceDaily})
        reservationLayout->addWidget(box, row++, 1);
    row = 0;
    for (QCheckBox *box : {chkIncludeNotes, chkIncludePhone, chkOnePage})
        reservationLayout->addWidget(box, row++, 2);

    // These two buttons and the check box start as children of the page. Adding them to the
    // activity frame's layout below makes them children of that frame.
    Command1 = makeButton(this, "Command1", QStringLiteral("Occupant"));
    Command4 = makeButton(this, "Command4", QStringLiteral("Directory"));
    chkNonPermanent = makeCheck(this, "chkNonPermanent", QStringLiteral("Non-Permanent Only"));
    QGroupBox *activity = makeFrame(this, "fraActivity", QStringLiteral("Reports based on daily activity"));
    chkIncludeEmpty = makeCheck(activity, "chkIncludeEmpty", QStringLiteral("Include Unreserved"));
    QLabel *sorted = makeLabel(activity, "lblSorted",
                               QStringLiteral("The occupant report is sorted by room name.   The directory report is sorted by person name.  "));
    sorted->setWordWrap(true);
    auto *activityLayout = new QGridLayout(activity);
    activityLayout->addWidget(Command1, 0, 0);
    activityLayout->addWidget(Command4, 1, 0);
    activityLayout->addWidget(chkNonPermanent, 0, 1);
    activityLayout->addWidget(chkIncludeEmpty, 1, 1);
    activityLayout->addWidget(sorted, 2, 0, 1, 2);

    QGroupBox *runFor = makeFrame(this, "fraRunFor", QStringLiteral("Run Report For"));
    // Sharing one parent makes the three options exclude each other. The last never gets a
    // caption, because the date picker and the day count stand beside it in the same row.
    for (int i = 0; i < 3; ++i)
        optDay[i] = makeOption(runFor, QStringLiteral("optDay%1").arg(i), QString());
    // One option is checked from the start, so there is a valid day choice even if the user
    // touches nothing.
    optDay[0]->setChecked(true);
    dtcOtherDate = makeDatePicker(runFor, "dtcOtherDate");
    QLabel *morning = makeLabel(runFor, "lblOtherDay", QStringLiteral("(Reports run for the morning of any other day)"));
    Label12 = makeLabel(runFor, "Label12", QStringLiteral("1"));
    UpDown1 = new UpDown(runFor);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 366);
    // The value is set before the signal is connected, so the label does not hear of it. That is
    // why Label12 is created with the text "1"; the two starting values must be changed together.
    UpDown1->setValue(1);
    connect(UpDown1, &UpDown::valueChanged, Label12, [this](int value) { Label12->setNum(value); });
    auto *runLayout = new QGridLayout(runFor);
    runLayout->addWidget(optDay[0], 0, 0, 1, 4);
    runLayout->addWidget(optDay[1], 1, 0, 1, 4);
    runLayout->addWidget(optDay[2], 2, 0);
    runLayout->addWidget(dtcOtherDate, 2, 1);
    auto *daysLayout = new QHBoxLayout;
    daysLayout->addWidget(Label12);
    daysLayout->addWidget(UpDown1);
    daysLayout->addWidget(makeLabel(runFor, "lblDays", QStringLiteral("Days")));
    daysLayout->addStretch();
    runLayout->addLayout(daysLayout, 2, 2);
    runLayout->addWidget(morning, 3, 0, 1, 4);
    // The empty last column takes the spare width, which keeps the date and the day count next to
    // their option. The full-width rows span four columns to include it.
    runLayout->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(reservations);
    layout->addWidget(activity);
    layout->addWidget(runFor);
    layout->addStretch();

    // The three buttons of the daily report share one signal and differ only in the kind they
    // send. The occupant and directory buttons each have a signal of their own.
    connect(Command5, &QPushButton::clicked, this, [this] { emit dailyRequested(DailyReport::Starts); });
    connect(Command6, &QPushButton::clicked, this, [this] { emit dailyRequested(DailyReport::Ends); });
    connect(Command2, &QPushButton::clicked, this, [this] { emit dailyRequested(DailyReport::Combined); });
    connect(Command1, &QPushButton::clicked, this, &DailyReportsPage::occupantRequested);
    connect(Command4, &QPushButton::clicked, this, &DailyReportsPage::directoryRequested);
}

// The captions contain dates, so they go stale when the day changes and have to be written again.
// Only the explanations in brackets go through Translate.
void DailyReportsPage::writeDayCaptions(const QDate &today)
{
    optDay[0]->setText(LongDate(WorkingDay::next(today)) + QStringLiteral(" (")
                       + Translate(QStringLiteral("Reports run in the afternoon for the next day")) + QLatin1Char(')'));
    optDay[1]->setText(LongDate(today) + QStringLiteral(" (")
                       + Translate(QStringLiteral("Reports run in the morning of the current day")) + QLatin1Char(')'));
}

DailyReport::Options DailyReportsPage::dailyOptions() const
{
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new option goes where DailyReport::Options has it.
    return {.onePage = chkOnePage->isChecked(),
            .brief = chkBrief->isChecked(),
            .includePhone = chkIncludePhone->isChecked(),
            .includeNotes = chkIncludeNotes->isChecked(),
            .excludeConference = chkConferenceDaily->isChecked(),
            .excludeCompletedMoves = chkCompletedMoves->isChecked(),
            .excludeCompletedPhones = chkCompletedPhones->isChecked()};
}

// Shows which day was picked but does not work out the date. With the third option, 9 March in the
// picker and a count of 3, the result holds OtherDay, 9 March and 3.
ReportWindow::Day DailyReportsPage::day() const
{
    ReportWindow::Day day;
    // The first option has no branch: it leaves the option at the default that ReportWindow::Day
    // starts with. Changing that default would change what the first button means.
    if (optDay[1]->isChecked())
        day.option = ReportWindow::Today;
    else if (optDay[2]->isChecked())
        day.option = ReportWindow::OtherDay;
    // The date and the count are filled in whichever option is chosen, so a reader must look at
    // the option before using them.
    day.otherDate = dtcOtherDate->date();
    // The label is the source of the count. It holds only "1" or a number written by the UpDown1
    // connection, so the conversion finds a number.
    day.days = Label12->text().toInt();
    return day;
}

// One set of options serves two reports, so ticking a box for the occupant report also affects the
// directory report.
OccupantReport::Options DailyReportsPage::listingOptions() const
{
    return {.nonPermanentOnly = chkNonPermanent->isChecked(), .includeUnreserved = chkIncludeEmpty->isChecked()};
}

// Changes only the picker; it does not select the third option, so the day in force stays as
// chosen.
void DailyReportsPage::setOtherDate(const QDate &date)
{
    dtcOtherDate->setDate(date);
}

} // namespace ServiceCenter
