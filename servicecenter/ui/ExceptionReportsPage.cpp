/*
 * Offers five kinds of exception report and a date, and signals when the user wants one run. The
 * receiver then reads the kind as a number through reportType and the date through day. The date
 * should be set with setDay beforehand, since the constructor leaves the picker at its default.
 */
#include "ExceptionReportsPage.h"

#include "Controls.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ServiceCenter {

ExceptionReportsPage::ExceptionReportsPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *type = makeFrame(this, "Frame9", QStringLiteral("Report Type"));
    auto *typeLayout = new QVBoxLayout(type);
    const QStringList captions{QStringLiteral("Reservations outside of Space Type"),
                               QStringLiteral("Reservations outside of First Area"),
                               QStringLiteral("Reservations outside of Second Area"),
                               QStringLiteral("Reservations outside of Third Area"),
                               QStringLiteral("Reservations not checked-in")};
    // The position in the captions list becomes the number that reportType returns, so reordering
    // the captions changes which report each option stands for. The count of 5 is repeated there.
    for (int i = 0; i < 5; ++i) {
        optException[i] = makeOption(type, QStringLiteral("optException%1").arg(i), captions.at(i));
        typeLayout->addWidget(optException[i]);
    }
    dtcException = makeDatePicker(this, "dtcException");
    cmdRunExceptions = makeButton(this, "cmdRunExceptions", QStringLiteral("Run Report"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(type, 0, 0, 3, 1);
    layout->addWidget(makeLabel(this, "Label1", QStringLiteral("Report Date")), 0, 1);
    layout->addWidget(dtcException, 1, 1);
    layout->addWidget(cmdRunExceptions, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    // The empty row and column take the spare space and keep the controls at the top left.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(2, 1);

    connect(cmdRunExceptions, &QPushButton::clicked, this, &ExceptionReportsPage::runRequested);
}

// No option is checked at the start, and in that case the result is 0, the same as for the first
// option, "Reservations outside of Space Type".
int ExceptionReportsPage::reportType() const
{
    for (int i = 0; i < 5; ++i) {
        if (optException[i]->isChecked())
            return i;
    }
    return 0;
}

QDate ExceptionReportsPage::day() const
{
    return dtcException->date();
}

void ExceptionReportsPage::setDay(const QDate &day)
{
    dtcException->setDate(day);
}

} // namespace ServiceCenter
