#pragma once

#include "LocatorProperties.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class TimeRange;
class UpDown;

namespace Locator {

// "Locator Properties": the refresh period and hours, the optional features, the hours of
// self-reservation and the sources of extra person data, on four tabs. It edits a
// LocatorProperties; its caller loads them before and stores them after OK.
class frmProperties : public QDialog
{
    Q_OBJECT
public:
    explicit frmProperties(QWidget *parent = nullptr);

    void setProperties(const LocatorProperties &properties);
    LocatorProperties properties() const;

private:
    QTabBar *TabStrip1;
    QList<QWidget *> picTab;
    QLineEdit *txtMinutes;
    UpDown *UpDown1;
    TimeRange *TimeRange1;
    QCheckBox *chkPrint, *chkHelp, *chkSelfRes, *chkWholeDays, *chkBigButton, *chkMinimize;
    QLineEdit *txtHelp;
    QLineEdit *txtSelfResDays;
    UpDown *UpDown2;
    // 0 to 23 the weekday hours, 24 to 47 the weekend hours.
    QList<QCheckBox *> Check4;
    QLineEdit *txtPhoneSource, *txtPhoneLast, *txtPhoneFirst;
    QLineEdit *txtOtherSource, *txtOtherLast, *txtOtherFirst;

    QWidget *buildUpdatePage();
    QWidget *buildFeaturesPage();
    QWidget *buildHoursPage();
    QWidget *buildExtraDataPage();
    QWidget *newPage(int index);
    void showPage(int index);

    QStackedWidget *m_pages;
};

} // namespace Locator
