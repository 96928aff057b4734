/*
 * Lets the user pick a report and a date range, and asks for the run through a signal without
 * running anything itself. Choosing an option stores its index, adapts the shared check box and
 * enables the button. The two date pickers correct each other through their change handlers, which
 * are connected only after the first range is set. Whoever receives runRequested reads the choices
 * back through the getters.
 */
#include "CrystalReportsPage.h"

#include "Controls.h"
#include "ServiceReportFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ServiceCenter {

CrystalReportsPage::CrystalReportsPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *reports = makeFrame(this, "fraReport", QStringLiteral("Report"));
    auto *reportLayout = new QVBoxLayout(reports);
    // There is no option 8. The index is used for the object name, the caption and the stored
    // choice, so it must stay the report's own number and not a position in the list.
    for (int index : {1, 2, 3, 4, 5, 6, 7, 9}) {
        QRadioButton *option = makeOption(reports, QStringLiteral("optReport%1").arg(index), ServiceReportFile::caption(index));
        optReport.insert(index, option);
        reportLayout->addWidget(option);
        // Choosing another option toggles the old one off as well, so only the one switched on is
        // handled.
        connect(option, &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                optReport_Click(index);
        });
    }

    QGroupBox *range = makeFrame(this, "fraDateRange", QStringLiteral("Date Range"));
    ReportStart = makeDatePicker(range, "ReportStart");
    ReportEnd = makeDatePicker(range, "ReportEnd");
    chkConference = makeCheck(range, "chkConference", QStringLiteral("Exclude Conf. Rooms"));
    chkReportCompleted = makeCheck(range, "chkReportCompleted", QStringLiteral("Uncompleted Only"));
    auto *rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(makeLabel(range, "lblReportStart", QStringLiteral("Start (including)")), 0, 0);
    rangeLayout->addWidget(ReportStart, 0, 1);
    rangeLayout->addWidget(makeLabel(range, "lblReportEnd", QStringLiteral("End (not including)")), 1, 0);
    rangeLayout->addWidget(ReportEnd, 1, 1);
    rangeLayout->addWidget(chkConference, 2, 0, 1, 2);
    rangeLayout->addWidget(chkReportCompleted, 3, 0, 1, 2);

    Command3 = makeButton(this, "Command3", QStringLiteral("Run Report"));
    // Stays disabled until an option is chosen, so a click cannot ask for a run while chosenReport
    // is still 0.
    Command3->setEnabled(false);
    connect(Command3, &QPushButton::clicked, this, &CrystalReportsPage::runRequested);

    auto *layout = new QGridLayout(this);
    layout->addWidget(reports, 0, 0, 2, 1);
    layout->addWidget(range, 0, 1);
    layout->addWidget(Command3, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    layout->setRowStretch(2, 1);

    setRange(QDate(2000, 1, 1));
    connect(ReportStart, &QDateEdit::dateChanged, this, &CrystalReportsPage::ReportStart_Change);
    connect(ReportEnd, &QDateEdit::dateChanged, this, &CrystalReportsPage::ReportEnd_Change);
}

void CrystalReportsPage::setRange(const QDate &start)
{
    // Both dates are replaced together. Without the blockers the change handlers would run between
    // the two calls and adjust a range that is only half set.
    const QSignalBlocker blockStart(ReportStart);
    const QSignalBlocker blockEnd(ReportEnd);
    ReportStart->setDate(start);
    ReportEnd->setDate(start.addDays(1));
}

QDate CrystalReportsPage::rangeStart() const
{
    return ReportStart->date();
}

QDate CrystalReportsPage::rangeEnd() const
{
    return ReportEnd->date();
}

bool CrystalReportsPage::completedOnly() const
{
    return chkReportCompleted->isChecked();
}

bool CrystalReportsPage::excludeConference() const
{
    return chkConference->isChecked();
}

// One check box serves two meanings, and report 9 has no use for it. Only its caption and
// visibility change here; the tick stays as the user left it.
void CrystalReportsPage::optReport_Click(int index)
{
    m_chosen = index;
    if (index == 6 || index == 7) {
        chkReportCompleted->setText(QStringLiteral("Non-Permanent Only"));
        chkReportCompleted->setVisible(true);
    } else if (index == 9) {
        chkReportCompleted->setVisible(false);
    } else {
        chkReportCompleted->setText(QStringLiteral("Uncompleted Only"));
        chkReportCompleted->setVisible(true);
    }
    Command3->setEnabled(true);
}

// The range stays at least one calendar day long: the picker not changed follows.
void CrystalReportsPage::ReportStart_Change()
{
    // With 10 to 11 March shown, moving the start to 15 March gives -4 days, so the end becomes 16
    // March. That change calls ReportEnd_Change, which finds a distance of 1 and stops, so the two
    // handlers do not chase each other.
    if (ReportStart->date().daysTo(ReportEnd->date()) < 1)
        ReportEnd->setDate(ReportStart->date().addDays(1));
}

void CrystalReportsPage::ReportEnd_Change()
{
    // The mirror case: with a start of 10 March, moving the end to 8 March gives -2 days and pulls
    // the start back to 7 March.
    if (ReportStart->date().daysTo(ReportEnd->date()) < 1)
        ReportStart->setDate(ReportEnd->date().addDays(-1));
}

} // namespace ServiceCenter
