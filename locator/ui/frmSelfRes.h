#pragma once

#include "KioskDialog.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace Locator {

// The kiosk's keypad: the ID code typed on ten digit buttons, with Backspace, OK and Cancel.
// Shared by the self-reservation and vacate dialogs.
class Keypad : public QWidget
{
    Q_OBJECT
public:
    explicit Keypad(QWidget *parent = nullptr);

    // The code typed so far.
    QString code() const;
    void clear();
    // The box the code is typed into.
    QLineEdit *codeBox() const { return txtID; }

private:
    QLineEdit *txtID;
};

// "Self-Reservation": the ID code, how to find a room, and until when. Hidden by OK and
// Cancel, so that the caller reads its values afterwards.
class frmSelfRes : public KioskDialog
{
    Q_OBJECT
public:
    explicit frmSelfRes(QWidget *parent = nullptr);

    // Sets the dialog up for a new person (Form_Activate): empty code, today, midnight.
    void prepare(const QDate &today);
    QString code() const;
    bool fromProfile() const;
    // The day chosen plus the slider's hours.
    QDateTime chosenEnd() const;
    // Forgets the code typed (the dialog is put away unanswered).
    void clearCode();

private:
    Keypad *keypad;
    QRadioButton *Option0;
    QRadioButton *Option1;
    QDateEdit *dtcEnd;
    QSlider *Slider1;
    QLabel *lblTime;
};

} // namespace Locator
