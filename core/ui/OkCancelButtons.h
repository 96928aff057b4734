#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The OK and Cancel buttons of a small dialog, in a row of their own at its right edge, OK
// the default button (Enter presses it). Each button carries the objectName its dialog's
// design gives it; the dialog connects them and places the row in its layout.
class OkCancelButtons
{
public:
    OkCancelButtons(QWidget *dialog, const QString &okName, const QString &cancelName);

    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;
};
