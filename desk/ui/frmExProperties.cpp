/*
 * Edits the program-wide settings on a single page. The constructor assembles the page from the
 * build functions, which also set the member pointers that the other methods use. Each showing
 * loads the stored settings into the widgets through Form_Activate; OK collects them into a new
 * ProgramProperties and writes it, and Cancel writes nothing. Between the two the widgets are the
 * only place that holds the user's changes.
 */
#include "frmExProperties.h"

#include "ErrorBox.h"
#include "Formats.h"
#include "GuiMiscUi.h"
#include "Translate.h"
#include "MainImages.h"
#include "ProgramProperties.h"
#include "Prompt.h"
#include "TranslateForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Desk {

namespace {
// Single step, page step and tick distance are all 1, so the arrow keys, the page keys and a click
// beside the handle each move by one hour.
QSlider *hourSlider(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    return slider;
}
} // namespace

// Every build function has to run here, since Form_Activate uses the widgets they create.
// Translation comes last so that it finds all of them.
frmExProperties::frmExProperties(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExProperties"));
    setWindowTitle(QStringLiteral("Program Properties"));
    setModal(true);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TabStrip1"));
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("General"));

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(buildDays(page));
    chkPartial = new QCheckBox(QStringLiteral("Allow Partial Day Reservations"), page);
    chkPartial->setObjectName(QStringLiteral("chkPartial"));
    pageLayout->addWidget(chkPartial);
    pageLayout->addWidget(buildHours(page));
    chkShowCancel = new QCheckBox(QStringLiteral("Show Cancellation History"), page);
    chkShowCancel->setObjectName(QStringLiteral("chkShowCancel"));
    pageLayout->addWidget(chkShowCancel);
    pageLayout->addWidget(buildLogFile(page));
    pageLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buildButtons());
    resize(420, 440);

    CenterForm(this);
    TranslateForm(this);
}

// Returns a layout that has no parent yet; the caller must add it to the page's layout. The
// widgets in it already belong to the page.
QLayout *frmExProperties::buildDays(QWidget *page)
{
    auto *image = new QLabel(page);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(MainImages::picture(1, 32));
    auto *label1 = new QLabel(
        QStringLiteral("Set the number of days prior to the current day that the system continues to display "
                       "reservations"),
        page);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    auto *label2 = new QLabel(QStringLiteral("Number of Days:"), page);
    label2->setObjectName(QStringLiteral("Label2"));
    Text1 = new QLineEdit(page);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaximumWidth(60);
    label2->setBuddy(Text1);
    // The up-down control beside the days box: steps its number by one within 0 to 365.
    auto *upDown = new QWidget(page);
    upDown->setObjectName(QStringLiteral("UpDown1"));
    auto *upDownLayout = new QVBoxLayout(upDown);
    upDownLayout->setContentsMargins(0, 0, 0, 0);
    upDownLayout->setSpacing(0);
    m_up = new QToolButton(upDown);
    m_up->setObjectName(QStringLiteral("UpDown1Up"));
    m_up->setArrowType(Qt::UpArrow);
    // While the button is held down Qt repeats its clicked signal, and each one steps the days
    // once more.
    m_up->setAutoRepeat(true);
    m_down = new QToolButton(upDown);
    m_down->setObjectName(QStringLiteral("UpDown1Down"));
    m_down->setArrowType(Qt::DownArrow);
    m_down->setAutoRepeat(true);
    for (QToolButton *b : {m_up, m_down})
        b->setFixedSize(18, 12);
    upDownLayout->addWidget(m_up);
    upDownLayout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { stepDays(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepDays(-1); });
    // This also runs when Form_Activate or stepDays sets the text, not only when the user types.
    connect(Text1, &QLineEdit::textChanged, this, [this] { DigitsOnly(Text1); });

    auto *days = new QHBoxLayout;
    days->addWidget(label2);
    days->addWidget(Text1);
    days->addWidget(upDown);
    days->addStretch(1);
    auto *intro = new QGridLayout;
    intro->addWidget(image, 0, 0, 2, 1, Qt::AlignTop);
    intro->addWidget(label1, 0, 1);
    intro->addLayout(days, 1, 1);
    intro->setColumnStretch(1, 1);
    return intro;
}

QGroupBox *frmExProperties::buildHours(QWidget *page)
{
    auto *frame1 = new QGroupBox(QStringLiteral("Default Start and End Times"), page);
    frame1->setObjectName(QStringLiteral("Frame1"));
    // The start can be hour 0 to 23 and the end hour 1 to 24, so a day can run to the midnight
    // that closes it.
    slStart = hourSlider(frame1, "slStart", 0, 23);
    slEnd = hourSlider(frame1, "slEnd", 1, 24);
    // Both texts are only a beginning; Form_Activate replaces them with the stored hours before
    // the user works with the dialog.
    lblStartHour = new QLabel(QStringLiteral("Start at Midnight AM"), frame1);
    lblStartHour->setObjectName(QStringLiteral("lblStartHour"));
    lblEndHour = new QLabel(QStringLiteral("End at Midnight PM"), frame1);
    lblEndHour->setObjectName(QStringLiteral("lblEndHour"));
    for (QLabel *l : {lblStartHour, lblEndHour})
        l->setMinimumWidth(90);
    auto *hours = new QGridLayout(frame1);
    hours->addWidget(lblStartHour, 0, 0);
    hours->addWidget(slStart, 0, 1);
    hours->addWidget(lblEndHour, 1, 0);
    hours->addWidget(slEnd, 1, 1);
    connect(slStart, &QSlider::valueChanged, this, &frmExProperties::updateStartLabel);
    connect(slEnd, &QSlider::valueChanged, this, &frmExProperties::updateEndLabel);
    return frame1;
}

QGroupBox *frmExProperties::buildLogFile(QWidget *page)
{
    auto *frame2 = new QGroupBox(QStringLiteral("Log File"), page);
    frame2->setObjectName(QStringLiteral("Frame2"));
    chkLogging = new QCheckBox(QStringLiteral("Enable Log File"), frame2);
    chkLogging->setObjectName(QStringLiteral("chkLogging"));
    chkComments = new QCheckBox(QStringLiteral("Log File Comments"), frame2);
    chkComments->setObjectName(QStringLiteral("chkComments"));
    auto *logs = new QVBoxLayout(frame2);
    logs->addWidget(chkLogging);
    logs->addWidget(chkComments);
    return frame2;
}

QLayout *frmExProperties::buildButtons()
{
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    connect(ok, &QPushButton::clicked, this, &frmExProperties::Command1_Click);
    connect(cancel, &QPushButton::clicked, this, &frmExProperties::Command2_Click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

void frmExProperties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Reads the stored settings anew, so changes given up with Cancel are gone when the same dialog is
// shown again.
void frmExProperties::Form_Activate()
{
    const ProgramProperties p = ProgramProperties::read();
    Text1->setText(p.lookback);
    chkPartial->setChecked(p.partDays);
    // A slider signals only a real change of value. A stored start of 0 equals the value a new
    // slider has, so no signal comes and the label has to be set by hand.
    slStart->setValue(p.defaultStart);
    slEnd->setValue(p.defaultEnd);
    // The end label follows every change of its slider; the start label is set here too,
    // so it never shows an hour other than the stored one.
    updateStartLabel();
    updateEndLabel();
    chkShowCancel->setChecked(p.showCancelHistory);
    chkComments->setChecked(p.comments);
    chkLogging->setChecked(p.logging);
}

// Moves the number of days by one and keeps the result within 0 to 365. A text that does not read
// as a number counts as 0, so from an empty box up gives 1 and down gives 0.
void frmExProperties::stepDays(int step)
{
    double days = 0;
    if (!ReadsAsNumber(Text1->text(), &days))
        days = 0;
    // The limits apply after the step: 365 and up stays 365, and a typed 900 becomes 365 on the
    // next step either way, as both 901 and 899 lie above the limit.
    Text1->setText(QString::number(qBound(0, int(RoundHalfEven(days)) + step, 365)));
}

// Only the leading words are translated here; the hour comes from hourText as finished text.
void frmExProperties::updateStartLabel()
{
    lblStartHour->setText(Translate(QStringLiteral("Start at")) + QLatin1Char(' ')
                          + ProgramProperties::hourText(slStart->value()));
}

void frmExProperties::updateEndLabel()
{
    lblEndHour->setText(Translate(QStringLiteral("End at")) + QLatin1Char(' ')
                        + ProgramProperties::hourText(slEnd->value()));
}

void frmExProperties::Command1_Click()
{
    // Starts from a new object and not from the stored settings, so each setting has to be copied
    // from its widget. A setting added to the page needs a line here and one in Form_Activate.
    ProgramProperties p;
    p.lookback = Text1->text();
    p.partDays = chkPartial->isChecked();
    p.defaultStart = slStart->value();
    p.defaultEnd = slEnd->value();
    p.showCancelHistory = chkShowCancel->isChecked();
    p.comments = chkComments->isChecked();
    p.logging = chkLogging->isChecked();
    if (const Outcome written = p.write(); !written) {
        // The dialog stays open so nothing the user set is lost.
        Prompt::instance().message(Translate(QStringLiteral("The settings could not be saved.")) + QStringLiteral("\r\n")
                                       + InUsersWords(written),
                                   Prompt::Ok, Prompt::Exclamation);
        return;
    }
    // Reached only when the settings were written, so an accepted dialog tells the opener that
    // they are stored.
    accept();
}

// The widgets keep the abandoned changes while the dialog is hidden; the next showing overwrites
// them.
void frmExProperties::Command2_Click()
{
    reject();
}

} // namespace Desk
