#pragma once

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QDateEdit;

// A range of whole days on a report dialog: the user picks the first and the last day;
// StartDate is the first day's midnight and EndDate the midnight after the last day, so the
// range covers StartDate up to, not including, EndDate.
class DateRange : public QWidget
{
    Q_OBJECT

public:
    explicit DateRange(QWidget *parent = nullptr);

    QDateTime StartDate() const;
    QDateTime EndDate() const;
    // Shows the range [first, last], both days included; a last day before the first is
    // taken as the first.
    void setRange(const QDate &first, const QDate &last);

private:
    QDateEdit *m_start;
    QDateEdit *m_end;
};
