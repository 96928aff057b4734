/*
 * Keeps the two hours in the spin boxes themselves, so the getters and setters go straight to
 * them, and a new value reaches the owner through changed() whether the user or code set it.
 */
#include "TimeRange.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

TimeRange::TimeRange(QWidget *parent)
    : QWidget(parent), m_start(new QSpinBox(this)), m_end(new QSpinBox(this))
{
    m_start->setObjectName(QStringLiteral("StartHour"));
    m_end->setObjectName(QStringLiteral("EndHour"));
    for (QSpinBox *box : {m_start, m_end}) {
        // Hours set from code are held to this range too: setEndHour(30) leaves 24.
        box->setRange(0, 24);
        box->setSuffix(QStringLiteral(":00"));
        connect(box, &QSpinBox::valueChanged, this, &TimeRange::changed);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_start);
    layout->addWidget(new QLabel(QStringLiteral("to"), this));
    layout->addWidget(m_end);
}

int TimeRange::StartHour() const { return m_start->value(); }
int TimeRange::EndHour() const { return m_end->value(); }
void TimeRange::setStartHour(int hour) { m_start->setValue(hour); }
void TimeRange::setEndHour(int hour) { m_end->setValue(hour); }
