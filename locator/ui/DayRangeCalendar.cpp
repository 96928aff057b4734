/*
 * Leaves days within the calendar's inclusive range to Qt's own painting and draws the rest as a
 * bare day number in the palette's disabled colours.
 */
#include "DayRangeCalendar.h"

#include <QPainter>

namespace Locator {

void DayRangeCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    if (date >= minimumDate() && date <= maximumDate()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    // Keeps the grey pen from reaching later cells.
    painter->save();
    painter->fillRect(rect, palette().brush(QPalette::Disabled, QPalette::Window));
    painter->setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter->drawText(rect, Qt::AlignCenter, locale().toString(date.day()));
    painter->restore();
}

} // namespace Locator
