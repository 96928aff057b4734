#include "UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

UpDown::UpDown(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The buttons keep their size in any window: a squeezed arrow is cut off.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QToolButton *button : {m_up, m_down}) {
        // Held down, a button goes on stepping, as an up-down did.
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    // Both arrows whole, however little room the layout around it has.
    setFixedSize(layout->sizeHint());
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
}

void UpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    setValue(m_value);
}

void UpDown::setValue(int value)
{
    const int kept = std::clamp(value, m_minimum, m_maximum);
    if (kept == m_value)
        return;
    m_value = kept;
    emit valueChanged(m_value);
}
