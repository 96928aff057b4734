#pragma once

#include <QDialog>

namespace Locator {

// A kiosk dialog that the caller reads after it closes. Only OK goes on: Cancel, Escape and
// the close box all leave it canceled, and a hide from outside (the idle reset) is no OK
// either, so that nothing is booked or given up without OK.
//
// It opens centred on the screen the first time and at that same place every later time, so
// that a touch at one spot always meets the same control, and at every showing the keyboard
// goes to its code box.
class KioskDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Shows the dialog modally; true only when it was left with OK.
    bool confirmed();
    // Whether it was last left without OK (or not left yet).
    bool canceled() const { return nCanceled; }

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    // The box that has the keyboard whenever the dialog is shown.
    void setCodeBox(QWidget *box) { m_codeBox = box; }

    // Set by done; a dialog's set-up for a new person clears it.
    bool nCanceled = true;

private:
    QWidget *m_codeBox = nullptr;
    bool m_centred = false;
};

} // namespace Locator
