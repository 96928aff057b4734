#pragma once

#include <QWidget>

class QToolButton;

// An up-down control: two arrow buttons that step a whole number within a range. It shows
// no number of its own; its owner shows the value in a label beside it.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent = nullptr);

    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int singleStep() const { return m_step; }
    void setRange(int minimum, int maximum);
    void setSingleStep(int step) { m_step = step; }
    // Kept within the range; valueChanged when it changes.
    void setValue(int value);
    void stepUp() { setValue(m_value + m_step); }
    void stepDown() { setValue(m_value - m_step); }

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void valueChanged(int value);

private:
    QToolButton *m_up;
    QToolButton *m_down;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 99;
    int m_step = 1;
};
