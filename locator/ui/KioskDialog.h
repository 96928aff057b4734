#pragma once

#include <QDialog>

namespace Locator {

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
    // Whether it was last left without OK (or not left yet).
    bool canceled() const { return nCanceled; }

protected:
    void done(int result) override;

    // Set by done; a dialog's set-up for a new person clears it.
    bool nCanceled = true;
};

} // namespace Locator
