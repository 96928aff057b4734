/*
 * Turns an entry's data into pairs of text, fixes the box's size from their number and paints them
 * in two columns. Lengths are reckoned in twips and become pixels where a widget is placed or a
 * line is painted. The button, a mouse press and a lost activation all end in accept(), which lets
 * the caller's exec() return.
 */
#include "frmInfo.h"

#include "BareWindow.h"
#include "GuiMiscUi.h"
#include "TranslateForm.h"
#include "Twips.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace Locator {

frmInfo::frmInfo(const QString &caption, const KeyedList<NameData> &lines, QWidget *parent)
    : QDialog(parent), m_bare(new BareWindow(this))
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Personal Information"));
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    TranslateForm(this);
    // Set after TranslateForm, so that the title that stays is the caller's.
    setWindowTitle(caption);
    for (const NameData &line : lines)
        m_lines.append({line.Name, line.Value.toString()});
    // With a text height of 240 twips, three lines give 450 + 3 * 240 + 2 * 240 = 1650.
    const int height = fittedHeight(int(m_lines.size()), textHeight());
    setFixedSize(Twips::toPixels(BoxWidth), Twips::toPixels(height));
    // The button keeps to the band above the first line.
    Command1->adjustSize();
    const int band = Twips::toPixels(FirstLineTop);
    Command1->setGeometry(width() - Command1->width() - 4, 2, Command1->width(), qMin(Command1->height(), band - 4));
    // The caption ends four pixels short of the button, whose place must therefore be settled
    // first.
    m_bare->caption()->setGeometry(4, 2, Command1->x() - 8, Command1->height());
    CenterForm(this);
}

void frmInfo::setBare(bool bare)
{
    m_bare->setBare(bare);
}

int frmInfo::textHeight() const
{
    return Twips::fromPixels(fontMetrics().height());
}

int frmInfo::valueLeft() const
{
    return Twips::fromPixels(width()) / 2;
}

void frmInfo::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = fontMetrics().height();
    int top = Twips::toPixels(FirstLineTop);
    const int second = Twips::toPixels(valueLeft());
    for (const auto &[name, value] : std::as_const(m_lines)) {
        // drawText takes the baseline of the text, not its top, hence the ascent.
        const int baseline = top + fontMetrics().ascent();
        painter.drawText(0, baseline, name);
        painter.drawText(second, baseline, value);
        top += lineHeight;
    }
}

void frmInfo::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    accept();
}

void frmInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred anew at each show, since setBare may have been called after the constructor centred
    // the box.
    CenterForm(this);
}

void frmInfo::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Losing the focus hides the box; a box that never had it (still being shown) stays.
    if (isActiveWindow())
        m_wasActive = true;
    else if (m_wasActive && isVisible())
        accept();
}

} // namespace Locator
