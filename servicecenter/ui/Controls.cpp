/*
 * Creates the widgets that the pages lay out, each with its object name set and owned by the
 * parent passed in. The caller only places them and connects their signals.
 */
#include "Controls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace ServiceCenter {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // In a dialog, an auto-default button could be pressed by the Enter key; this one reacts only
    // when it is used itself.
    button->setAutoDefault(false);
    return button;
}

QCheckBox *makeCheck(QWidget *parent, const char *name, const QString &caption)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(QLatin1String(name));
    return check;
}

// Takes the name as a QString because the pages number their options, as in "optDay0" to
// "optDay2".
QRadioButton *makeOption(QWidget *parent, const QString &name, const QString &caption)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

QGroupBox *makeFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // By default a label guesses the format, and a caption that looks like markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QDateEdit *makeDatePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    // Set explicitly because Qt's own minimum for a date edit is in 1752.
    picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    picker->setDisplayFormat(QStringLiteral("ddd dd MMM yyyy"));
    // Qt's size hint for a picker with a calendar button cuts the year short in a layout
    // that gives it no more than the hint: the widest date of the format fits beside the
    // button.
    const int text = picker->fontMetrics().horizontalAdvance(QStringLiteral("Wed 28 May 2000"));
    // Adds to the text the frame on both sides, a scroll bar's width for the button and two
    // average characters of slack. It is measured with the picker's own font and style at
    // creation.
    picker->setMinimumWidth(text + picker->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth) * 2
                            + picker->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + picker->fontMetrics().averageCharWidth() * 2);
    return picker;
}

} // namespace ServiceCenter
