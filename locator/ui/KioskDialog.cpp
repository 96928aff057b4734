#include "KioskDialog.h"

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

} // namespace Locator
