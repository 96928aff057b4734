#pragma once

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace ServiceCenter {

// The "Usage" page: the breakdown, day and detail of the usage report.
class UsageReportsPage : public QWidget
{
    Q_OBJECT

public:
    explicit UsageReportsPage(QWidget *parent = nullptr);

    // The highest index whose option is chosen, 0 when none is.
    int breakdown() const;
    // The day the report covers.
    QDate day() const;
    void setDay(const QDate &day);
    // "Include Detail".
    bool detail() const;

signals:
    // "Run Report" was pressed.
    void runRequested();

private:
    QRadioButton *OptUsage[4];
    QDateEdit *dtcUsage;
    QCheckBox *chkUsageDetail;
    QPushButton *Command7;
};

} // namespace ServiceCenter
