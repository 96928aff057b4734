#pragma once

#include "KioskDialog.h"

#include <QDateTime>

class QDateEdit;
class QLabel;
class QRadioButton;

namespace Locator {

class Keypad;

// "Vacate Room": the ID code, and whether the room is given up for good or only until a
// chosen day. The caller sets the reservation's end, shows it, then reads EndDate.
class frmSelfVacate : public KioskDialog
{
    Q_OBJECT
public:
    explicit frmSelfVacate(QWidget *parent = nullptr);

    // Sets the dialog up for a reservation ending at `end` (Form_Activate).
    void prepare(const QDateTime &now, const QDateTime &end);
    QDateTime EndDate;
    QString code() const;

    Keypad *keypad;
    QRadioButton *Option0;
    QRadioButton *Option1;
    QDateEdit *dtcEnd;
    QLabel *lblEnd;
};

} // namespace Locator
