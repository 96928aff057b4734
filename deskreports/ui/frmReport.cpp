/*
 * Builds the window once in its constructor, then reacts to clicks: a click on a file name or a
 * selection type is copied into m_reportFile or m_selectionType, and Run reads these two together
 * with the date range and the check box. ConferenceReports turns the choices into a selection
 * formula and a window title, and a ReportControl made for that one run shows the result. Prompt
 * carries both the messages and the busy state, which each path through Run switches off again.
 */
#include "frmReport.h"

#include "ConferenceReports.h"
#include "DateRange.h"
#include "ErrorBox.h"
#include "GuiMiscUi.h"
#include "IniFile.h"
#include "Prompt.h"
#include "ReportControl.h"
#include "Settings.h"
#include "TranslateForm.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

frmReport::frmReport(QWidget *parent) : QDialog(parent)
{
    Prompt::instance().setBusy(true);
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report Creation"));
    setModal(true);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("Report"));
    TabStrip1->setTabToolTip(0, QStringLiteral("Select the Report to Run"));
    TabStrip1->addTab(QStringLiteral("Dates"));
    TabStrip1->setTabToolTip(1, QStringLiteral("Select the Dates to Report On"));

    picTab1 = new QWidget(this);
    picTab1->setObjectName(QStringLiteral("picTab_1"));
    File1 = new QListWidget(picTab1);
    File1->setObjectName(QStringLiteral("File1"));
    // Mouse events of a scrolling list arrive at its viewport, not at the list itself, so the
    // filter is set there; eventFilter compares against the same viewport.
    File1->viewport()->installEventFilter(this);
    chkConferenceOnly = new QCheckBox(QStringLiteral("Conference Rooms Only"), picTab1);
    chkConferenceOnly->setObjectName(QStringLiteral("chkConferenceOnly"));
    auto *page1 = new QVBoxLayout(picTab1);
    page1->addWidget(File1);
    page1->addWidget(chkConferenceOnly);

    picTab2 = new QWidget(this);
    picTab2->setObjectName(QStringLiteral("picTab_2"));
    auto *Frame1 = new QGroupBox(QStringLiteral("Date Range"), picTab2);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    DateRange1 = new DateRange(Frame1);
    DateRange1->setObjectName(QStringLiteral("DateRange1"));
    (new QVBoxLayout(Frame1))->addWidget(DateRange1);
    auto *Frame2 = new QGroupBox(QStringLiteral("Selection Type"), picTab2);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *options = new QVBoxLayout(Frame2);
    const QString captions[4] = {QStringLiteral("Start Time"), QStringLiteral("End Time"), QStringLiteral("Enclosed"),
                                 QStringLiteral("Any Overlap")};
    for (int i = 0; i < 4; ++i) {
        Option3D2[i] = new QRadioButton(captions[i], Frame2);
        Option3D2[i]->setObjectName(QStringLiteral("Option3D2_%1").arg(i));
        options->addWidget(Option3D2[i]);
        // clicked is not emitted by setChecked, so the preset below leaves m_selectionType at its
        // initial 0, which is the same option. The index is the value handed to the formula: "Any
        // Overlap" stores 3.
        connect(Option3D2[i], &QRadioButton::clicked, this, [this, i] { m_selectionType = i; });
    }
    Option3D2[0]->setChecked(true);
    auto *page2 = new QVBoxLayout(picTab2);
    page2->addWidget(Frame1);
    page2->addWidget(Frame2);
    page2->addStretch();

    cmdOK = new QPushButton(QStringLiteral("Run"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(picTab1, 1);
    layout->addWidget(picTab2, 1);
    layout->addLayout(buttons);

    connect(TabStrip1, &QTabBar::currentChanged, this, &frmReport::showTab);
    // Only a click names the report; Run does not look at the list's current row.
    connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { m_reportFile = item->text(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmReport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    const QDate today = QDate::currentDate();
    DateRange1->setRange(today, today);
    // The first tab became current before currentChanged was connected, so the pages have not been
    // switched yet; without this call both would be visible in the layout.
    showTab(0);
    fillFileList();
    resize(4800 / 15, 4200 / 15);
    CenterForm(this);
    TranslateForm(this);
    Prompt::instance().setBusy(false);
}

// Called once, by the constructor, so the list is the data directory as it was when the window was
// made.
void frmReport::fillFileList()
{
    File1->clear();
    File1->addItems(ConferenceReports::reportFiles(DataDirectory()));
}

// Also the slot of the tab bar. Setting the tab that is already current emits nothing, so the call
// at the end does not loop. An index other than 0 and 1 changes nothing.
void frmReport::showTab(int index)
{
    if (index == 0) {
        // The old page goes first, so the layout never has to make room for both.
        picTab2->hide();
        picTab1->show();
    } else if (index == 1) {
        picTab1->hide();
        picTab2->show();
    }
    if (index == 0 || index == 1)
        TabStrip1->setCurrentIndex(index);
}

bool frmReport::eventFilter(QObject *watched, QEvent *event)
{
    // The right mouse button on the list chooses its font.
    if (watched == File1->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        SetGridFont(File1);
        // Consumed here, so the list never sees the press and the right button leaves the
        // selection alone.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmReport::cmdOK_Click()
{
    Prompt &prompt = Prompt::instance();
    prompt.setBusy(true);
    const QDateTime start = DateRange1->StartDate();
    const QDateTime end = DateRange1->EndDate();
    if (m_reportFile.isEmpty()) {
        prompt.message(QStringLiteral("Report Definition must be selected"), Prompt::Ok);
        prompt.setBusy(false);
        return;
    }
    ReportControl report;
    report.ReportFileName = IniFile::joinPath(DataDirectory(), m_reportFile);
    report.WindowTitle = ConferenceReports::windowTitle(m_reportFile);
    report.SelectionFormula = ConferenceReports::selectionFormula(m_selectionType, start, end,
                                                                  chkConferenceOnly->isChecked(), m_reportFile);
    report.Destination = m_reportDestination;
    const int error = report.run();
    // Switched off before the error message, so the user answers it outside the busy state.
    prompt.setBusy(false);
    if (error != 0)
        prompt.message(InUsersWords(report.lastError()), Prompt::Ok);
}
