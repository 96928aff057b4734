#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace Desk {

// "Program Properties": the desk staff's own options (days of past activity shown,
// part-day reservations, default start and end hours, cancellation history, action log
// switches). Each showing reads the per-user store again; OK writes all seven keys, Cancel
// writes nothing. The one dialog is kept and shown again.
class frmExProperties : public QDialog
{
    Q_OBJECT
public:
    explicit frmExProperties(QWidget *parent = nullptr);

    // Sets the controls from the store (run at every showing).
    void Form_Activate();

public slots:
    void Command1_Click(); // OK
    void Command2_Click(); // Cancel

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The window is built in steps: the days before today, the default hours, the log
    // file, the buttons.
    QLayout *buildDays(QWidget *page);
    QGroupBox *buildHours(QWidget *page);
    QGroupBox *buildLogFile(QWidget *page);
    QLayout *buildButtons();
    void stepDays(int step);
    void updateStartLabel();
    void updateEndLabel();

    QLineEdit *Text1;
    QToolButton *m_up;
    QToolButton *m_down;
    QCheckBox *chkPartial;
    QSlider *slStart;
    QSlider *slEnd;
    QLabel *lblStartHour;
    QLabel *lblEndHour;
    QCheckBox *chkShowCancel;
    QCheckBox *chkComments;
    QCheckBox *chkLogging;
};

} // namespace Desk
