/*
 * Shows two date fields and turns the picked days into midnights that bound a range. Both start at
 * the present day of Clock, and the end field's minimum follows the start field.
 */
#include "DateRange.h"

#include "Clock.h"

#include <QDateEdit>
#include <QFormLayout>

DateRange::DateRange(QWidget *parent)
    : QWidget(parent), m_start(new QDateEdit(this)), m_end(new QDateEdit(this))
{
    m_start->setObjectName(QStringLiteral("dtpStart"));
    m_end->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateEdit *edit : {m_start, m_end}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("ddd dd MMM yyyy"));
    }
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("From:"), m_start);
    layout->addRow(tr("Through:"), m_end);
    // The last day never lies before the first.
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate &first) { m_end->setMinimumDate(first); });
    const QDate today = Clock::instance().now().date();
    setRange(today, today);
}

void DateRange::setRange(const QDate &first, const QDate &last)
{
    m_start->setDate(first);
    // Set here too, since a start date equal to the one already shown emits no dateChanged.
    m_end->setMinimumDate(first);
    m_end->setDate(last < first ? first : last);
}

QDateTime DateRange::StartDate() const
{
    return QDateTime(m_start->date(), QTime(0, 0));
}

QDateTime DateRange::EndDate() const
{
    // A last day of 14 March gives 15 March 00:00, so the whole 14th is covered.
    return QDateTime(m_end->date().addDays(1), QTime(0, 0));
}
