#pragma once

#include "LabelLayout.h"
#include "QuickReportProcedures.h"
#include "QuickReportRun.h"
#include "QuickValueList.h"

#include <QDialog>

#include <array>
#include <functional>

class DateRange;
class PrinterControl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabBar;
class QuickReportSelection;

// The quick reports dialog: the desk chooses one of four ready-made reports over the
// reservations of a period (type, date selection, restrictions, sort, a list of values to
// include, where the output goes) and runs it. Run selects the rows, builds the heading's
// date line, lets the user pick values, sets up the printer and calls the report procedure
// of the type; while a report runs the button reads "Stop". The dialog is kept when closed,
// so its choices stay for the next opening.
class frmQuickReport : public QDialog
{
    Q_OBJECT

public:
    // Shows the label layout window with these sample texts and returns the layout it then holds.
    using LabelLayoutSource = std::function<LabelLayout(const QString &sampleName, const QString &sampleDescription)>;

    explicit frmQuickReport(QWidget *parent = nullptr);

    // The report procedure of each type. The brief report and the name badges are set here;
    // a type without a procedure says so when it is run.
    QuickReportProcedures &procedures() { return m_procedures; }
    // The value list shown with "Select Specific Values"; without one every value stays ticked.
    void setValuePicker(QuickValueList::Picker picker) { m_valuePicker = std::move(picker); }
    void setLabelLayoutSource(LabelLayoutSource source) { m_labelLayout = std::move(source); }

    bool isRunning() const { return m_running; }

    // Run, or Stop while a report runs.
    void cmdRun_Click();

private:
    void buildContents(QWidget *page);
    void buildPrinterPage(QWidget *page);
    void TabStrip1_Click(int index);
    void cbReport_Click();
    void optSort_Click(int index);
    void cmdPrintOptions_Click();
    // The choices of the dialog as the selection and the run read them.
    QuickReportSelection selection() const;
    QuickReportRun newRun() const;
    void applyPrinterChoices();
    // Back to idle: the button reads "Run", no progress shown.
    void endRun();
    void message(const QString &text, int icon, const QString &title = QString());

    QTabBar *TabStrip1;
    std::array<QWidget *, 2> picTab{};
    QComboBox *cbReport;
    DateRange *DateRange1;
    std::array<QRadioButton *, 4> optSelection{};
    QCheckBox *chkOffices;
    QCheckBox *chkPrivate;
    QGroupBox *Frame4;
    std::array<QRadioButton *, 2> optValues{};
    std::array<QRadioButton *, 6> optSort{};
    std::array<QGroupBox *, 4> Frame3{};
    QCheckBox *chkBriefNoLinked;
    QCheckBox *chkBriefNotes;
    std::array<QComboBox *, 3> cbBriefData{};
    QCheckBox *chkDetailNoLinked;
    QCheckBox *chkCost;
    QCheckBox *chkNotes;
    QCheckBox *chkDetails;
    QCheckBox *chkProfile;
    QCheckBox *chkDrawLines;
    QCheckBox *chkFirstLast;
    QLineEdit *txtTitle;
    QPushButton *cmdPrintOptions;
    PrinterControl *PrinterControl1;
    std::array<QRadioButton *, 3> optOrientation{}; // 1 portrait, 2 landscape; 0 unused
    QPushButton *cmdRun;
    QPushButton *cmdCancel;
    QLabel *lblProgress;
    QProgressBar *Progress1;

    QuickReportProcedures m_procedures;
    QuickValueList::Picker m_valuePicker;
    LabelLayoutSource m_labelLayout;
    bool m_running = false;
    bool m_stopRequested = false;
};
