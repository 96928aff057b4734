#pragma once

#include "DailyReport.h"
#include "OccupantReport.h"
#include "ReportWindow.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class UpDown;

namespace ServiceCenter {

// The "Daily Reports" page: the buttons and options of the daily, occupant and directory
// reports, and the day they run for. The reports read its values when they start.
class DailyReportsPage : public QWidget
{
    Q_OBJECT

public:
    explicit DailyReportsPage(QWidget *parent = nullptr);

    // Writes the captions of the next working day and of today (at each activation).
    void writeDayCaptions(const QDate &today);
    // The daily report's check boxes.
    DailyReport::Options dailyOptions() const;
    // The chosen day option, the other day's date and the number of days Label12 shows.
    ReportWindow::Day day() const;
    // The boxes of the occupant and directory reports.
    OccupantReport::Options listingOptions() const;
    // The date the other-day option starts from.
    void setOtherDate(const QDate &date);

signals:
    // "Starts", "Ends" or "Combined" was pressed.
    void dailyRequested(DailyReport::Kind kind);
    void occupantRequested();
    void directoryRequested();

private:
    QPushButton *Command5; // Starts
    QPushButton *Command6; // Ends
    QPushButton *Command2; // Combined
    QPushButton *Command1; // Occupant
    QPushButton *Command4; // Directory
    QCheckBox *chkBrief;
    QCheckBox *chkCompletedMoves;
    QCheckBox *chkCompletedPhones;
    QCheckBox *chkConferenceDaily;
    QCheckBox *chkIncludeNotes;
    QCheckBox *chkIncludePhone;
    QCheckBox *chkOnePage;
    QCheckBox *chkNonPermanent;
    QCheckBox *chkIncludeEmpty;
    QRadioButton *optDay[3];
    QDateEdit *dtcOtherDate;
    QLabel *Label12;
    UpDown *UpDown1;
};

} // namespace ServiceCenter
