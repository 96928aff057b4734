#pragma once

#include <QDialog>

class Database;
class PrinterControl;
class QRadioButton;
class ReferenceLists;

// "Print Reservation": prints, previews, mails or saves the confirmation of one reservation.
// One window for the program, made at first use and hidden after each print; it keeps the
// reservation and the "Mail To" choice.
class frmPrintReservation : public QDialog
{
    Q_OBJECT
public:
    frmPrintReservation(Database &db, ReferenceLists &lists, QWidget *parent = nullptr);

    // The reservation to print; set by the opener before it shows the window.
    int PrintReservationID = 0;

    // The program's window, shown modeless for reservation `id`.
    static frmPrintReservation *showFor(Database &db, ReferenceLists &lists, int id);

public slots:
    void Command1_Click();
    void Cancel_Click();
    void cmdOptions_Click();

private:
    Database &m_db;
    bool m_dbClosed = false; // m_db has closed: the next showing makes a new window
    ReferenceLists &m_lists;
    PrinterControl *PrinterControl1;
    QRadioButton *optMail[3];
};
