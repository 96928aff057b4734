#pragma once

#include <QDate>
#include <QDialog>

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
    QLineEdit *txtID;
};

// A kiosk dialog that the caller reads after it closes. Only OK goes on: Cancel, Escape and
// the close box all leave it canceled, and a hide from outside (the idle reset) is no OK
// either, so that nothing is booked or given up without OK.
class KioskDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Shows the dialog modally; true only when it was left with OK.
    bool confirmed();
    bool nCanceled = true;

protected:
    void done(int result) override;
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

    Keypad *keypad;
    QRadioButton *Option0;
    QRadioButton *Option1;
    QDateEdit *dtcEnd;
    QSlider *Slider1;
    QLabel *lblTime;
};

} // namespace Locator
