#pragma once

#include <QDialog>

class BareWindow;
class QLayout;

namespace Locator {

// A kiosk dialog that the caller reads after it closes. Only OK goes on: Cancel, Escape and
// the close box all leave it canceled, and a hide from outside (the idle reset) is no OK
// either, so that nothing is booked or given up without OK.
//
// It opens centred on the screen the first time and at that same place every later time, so
// that a touch at one spot always meets the same control, and at every showing the keyboard
// goes to its code box. It is no wider than the screen: its long captions wrap instead.
class KioskDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KioskDialog(QWidget *parent = nullptr);

    // Shows the dialog modally; true only when it was left with OK.
    bool confirmed();
    // Whether it was last left without OK (or not left yet).
    bool canceled() const { return nCanceled; }

    // At a kiosk the dialog stands without the window manager's frame, whose buttons would
    // let a passer-by close it or minimise it (and the kiosk's window with it): it is left
    // only by its own OK and Cancel. Its caption is shown at its top instead.
    void setBare(bool bare);

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    // The box that has the keyboard whenever the dialog is shown.
    void setCodeBox(QWidget *box) { m_codeBox = box; }
    // Puts the dialog's controls under its caption.
    void setBody(QLayout *body);

    // Set by done; a dialog's set-up for a new person clears it.
    bool nCanceled = true;

private:
    // Gives the dialog its own size, narrowed to the screen's width with its captions
    // wrapped when it would be wider.
    void fitScreen();

    BareWindow *m_bare;
    QWidget *m_codeBox = nullptr;
    bool m_centred = false;
};

} // namespace Locator
