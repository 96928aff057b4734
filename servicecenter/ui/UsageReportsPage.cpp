/*
 * Offers the choices for a usage report: one of four breakdowns, a date and whether to include
 * detail. The choices stay in the widgets, and Run Report only emits runRequested(), so the
 * receiver has to fetch them through the getters.
 */
#include "UsageReportsPage.h"

#include "Controls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ServiceCenter {

UsageReportsPage::UsageReportsPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *breakdownFrame = makeFrame(this, "Frame10", QStringLiteral("Usage Breakdown"));
    auto *breakdownLayout = new QVBoxLayout(breakdownFrame);
    // The order matters: a caption's index is the number breakdown() returns, and the report's
    // caller casts that number to UsageReport::Breakdown.
    const QStringList captions{QStringLiteral("Location by Area, Space Type and Organizaition"),
                               QStringLiteral("Pesons by First Area, Organization, and Space Type"),
                               QStringLiteral("Persons by Second Area, Organization and Space Type"),
                               QStringLiteral("Persons by Third Area, Organization, and Space Type")};
    // No option is checked here, so breakdown() gives 0 until the user picks one.
    for (int i = 0; i < 4; ++i) {
        OptUsage[i] = makeOption(breakdownFrame, QStringLiteral("OptUsage%1").arg(i), captions.at(i));
        breakdownLayout->addWidget(OptUsage[i]);
    }
    dtcUsage = makeDatePicker(this, "dtcUsage");
    chkUsageDetail = makeCheck(this, "chkUsageDetail", QStringLiteral("Include Detail"));
    Command7 = makeButton(this, "Command7", QStringLiteral("Run Report"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(breakdownFrame, 0, 0, 4, 1);
    layout->addWidget(makeLabel(this, "lblUsageDate", QStringLiteral("Report Date")), 0, 1);
    layout->addWidget(dtcUsage, 1, 1);
    layout->addWidget(chkUsageDetail, 2, 1);
    layout->addWidget(Command7, 3, 1, Qt::AlignRight | Qt::AlignBottom);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(2, 1);

    connect(Command7, &QPushButton::clicked, this, &UsageReportsPage::runRequested);
}

int UsageReportsPage::breakdown() const
{
    // Searches from 3 down to 0. A result of 0 can mean the first option or none at all; callers
    // cannot tell the two apart.
    for (int i = 3; i >= 0; --i) {
        if (OptUsage[i]->isChecked())
            return i;
    }
    return 0;
}

QDate UsageReportsPage::day() const
{
    return dtcUsage->date();
}

void UsageReportsPage::setDay(const QDate &day)
{
    // QDateEdit ignores an invalid date, so the day shown before then stays.
    dtcUsage->setDate(day);
}

bool UsageReportsPage::detail() const
{
    return chkUsageDetail->isChecked();
}

} // namespace ServiceCenter
