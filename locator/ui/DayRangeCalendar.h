#pragma once

#include <QCalendarWidget>

namespace Locator {

// The calendar of a kiosk dialog's day box: a day it does not let a person pick (before its
// first day or after its last) is shown greyed, not as a day a touch could choose.
class DayRangeCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
};

} // namespace Locator
