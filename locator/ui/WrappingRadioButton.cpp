/*
 * Measures and paints a radio button whose caption may run over several lines. The size hints and
 * heightForWidth tell the layout what the caption needs; paintEvent has the style draw the round
 * mark and then draws the text itself. Measuring and painting both take captionRect and
 * CaptionFlags, so the text drawn fills the height that was reported for it.
 */
#include "WrappingRadioButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace Locator {

namespace {

constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

WrappingRadioButton::WrappingRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingRadioButton::markWidth() const
{
    return style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this)
           + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
}

int WrappingRadioButton::markHeight() const
{
    return style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
}

QRect WrappingRadioButton::captionRect(int width) const
{
    // The text keeps at least one pixel even in an option narrower than its mark, and its height
    // is left open so that only the width makes it wrap. With a mark width of 20, an option 120
    // wide leaves 100.
    return QRect(markWidth(), 0, qMax(1, width - markWidth()), QWIDGETSIZE_MAX);
}

QSize WrappingRadioButton::sizeHint() const
{
    // One line, as a plain option stands.
    const QSize line = fontMetrics().size(Qt::TextSingleLine, text());
    return QSize(markWidth() + line.width() + 1, qMax(markHeight(), line.height()));
}

QSize WrappingRadioButton::minimumSizeHint() const
{
    // As narrow as the longest word.
    int word = 0;
    // Lines break between words, so no width below the longest word would help.
    for (const QString &part : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = qMax(word, fontMetrics().horizontalAdvance(part));
    return QSize(markWidth() + word + 1, sizeHint().height());
}

int WrappingRadioButton::heightForWidth(int width) const
{
    return qMax(markHeight(), fontMetrics().boundingRect(captionRect(width), CaptionFlags, text()).height());
}

void WrappingRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The mark alone, at the top of the first line; the caption is drawn wrapped beside it.
    option.text.clear();
    option.rect.setWidth(markWidth());
    // A rectangle one line high keeps the style from centring the mark against the whole wrapped
    // caption.
    option.rect.setHeight(qMax(fontMetrics().height(), markHeight()));
    painter.drawControl(QStyle::CE_RadioButton, option);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(captionRect(width()), CaptionFlags, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fontMetrics().boundingRect(captionRect(width()), CaptionFlags, text()).adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingRadioButton::hitButton(const QPoint &pos) const
{
    // Empty space beside a short line counts as well.
    return rect().contains(pos);
}

} // namespace Locator
