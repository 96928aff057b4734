#pragma once

#include "Outcome.h"

#include <QDialog>

class Database;
class PrinterControl;
class QPushButton;
class ReportJob;

// A report dialog that prints one whole-site report: the printer choices, "Run Report" and
// "Close". Closing hides it, so the choices stay for the next use while the program runs.
// Run hides the dialog, begins the program's job from the choices and hands it to the
// report, which ends it.
class ProfileReportWindow : public QDialog
{
    Q_OBJECT

public:
    PrinterControl *printerControl() const { return PrinterControl1; }
    // What the last run answered.
    const Outcome &lastOutcome() const { return m_lastOutcome; }

    void cmdRun_Click();

protected:
    ProfileReportWindow(const QString &objectName, const QString &caption, QWidget *parent);
    // Prints the report from `db` into the begun job and ends it.
    virtual Outcome runReport(ReportJob &job, Database &db) = 0;

private:
    PrinterControl *PrinterControl1;
    QPushButton *cmdRun;
    QPushButton *cmdClose;
    Outcome m_lastOutcome;
};
