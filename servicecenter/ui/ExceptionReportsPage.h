#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace ServiceCenter {

// The "Exception" page: the kind and day of the exception report.
class ExceptionReportsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ExceptionReportsPage(QWidget *parent = nullptr);

    // The index of the chosen kind, 0 when none is chosen.
    int reportType() const;
    // The day the report covers.
    QDate day() const;
    void setDay(const QDate &day);

signals:
    // "Run Report" was pressed.
    void runRequested();

private:
    QRadioButton *optException[5];
    QDateEdit *dtcException;
    QPushButton *cmdRunExceptions;
};

} // namespace ServiceCenter
