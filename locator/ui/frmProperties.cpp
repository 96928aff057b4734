/*
 * Builds a modal settings dialog of four tabbed pages and carries a LocatorProperties value into
 * its controls and back out. The constructor makes every control, so setProperties and properties
 * can run as soon as the object exists: a caller fills the dialog, shows it, and reads it back
 * once it is accepted. Nothing here stores a setting or checks what was typed. Two lists tie the
 * parts together by position: picTab, whose order must match the tabs, and Check4, whose 48 boxes
 * hold the weekday hours and then the weekend hours.
 */
#include "frmProperties.h"

#include "GuiMiscUi.h"
#include "TimeRange.h"
#include "TranslateForm.h"
#include "UpDown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace Locator {

namespace {

// The label belongs to `parent`, which deletes it. Word wrap lets the long explanatory texts break
// over lines instead of forcing the dialog to their full width.
QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

QLineEdit *textBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QCheckBox *checkBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// An up-down bound to the text box beside it: a step starts from the number typed there
// (or from the control's own value while the text is no number) and writes its result back.
UpDown *upDownFor(QLineEdit *buddy, const char *name, int minimum, int maximum, int step, QWidget *parent)
{
    auto *upDown = new UpDown(parent);
    upDown->setObjectName(QLatin1String(name));
    // Range and step are set before the signals are connected, so a value changed by setRange is
    // not written into the still empty text box.
    upDown->setRange(minimum, maximum);
    upDown->setSingleStep(step);
    QObject::connect(buddy, &QLineEdit::textChanged, upDown, [upDown](const QString &text) {
        bool ok = false;
        // Spaces around the number are ignored, so " 30 " counts as 30. Empty or other text leaves
        // ok false and the control keeps its last value.
        const int typed = text.trimmed().toInt(&ok);
        if (ok) {
            // Without the blocker, setValue could emit valueChanged and the second connection
            // would rewrite the box while the user is still typing. With a range of 15 to 1440,
            // typing the 4 of 45 must leave "4" in the box. The range therefore governs the
            // control, not the typed text.
            const QSignalBlocker quiet(upDown);
            upDown->setValue(typed);
        }
    });
    // The text set here comes back through textChanged, but that handler sets the value with
    // signals blocked, so the two connections cannot loop.
    QObject::connect(upDown, &UpDown::valueChanged, buddy,
                     [buddy](int value) { buddy->setText(QString::number(value)); });
    return upDown;
}

// Turns an hour from 0 to 23 into a twelve-hour caption. Both 0 and 12 leave remainder 0 and are
// shown as 12: 0 gives "12 am", 12 gives "12 pm" and 15 gives "3 pm".
QString hourCaption(int hour)
{
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(twelve) + (hour < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
}

} // namespace

frmProperties::frmProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Locator Properties"));
    setModal(true);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    for (const char *caption : {"Data Update Frequency", "Optional Features", "Self-Reservation Hours", "Extra Data"})
        TabStrip1->addTab(QString::fromLatin1(caption));
    m_pages = new QStackedWidget(this);
    // The pages are built in the order of the tab captions above, because each build function
    // appends its page to picTab and showPage uses the tab's index to look it up there.
    m_pages->addWidget(buildUpdatePage());
    m_pages->addWidget(buildFeaturesPage());
    m_pages->addWidget(buildHoursPage());
    m_pages->addWidget(buildExtraDataPage());
    // Connected only after the tabs and pages exist. The change signalled when the first tab was
    // added is thus missed, which is why showPage(0) is called explicitly further down.
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmProperties::showPage);

    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK also answers Enter pressed in one of the text boxes.
    cmdOK->setDefault(true);
    auto *cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel only closes the dialog with the rejected result. The controls keep the edits, and
    // properties() would still return them, so the caller has to look at the result first.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    showPage(0);
    // Runs when all controls exist. Any text changed here is then counted by adjustSize, and
    // CenterForm comes last so that it works with the final size.
    TranslateForm(this);
    adjustSize();
    CenterForm(this);
}

// `index` only goes into the object name; the page's real position is the order of the calls,
// since each call appends to picTab. A new page needs its tab, its build call and its index in the
// same place.
QWidget *frmProperties::newPage(int index)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picTab%1").arg(index));
    picTab.append(page);
    return page;
}

QWidget *frmProperties::buildUpdatePage()
{
    QWidget *page = newPage(0);
    txtMinutes = textBox("txtMinutes", page);
    txtMinutes->setMaximumWidth(70);
    // The arrows move in quarter hours from 15 minutes up to 1440, which is a full day.
    UpDown1 = upDownFor(txtMinutes, "UpDown1", 15, 1440, 15, page);
    TimeRange1 = new TimeRange(page);
    TimeRange1->setObjectName(QStringLiteral("TimeRange1"));
    auto *every = new QHBoxLayout;
    every->addWidget(label("Label1", QStringLiteral("Update Data Every"), page));
    every->addWidget(txtMinutes);
    every->addWidget(UpDown1);
    every->addWidget(label("Label2", QStringLiteral("Minutes"), page));
    every->addStretch(1);
    auto *between = new QHBoxLayout;
    between->addWidget(label("Label4", QStringLiteral("Perform Data Updates Between"), page));
    between->addWidget(TimeRange1);
    between->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(every);
    layout->addLayout(between);
    layout->addWidget(label("Label7",
                            QStringLiteral("Set the frequency at which the data is updated from the database.  Use the "
                                           "Suspend Data feautre to keep the database quiet during backup and "
                                           "administration times."),
                            page));
    layout->addWidget(label("Label8", QStringLiteral("These settings take affect immediately."), page));
    layout->addStretch(1);
    return page;
}

// The check boxes do not enable or disable the fields beside them. The help path and the number of
// days can be edited, and are returned by properties(), even while their feature is off.
QWidget *frmProperties::buildFeaturesPage()
{
    QWidget *page = newPage(1);
    chkPrint = checkBox("chkPrint", QStringLiteral("Print Screen"), page);
    chkHelp = checkBox("chkHelp", QStringLiteral("Help File"), page);
    txtHelp = textBox("txtHelp", page);
    chkSelfRes = checkBox("chkSelfRes", QStringLiteral("Self-Reservation"), page);
    txtSelfResDays = textBox("txtSelfResDays", page);
    txtSelfResDays->setMaximumWidth(50);
    // The arrows keep the days between 1 and 14, one at a time.
    UpDown2 = upDownFor(txtSelfResDays, "UpDown2", 1, 14, 1, page);
    chkWholeDays = checkBox("chkWholeDays", QStringLiteral("Whole Days Only"), page);
    chkBigButton = checkBox("chkBigButton", QStringLiteral("Big Buttons (Touch Screen Mode)"), page);
    chkMinimize = checkBox("chkMinimize", QStringLiteral("Minimize on Idle"), page);

    auto *grid = new QGridLayout;
    grid->addWidget(chkPrint, 0, 0);
    grid->addWidget(chkHelp, 1, 0);
    auto *help = new QHBoxLayout;
    help->addWidget(label("Label9", QStringLiteral("Directory:"), page));
    help->addWidget(txtHelp, 1);
    grid->addLayout(help, 1, 1);
    grid->addWidget(chkSelfRes, 2, 0);
    auto *days = new QHBoxLayout;
    days->addWidget(label("Label23", QStringLiteral("Max. Days"), page));
    days->addWidget(txtSelfResDays);
    days->addWidget(UpDown2);
    days->addWidget(chkWholeDays);
    days->addStretch(1);
    grid->addLayout(days, 2, 1);
    grid->addWidget(chkBigButton, 3, 0, 1, 2);
    grid->addWidget(chkMinimize, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(label("Label10",
                            QStringLiteral("Enable Optional Features.  These settings will take affect the next time "
                                           "the locator is started."),
                            page));
    layout->addStretch(1);
    return page;
}

QWidget *frmProperties::buildHoursPage()
{
    QWidget *page = newPage(2);
    auto *grid = new QGridLayout;
    grid->addWidget(label("Label11", QStringLiteral("Weekdays"), page), 0, 0, 1, 2);
    grid->addWidget(label("Label12", QStringLiteral("Weekends"), page), 0, 2, 1, 2);
    // Each column of hours in two halves, morning beside afternoon, so that 24 boxes fit.
    for (int i = 0; i < 48; ++i) {
        const int hour = i % 24;
        auto *box = new QCheckBox(hourCaption(hour), page);
        box->setObjectName(QStringLiteral("Check4_%1").arg(i));
        // The position in Check4 is the meaning of the box: 0 to 23 are weekday hours, 24 to 47
        // the same hours at weekends. setProperties and properties rely on this order.
        Check4.append(box);
        // Row 0 holds the headings, each spanning two columns. For i = 39, the weekend's 3 pm,
        // hour is 15, so the row is 1 + 3 = 4 and the column 1 * 2 + 1 = 3.
        grid->addWidget(box, 1 + hour % 12, (i / 24) * 2 + hour / 12);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(label("Label13",
                            QStringLiteral("Select the hours during which self-reservations can occur IF "
                                           "self-reservation has been enabled.  These settings take affect "
                                           "immediately IF self-reservation has been enabled."),
                            page));
    layout->addStretch(1);
    return page;
}

// One column per source, one row per setting. The names are free text: whether such a table or
// field exists is not checked here.
QWidget *frmProperties::buildExtraDataPage()
{
    QWidget *page = newPage(3);
    txtPhoneSource = textBox("txtPhoneSource", page);
    txtPhoneLast = textBox("txtPhoneLast", page);
    txtPhoneFirst = textBox("txtPhoneFirst", page);
    txtOtherSource = textBox("txtOtherSource", page);
    txtOtherLast = textBox("txtOtherLast", page);
    txtOtherFirst = textBox("txtOtherFirst", page);
    auto *grid = new QGridLayout;
    grid->addWidget(label("Label15", QStringLiteral("Phone Information"), page), 0, 1);
    grid->addWidget(label("Label16", QStringLiteral("Other Information"), page), 0, 2);
    grid->addWidget(label("Label17", QStringLiteral("Source"), page), 1, 0);
    grid->addWidget(label("Label18", QStringLiteral("Last Name Field"), page), 2, 0);
    grid->addWidget(label("Label19", QStringLiteral("First Name Field"), page), 3, 0);
    grid->addWidget(txtPhoneSource, 1, 1);
    grid->addWidget(txtPhoneLast, 2, 1);
    grid->addWidget(txtPhoneFirst, 3, 1);
    grid->addWidget(txtOtherSource, 1, 2);
    grid->addWidget(txtOtherLast, 2, 2);
    grid->addWidget(txtOtherFirst, 3, 2);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(label("Label14",
                            QStringLiteral("Select the sources of additional data to be associated with persons.  "
                                           "Each can be a table, attached table, or query in DKR.MDB"),
                            page));
    layout->addStretch(1);
    return page;
}

void frmProperties::showPage(int index)
{
    // QTabBar reports -1 when it has no current tab; such an index leaves the page shown as it is.
    if (index >= 0 && index < picTab.size())
        m_pages->setCurrentWidget(picTab[index]);
}

// Fills every control from `p`. It is the mirror of properties(), so a new setting has to be added
// to both, or it is lost on the way through the dialog.
void frmProperties::setProperties(const LocatorProperties &p)
{
    for (int hour = 0; hour < 24; ++hour) {
        Check4[hour]->setChecked(p.weekdayHours[hour]);
        Check4[hour + 24]->setChecked(p.weekendHours[hour]);
    }
    // The range shows when updates run, while the settings name the quiet time around it: updates
    // are suspended before the start hour and after the end hour. With 6 and 20, the page reads as
    // updating between 6 and 20.
    TimeRange1->setStartHour(p.suspendBefore);
    TimeRange1->setEndHour(p.suspendAfter);
    // Setting the text also brings UpDown1 to the same number through textChanged, so the control
    // needs no call of its own. The same holds for txtSelfResDays and UpDown2.
    txtMinutes->setText(p.minutes);
    chkPrint->setChecked(p.print);
    chkSelfRes->setChecked(p.reserve);
    chkWholeDays->setChecked(p.wholeDaysOnly);
    chkBigButton->setChecked(p.bigButton);
    txtSelfResDays->setText(p.maxReserveDays);
    chkHelp->setChecked(p.help);
    txtHelp->setText(p.helpFile);
    txtPhoneSource->setText(p.phoneFile);
    txtPhoneLast->setText(p.phLastNameField);
    txtPhoneFirst->setText(p.phFirstNameField);
    // The "Other Information" column belongs to personFile, lastNameField and firstNameField; the
    // phone column has the fields with the phone names.
    txtOtherSource->setText(p.personFile);
    txtOtherLast->setText(p.lastNameField);
    txtOtherFirst->setText(p.firstNameField);
    chkMinimize->setChecked(p.minimize);
}

// Reads the controls as they stand and changes nothing. Text comes back exactly as typed, so
// minutes and maxReserveDays may be empty, not a number or outside the arrows' range, and the
// caller has to allow for that.
LocatorProperties frmProperties::properties() const
{
    LocatorProperties p;
    for (int hour = 0; hour < 24; ++hour) {
        p.weekdayHours[hour] = Check4[hour]->isChecked();
        p.weekendHours[hour] = Check4[hour + 24]->isChecked();
    }
    p.suspendBefore = TimeRange1->StartHour();
    p.suspendAfter = TimeRange1->EndHour();
    p.minutes = txtMinutes->text();
    p.print = chkPrint->isChecked();
    p.reserve = chkSelfRes->isChecked();
    p.wholeDaysOnly = chkWholeDays->isChecked();
    p.bigButton = chkBigButton->isChecked();
    p.maxReserveDays = txtSelfResDays->text();
    p.help = chkHelp->isChecked();
    p.helpFile = txtHelp->text();
    p.phoneFile = txtPhoneSource->text();
    p.phLastNameField = txtPhoneLast->text();
    p.phFirstNameField = txtPhoneFirst->text();
    p.personFile = txtOtherSource->text();
    p.lastNameField = txtOtherLast->text();
    p.firstNameField = txtOtherFirst->text();
    p.minimize = chkMinimize->isChecked();
    return p;
}

} // namespace Locator
