/*
 * Lets the user pick any number of days and keeps them in m_selected, in the order picked. That
 * list is the one record of the selection: the calendar's highlights and the list box are redrawn
 * from it by toggle and clearSelection. Since every showing starts empty, the caller reads
 * selectedDates after the dialog closes and before it is shown again.
 */
#include "frmRepeatCalendar.h"

#include "Clock.h"
#include "Formats.h"
#include "GuiMiscUi.h"
#include "TranslateForm.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace Desk {

frmRepeatCalendar::frmRepeatCalendar(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRepeatCalendar"));
    setWindowTitle(QStringLiteral("Select Dates"));
    setModal(true);
    SSMonth1 = new QCalendarWidget(this);
    SSMonth1->setObjectName(QStringLiteral("SSMonth1"));
    lstDates = new QListWidget(this);
    lstDates->setObjectName(QStringLiteral("lstDates"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(SSMonth1, &QCalendarWidget::clicked, this, &frmRepeatCalendar::toggle);
    connect(ok, &QPushButton::clicked, this, &frmRepeatCalendar::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmRepeatCalendar::cmdCancel_Click);

    auto *side = new QVBoxLayout;
    side->addWidget(lstDates, 1);
    side->addWidget(ok);
    side->addWidget(cancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(SSMonth1, 1);
    layout->addLayout(side);
    CenterForm(this);
    TranslateForm(this);
}

void frmRepeatCalendar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmRepeatCalendar::Form_Activate()
{
    clearSelection();
    // Today is read at each showing because one picker can live for a whole program run; the
    // ten-year range then moves along with the day.
    const QDate today = Clock::instance().today();
    SSMonth1->setDateRange(today.addYears(-5), today.addYears(5));
}

// Picking the 3rd, the 5th and the 3rd again leaves just the 5th; another click on the 3rd puts it
// last, after the 5th. An invalid day is dropped at once, as QCalendarWidget takes a null date in
// setDateTextFormat as an order to clear the formats of all days.
void frmRepeatCalendar::toggle(const QDate &day)
{
    if (!day.isValid())
        return;
    const bool selected = !m_selected.contains(day);
    if (selected)
        m_selected.append(day);
    else
        m_selected.removeAll(day);
    mark(day, selected);
    ListSelectedDates();
}

// The highlights go first, while m_selected still tells which days carry one.
void frmRepeatCalendar::clearSelection()
{
    for (const QDate &day : std::as_const(m_selected))
        mark(day, false);
    m_selected.clear();
    ListSelectedDates();
}

// An unselected day gets an empty format, which replaces the highlight and returns the day to the
// calendar's normal look.
void frmRepeatCalendar::mark(const QDate &day, bool selected)
{
    QTextCharFormat format;
    if (selected) {
        format.setBackground(palette().highlight());
        format.setForeground(palette().highlightedText());
    }
    SSMonth1->setDateTextFormat(day, format);
}

void frmRepeatCalendar::ListSelectedDates()
{
    lstDates->clear();
    for (const QDate &day : std::as_const(m_selected))
        lstDates->addItem(ShortDate(day));
}

void frmRepeatCalendar::cmdOK_Click()
{
    if (isVisible())
        accept();
}

// Clears before closing: the caller reads the selection as soon as exec() returns.
void frmRepeatCalendar::cmdCancel_Click()
{
    if (isVisible()) {
        clearSelection();
        reject();
    }
}

} // namespace Desk
