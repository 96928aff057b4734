#pragma once

#include <QMap>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace ServiceCenter {

// The "CR Reports" page: the choice of a report file, its date range (at least one day) and
// its two options. Running the chosen report is the report-file runner's job, which reads
// them back: "Run Report" only asks for it (runRequested).
class CrystalReportsPage : public QWidget
{
    Q_OBJECT

public:
    explicit CrystalReportsPage(QWidget *parent = nullptr);

    // The index of the chosen report (1 to 7, 9), 0 until one is chosen.
    int chosenReport() const { return m_chosen; }
    // Sets both dates: the start and the day after it.
    void setRange(const QDate &start);
    // The range: its first day and the day after its last.
    QDate rangeStart() const;
    QDate rangeEnd() const;
    // The box under the range: "Uncompleted Only", or "Non-Permanent Only" for 6 and 7.
    bool completedOnly() const;
    // "Exclude Conf. Rooms".
    bool excludeConference() const;

signals:
    void runRequested();

private:
    void optReport_Click(int index);
    void ReportStart_Change();
    void ReportEnd_Change();

    QMap<int, QRadioButton *> optReport;
    QDateEdit *ReportStart;
    QDateEdit *ReportEnd;
    QCheckBox *chkConference;
    QCheckBox *chkReportCompleted;
    QPushButton *Command3;
    int m_chosen = 0;
};

} // namespace ServiceCenter
