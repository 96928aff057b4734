#include "KioskDialog.h"

#include "GuiMiscUi.h"

namespace Locator {

bool KioskDialog::confirmed()
{
    return exec() == QDialog::Accepted && !nCanceled;
}

void KioskDialog::done(int result)
{
    nCanceled = result != QDialog::Accepted;
    QDialog::done(result);
}

void KioskDialog::showEvent(QShowEvent *event)
{
    // Centred once; placed by hand, the dialog keeps its place when shown again instead of
    // being put over its parent anew.
    if (!m_centred) {
        CenterForm(this);
        m_centred = true;
    }
    QDialog::showEvent(event);
    if (m_codeBox)
        m_codeBox->setFocus(Qt::OtherFocusReason);
}

} // namespace Locator
