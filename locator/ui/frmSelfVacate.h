#pragma once

#include "KioskDialog.h"

#include <QDateTime>

class QDateEdit;
class QLabel;
class QRadioButton;

namespace Locator {

class Keypad;

// "Vacate Room": the ID code, and whether the room is given up for good or only until a
// chosen day. The caller sets the reservation's end, shows it, then reads endDate().
class frmSelfVacate : public KioskDialog
{
    Q_OBJECT
public:
    explicit frmSelfVacate(QWidget *parent = nullptr);

    // Sets the dialog up for a reservation ending at `end` (Form_Activate).
    void prepare(const QDateTime &now, const QDateTime &end);
    // The reservation's end as OK left it: the return chosen, or the end given to prepare.
    QDateTime endDate() const { return EndDate; }
    QString code() const;

private:
    QDateTime EndDate;
    Keypad *keypad;
    QRadioButton *Option0;
    QRadioButton *Option1;
    QDateEdit *dtcEnd;
    QLabel *lblEnd;
};

} // namespace Locator
