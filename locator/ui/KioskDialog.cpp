#include "KioskDialog.h"

#include "BareWindow.h"
#include "GuiMiscUi.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace Locator {

KioskDialog::KioskDialog(QWidget *parent) : QDialog(parent), m_bare(new BareWindow(this))
{
    (new QVBoxLayout(this))->addWidget(m_bare->caption());
}

void KioskDialog::setBody(QLayout *body)
{
    static_cast<QBoxLayout *>(layout())->addLayout(body);
}

void KioskDialog::setBare(bool bare)
{
    m_bare->setBare(bare);
}

bool KioskDialog::confirmed()
{
    return exec() == QDialog::Accepted && !nCanceled;
}

void KioskDialog::done(int result)
{
    nCanceled = result != QDialog::Accepted;
    QDialog::done(result);
}

void KioskDialog::fitScreen()
{
    QScreen *screen = this->screen();
    if (!screen || !layout())
        return;
    // The frame a window manager puts around a framed dialog is not known before it is
    // shown; a few pixels a side and a title bar are kept free for it.
    const int room = screen->availableGeometry().width() - (m_bare->isBare() ? 0 : 2 * 8);
    const QSize hint = sizeHint();
    const int width = qMax(minimumSizeHint().width(), qMin(hint.width(), room));
    resize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : hint.height());
}

void KioskDialog::showEvent(QShowEvent *event)
{
    // Centred once; placed by hand, the dialog keeps its place when shown again instead of
    // being put over its parent anew.
    if (!m_centred) {
        fitScreen();
        CenterForm(this);
        m_centred = true;
    }
    QDialog::showEvent(event);
    if (m_codeBox)
        m_codeBox->setFocus(Qt::OtherFocusReason);
}

} // namespace Locator
