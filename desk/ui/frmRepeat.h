#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>

class Database;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class ReferenceLists;
class UpDown;

namespace Desk {

class frmRepeatCalendar;

// "Repeat Reservation": makes copies of one reservation spaced by days, weeks, months or
// years, on the same ordinal weekday of later months, or on days picked on a calendar; each
// copy on the reservation's own location ("CopyExactly") or on the first location the
// person's search profile finds free. The opener makes a new window for each Repeat command,
// sets the public variables and shows it; OK hides the window and runs the copies (the
// RepeatRun), showing the progress of each and asking whether to go on after one failed.
class frmRepeat : public QDialog
{
    Q_OBJECT
public:
    // Works on `db`, or the program's main connection when nullptr.
    explicit frmRepeat(ReferenceLists &lists, QWidget *parent = nullptr, Database *db = nullptr);

    QDateTime dtmBase; // the start of the reservation to repeat
    int nID = 0;       // the reservation to repeat
    QString strLast;   // the person whose search profile chooses each copy's location
    QString strFirst;

    // The date picker of the Pick Dates way: one shared window.
    static frmRepeatCalendar *calendar();

    void Form_Activate();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

signals:
    // The run stored copies: the opener refreshes what it lists.
    void copiesMade();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ReferenceLists &m_lists;
    Database *m_db;
    QLineEdit *txtRepeat;
    UpDown *UpDown1;
    QLineEdit *txtCopies;
    UpDown *UpDown2;
    QList<QRadioButton *> optPeriod;
    QCheckBox *chkExactly;
};

} // namespace Desk
