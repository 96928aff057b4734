#pragma once

#include <QWidget>

class QSpinBox;

// Two whole hours, the first and the last of a daily range, each from 0 to 24 (24: to the
// end of the day). The owner reads and writes them; the control keeps the last edit.
class TimeRange : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int StartHour READ StartHour WRITE setStartHour NOTIFY changed)
    Q_PROPERTY(int EndHour READ EndHour WRITE setEndHour NOTIFY changed)

public:
    explicit TimeRange(QWidget *parent = nullptr);

    int StartHour() const;
    int EndHour() const;
    void setStartHour(int hour);
    void setEndHour(int hour);

    QSpinBox *startBox() const { return m_start; }
    QSpinBox *endBox() const { return m_end; }

signals:
    void changed();

private:
    QSpinBox *m_start;
    QSpinBox *m_end;
};
