#pragma once

#include <QDialog>

class DateRange;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabBar;

// The conference reports window: lists the report files (*.RPT) of the data directory,
// takes a period and which of a reservation's dates it selects, and runs the chosen file
// with the selection formula that gives, in the report preview. It is shown modally and
// closed by "Close"; what it runs is ConferenceReports' formula on a ReportControl.
class frmReport : public QDialog
{
    Q_OBJECT

public:
    explicit frmReport(QWidget *parent = nullptr);

    // The clicked file's name (without folder); empty until a file is clicked.
    QString ReportFile() const { return m_reportFile; }
    int SelectionType() const { return m_selectionType; }

    // Run: shows the chosen file for the period; asks for a file when none was clicked,
    // and shows the report's own error text when the run fails.
    void cmdOK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTab(int index);
    void fillFileList();

    QTabBar *TabStrip1;
    QWidget *picTab1;
    QWidget *picTab2;
    QListWidget *File1;
    QCheckBox *chkConferenceOnly;
    DateRange *DateRange1;
    QRadioButton *Option3D2[4];
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    QString m_reportFile;
    int m_selectionType = 0;
    // The report control's destination: its preview window.
    int m_reportDestination = 0;
};
