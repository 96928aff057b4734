/*
 * Collects the choices for a quick report, selects the matching records and runs the report of the
 * chosen type. A run starts in cmdRun_Click: selection gives the query, newRun the options, the
 * fetched rows go into the run, the picker may narrow the values, and the procedure stored in
 * m_procedures does the output. The report calls back through run.progress and run.stopRequested;
 * the second lets window events in, so a Stop click, or even the end of the dialog, can come in
 * the middle of a run. m_running and m_stopRequested link the two clicks.
 */
#include "frmQuickReport.h"

#include "BriefReport.h"
#include "Clock.h"
#include "DateRange.h"
#include "DetailedReport.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "Translate.h"
#include "NameBadgeReport.h"
#include "NotesByCategoryReport.h"
#include "ReportJob.h"
#include "PrinterControl.h"
#include "Progress.h"
#include "Prompt.h"
#include "QuickReportSelection.h"
#include "ReportPrinter.h"
#include "TranslateForm.h"
#include "frmAttendeeLabels.h"
#include "frmGraphValues.h"
#include "frmPrintOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// The dialog's label and bar as the progress of a report run; nothing once the dialog is gone
// (a report lets the window system work while it asks whether to stop).
class LabelAndBar : public Progress
{
public:
    LabelAndBar(QLabel *label, QProgressBar *bar) : m_label(label), m_bar(bar) {}
    void showProgress(const QString &text, int done, int total) override
    {
        // QPointer turns null when Qt deletes the label or the bar with the dialog, so a late call
        // from the report ends here.
        if (!m_label || !m_bar)
            return;
        // A negative percentage leaves the bar where it is, and one above its range is cut to it:
        // 120 is shown as 100, while -1 changes nothing.
        const int percent = percentOf(done, total);
        if (percent >= 0)
            m_bar->setValue(std::clamp(percent, 0, 100));
        // A null text keeps the present label; an empty but non-null one clears it.
        if (!text.isNull())
            m_label->setText(text);
    }

private:
    QPointer<QLabel> m_label;
    QPointer<QProgressBar> m_bar;
};

// The position of a name is cast to QuickReportRun::Type and also picks its frame in Frame3, so
// the three orders must agree. Notes By Category, at position 2, goes with Frame3[2].
const char *const ReportNames[] = {"Brief Report (One Line)", "Detailed Report", "Notes By Category", "Name Badges"};

QCheckBox *checkBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QGroupBox *frame(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}
} // namespace

frmQuickReport::frmQuickReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQuickReport"));
    setWindowTitle(QStringLiteral("Quick Reports"));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("Contents"));
    TabStrip1->setTabToolTip(0, QStringLiteral("Set the Report Contents"));
    TabStrip1->addTab(QStringLiteral("Printer"));
    TabStrip1->setTabToolTip(1, QStringLiteral("Set the Destination Printer"));
    auto *pages = new QStackedWidget(this);
    for (int i = 0; i < 2; ++i) {
        picTab[i] = new QWidget(pages);
        picTab[i]->setObjectName(QStringLiteral("picTab_%1").arg(i));
        pages->addWidget(picTab[i]);
    }
    buildContents(picTab[0]);
    buildPrinterPage(picTab[1]);
    // Connected after the tabs are added, so the change of current tab caused by the first addTab
    // is not seen here; the stack shows its first page by itself.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this, pages](int index) {
        TabStrip1_Click(index);
        if (index >= 0 && index < 2)
            pages->setCurrentIndex(index);
    });

    cmdRun = new QPushButton(QStringLiteral("Run"), this);
    cmdRun->setObjectName(QStringLiteral("cmdRun"));
    cmdRun->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->hide();
    Progress1 = new QProgressBar(this);
    Progress1->setObjectName(QStringLiteral("Progress1"));
    Progress1->setRange(0, 100);
    Progress1->hide();
    connect(cmdRun, &QPushButton::clicked, this, &frmQuickReport::cmdRun_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (isVisible())
            hide();
    });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblProgress, 1);
    bottom->addWidget(Progress1, 1);
    bottom->addWidget(cmdRun);
    bottom->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);

    // Opening: the brief data lists, no options frame, the printer's orientation, the
    // translation, then the report names (each translated).
    CenterForm(this);
    // The position in this list is what newRun passes on as briefData, so the order counts:
    // Contact Person gives 3, the first entry gives 0, and a list left alone gives -1.
    for (QComboBox *list : cbBriefData) {
        for (const char *item : {"<none>", "Asset Name", "Event Name", "Contact Person", "Organization", "Event Type", "Attendees"})
            list->addItem(QString::fromLatin1(item));
        list->setCurrentIndex(-1);
    }
    for (QGroupBox *options : Frame3)
        options->hide();
    optOrientation[ReportPrinter::current().orientation() == QPageLayout::Landscape ? 2 : 1]->setChecked(true);
    TranslateForm(this);
    for (const char *name : ReportNames)
        cbReport->addItem(Translate(QString::fromLatin1(name)));
    // The first name added became current and cbReport_Click showed its options frame; going back
    // to -1 hides it again and leaves no report chosen, which cmdRun_Click answers with a message.
    cbReport->setCurrentIndex(-1);

    // A type without an entry has an empty procedure, and cmdRun_Click turns that into a refusal.
    m_procedures.set(QuickReportRun::Brief, [](QuickReportRun &run) { return BriefReport(run).print(); });
    m_procedures.set(QuickReportRun::Detailed,
                     [](QuickReportRun &run) { return DetailedReport::print(ReportJob::defaultJob(), run); });
    m_procedures.set(QuickReportRun::NotesByCategory,
                     [](QuickReportRun &run) { return NotesByCategoryReport::print(ReportJob::defaultJob(), run); });
    // The default picker opens the tick list and waits. How the window was closed makes no
    // difference: whatever is ticked then is returned, by key and not by shown text.
    m_valuePicker = [this](const QStringList &values) {
        frmGraphValues list(this);
        list.setValues(values);
        list.exec();
        QSet<QString> ticked;
        for (const GraphValueList::Item &item : list.values())
            if (item.ticked)
                ticked.insert(item.key);
        return ticked;
    };
    // The layout is asked for before the report is made. m_labelLayout is read through this at run
    // time, so it may be set further down or replaced later.
    m_procedures.set(QuickReportRun::NameBadges, [this](QuickReportRun &run) {
        const LabelLayout layout = m_labelLayout(NameBadgeReport::sampleName(run.firstLastOnSeparateLines),
                                                 NameBadgeReport::sampleDescription());
        return NameBadgeReport(run).print(layout);
    });
    // The window pointer lives inside the stored function, hence mutable; the QPointer leads to a
    // fresh window if the old one has been deleted.
    m_labelLayout = [this, window = QPointer<frmAttendeeLabels>()](const QString &name,
                                                                   const QString &description) mutable {
        // One layout window, kept for the next run.
        if (!window)
            window = new frmAttendeeLabels(this);
        window->setSampleTexts(name, description);
        window->exec();
        return window->layout();
    };
}

void frmQuickReport::buildContents(QWidget *page)
{
    auto *typeFrame = frame("Frame1", QStringLiteral("Type of Report"), page);
    cbReport = new QComboBox(typeFrame);
    cbReport->setObjectName(QStringLiteral("cbReport"));
    (new QVBoxLayout(typeFrame))->addWidget(cbReport);
    connect(cbReport, &QComboBox::currentIndexChanged, this, &frmQuickReport::cbReport_Click);

    DateRange1 = new DateRange(page);
    DateRange1->setObjectName(QStringLiteral("DateRange1"));

    auto *selectionFrame = frame("Frame2", QStringLiteral("Selection Type"), page);
    auto *selectionLayout = new QGridLayout(selectionFrame);
    const char *selections[] = {"Start Time", "End Time", "Enclosed", "Any Overlap"};
    for (int i = 0; i < 4; ++i) {
        optSelection[i] = new QRadioButton(QString::fromLatin1(selections[i]), selectionFrame);
        optSelection[i]->setObjectName(QStringLiteral("optSelection_%1").arg(i));
        selectionLayout->addWidget(optSelection[i], i / 2, i % 2);
    }
    optSelection[0]->setChecked(true);
    chkOffices = checkBox("chkOffices", QStringLiteral("Exclude Conf. Rooms"), selectionFrame);
    chkPrivate = checkBox("chkPrivate", QStringLiteral("Exclude Private"), selectionFrame);
    selectionLayout->addWidget(chkOffices, 2, 0);
    selectionLayout->addWidget(chkPrivate, 2, 1);

    Frame4 = frame("Frame4", QStringLiteral("Select Values to Include"), page);
    auto *valuesLayout = new QVBoxLayout(Frame4);
    const char *values[] = {"Include All Values", "Select Specific Values"};
    for (int i = 0; i < 2; ++i) {
        optValues[i] = new QRadioButton(QString::fromLatin1(values[i]), Frame4);
        optValues[i]->setObjectName(QStringLiteral("optValues_%1").arg(i));
        valuesLayout->addWidget(optValues[i]);
    }
    optValues[0]->setChecked(true);

    auto *sortFrame = frame("Frame5", QStringLiteral("Sort by"), page);
    auto *sortLayout = new QGridLayout(sortFrame);
    const char *sorts[] = {"Asset (Location)", "Event Name", "Event Type", "Person", "Organization", "Start Time"};
    for (int i = 0; i < 6; ++i) {
        optSort[i] = new QRadioButton(QString::fromLatin1(sorts[i]), sortFrame);
        optSort[i]->setObjectName(QStringLiteral("optSort_%1").arg(i));
        sortLayout->addWidget(optSort[i], i / 2, i % 2);
        // clicked comes from the user and not from setChecked, so the initial choice below does
        // not call optSort_Click; Frame4 starts enabled, which suits that choice.
        connect(optSort[i], &QRadioButton::clicked, this, [this, i] { optSort_Click(i); });
    }
    optSort[0]->setChecked(true);

    Frame3[0] = frame("Frame3_0", QStringLiteral("Brief Report Options"), page);
    auto *brief = new QGridLayout(Frame3[0]);
    chkBriefNoLinked = checkBox("chkBriefNoLinked", QStringLiteral("No Linked Reservations"), Frame3[0]);
    chkBriefNotes = checkBox("chkBriefNotes", QStringLiteral("Brief Notes"), Frame3[0]);
    brief->addWidget(chkBriefNoLinked, 0, 0, 1, 2);
    brief->addWidget(chkBriefNotes, 1, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        // The lists serve columns 3 to 5: cbBriefData[0] is labelled Column 3 Data and sits in
        // grid row 2, under the two check boxes.
        brief->addWidget(new QLabel(QStringLiteral("Column %1 Data").arg(i + 3), Frame3[0]), 2 + i, 0);
        cbBriefData[i] = new QComboBox(Frame3[0]);
        cbBriefData[i]->setObjectName(QStringLiteral("cbBriefData_%1").arg(i));
        brief->addWidget(cbBriefData[i], 2 + i, 1);
    }

    Frame3[1] = frame("Frame3_1", QStringLiteral("Detailed Report Options"), page);
    auto *detailed = new QVBoxLayout(Frame3[1]);
    chkDetailNoLinked = checkBox("chkDetailNoLinked", QStringLiteral("No Linked Reservations"), Frame3[1]);
    chkCost = checkBox("chkCost", QStringLiteral("Include Cost Information"), Frame3[1]);
    chkNotes = checkBox("chkNotes", QStringLiteral("Include Notes"), Frame3[1]);
    chkDetails = checkBox("chkDetails", QStringLiteral("Include Reservation Details"), Frame3[1]);
    chkProfile = checkBox("chkProfile", QStringLiteral("Include Profile Information"), Frame3[1]);
    for (QCheckBox *box : {chkDetailNoLinked, chkCost, chkNotes, chkDetails, chkProfile})
        detailed->addWidget(box);

    Frame3[2] = frame("Frame3_2", QStringLiteral("Note By Category Options"), page);
    Frame3[3] = frame("Frame3_3", QStringLiteral("Name Tag Options"), page);
    auto *tags = new QVBoxLayout(Frame3[3]);
    chkDrawLines = checkBox("chkDrawLines", QStringLiteral("Draw Lines Betwen Labels"), Frame3[3]);
    chkFirstLast = checkBox("chkFirstLast", QStringLiteral("First and Last Names on Separate Lines"), Frame3[3]);
    tags->addWidget(chkDrawLines);
    tags->addWidget(chkFirstLast);

    auto *left = new QVBoxLayout;
    left->addWidget(typeFrame);
    left->addWidget(DateRange1);
    left->addWidget(selectionFrame);
    left->addWidget(Frame4);
    auto *right = new QVBoxLayout;
    right->addWidget(sortFrame);
    for (QGroupBox *options : Frame3)
        right->addWidget(options);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
}

void frmQuickReport::buildPrinterPage(QWidget *page)
{
    auto *appearance = frame("Frame6", QStringLiteral("Appearance"), page);
    auto *appearanceLayout = new QGridLayout(appearance);
    appearanceLayout->addWidget(new QLabel(QStringLiteral("Report Title"), appearance), 0, 0);
    txtTitle = new QLineEdit(appearance);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    appearanceLayout->addWidget(txtTitle, 0, 1);
    cmdPrintOptions = new QPushButton(QStringLiteral("Appearance Options"), appearance);
    cmdPrintOptions->setObjectName(QStringLiteral("cmdPrintOptions"));
    appearanceLayout->addWidget(cmdPrintOptions, 1, 1);
    connect(cmdPrintOptions, &QPushButton::clicked, this, &frmQuickReport::cmdPrintOptions_Click);

    auto *printer = frame("Frame7", QStringLiteral("Printer"), page);
    auto *printerLayout = new QVBoxLayout(printer);
    PrinterControl1 = new PrinterControl(printer);
    PrinterControl1->setObjectName(QStringLiteral("PrinterControl1"));
    printerLayout->addWidget(PrinterControl1);
    auto *orientation = new QHBoxLayout;
    // Neither button is checked here; the constructor does that from the printer's orientation.
    // Their indexes, 1 and 2, are the numbers newRun puts in run.orientation.
    optOrientation[1] = new QRadioButton(QStringLiteral("Portrait"), printer);
    optOrientation[1]->setObjectName(QStringLiteral("optOrientation_1"));
    optOrientation[2] = new QRadioButton(QStringLiteral("Landscape"), printer);
    optOrientation[2]->setObjectName(QStringLiteral("optOrientation_2"));
    orientation->addWidget(optOrientation[1]);
    orientation->addWidget(optOrientation[2]);
    printerLayout->addLayout(orientation);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(appearance);
    layout->addWidget(printer);
    layout->addStretch(1);
}

void frmQuickReport::TabStrip1_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    picTab[1 - index]->hide();
    picTab[index]->show();
    picTab[index]->raise();
}

void frmQuickReport::cbReport_Click()
{
    // All frames are hidden first, so index -1, no report, leaves none on view.
    for (QGroupBox *options : Frame3)
        options->hide();
    const int index = cbReport->currentIndex();
    if (index >= 0 && index < int(Frame3.size()))
        Frame3[index]->show();
}

void frmQuickReport::optSort_Click(int index)
{
    // The start time sort goes without a choice of values: checking Include All Values makes
    // cmdRun_Click skip the picker, and the disabled frame keeps the user from changing it. Going
    // back to another sort enables the frame but leaves Include All Values checked.
    if (index == QuickReportRun::ByStart) {
        Frame4->setEnabled(false);
        optValues[0]->setChecked(true);
    } else {
        Frame4->setEnabled(true);
    }
}

void frmQuickReport::cmdPrintOptions_Click()
{
    frmPrintOptions options(this);
    options.exec();
}

// Reads what the query needs. The type is a plain cast of the list position, which is -1 with no
// report chosen; cmdRun_Click checks for that before it calls this.
QuickReportSelection frmQuickReport::selection() const
{
    QuickReportSelection s;
    s.type = QuickReportRun::Type(cbReport->currentIndex());
    for (int i = 0; i < 4; ++i) {
        if (optSelection[i]->isChecked())
            s.selection = QuickReportSelection::SelectionType(i);
    }
    s.start = DateRange1->StartDate();
    s.end = DateRange1->EndDate();
    s.excludeConferenceRooms = chkOffices->isChecked();
    s.excludePrivate = chkPrivate->isChecked();
    s.briefNoLinked = chkBriefNoLinked->isChecked();
    s.detailNoLinked = chkDetailNoLinked->isChecked();
    // NoSort remains when no button is checked; newRun replaces it with ByAsset for the report
    // itself.
    s.sort = QuickReportRun::NoSort;
    for (int i = 0; i < 6; ++i) {
        if (optSort[i]->isChecked()) {
            s.sort = QuickReportRun::Sort(i);
            break;
        }
    }
    return s;
}

// Takes a snapshot of the options that shape the output. The rows, the date line, the value limits
// and the progress and stop callbacks are not set here; cmdRun_Click adds them before the
// procedure runs.
QuickReportRun frmQuickReport::newRun() const
{
    QuickReportRun run;
    run.type = QuickReportRun::Type(cbReport->currentIndex());
    const QuickReportRun::Sort sort = selection().sort;
    run.sort = sort == QuickReportRun::NoSort ? QuickReportRun::ByAsset : sort;
    run.title = txtTitle->text();
    run.briefNoLinked = chkBriefNoLinked->isChecked();
    run.briefNotes = chkBriefNotes->isChecked();
    for (int i = 0; i < 3; ++i)
        run.briefData[i] = cbBriefData[i]->currentIndex();
    run.detailNoLinked = chkDetailNoLinked->isChecked();
    run.includeCost = chkCost->isChecked();
    run.includeNotes = chkNotes->isChecked();
    run.includeDetails = chkDetails->isChecked();
    run.includeProfile = chkProfile->isChecked();
    run.drawLines = chkDrawLines->isChecked();
    run.firstLastOnSeparateLines = chkFirstLast->isChecked();
    run.unpaged = PrinterControl1->Unpaged();
    run.printerName = PrinterControl1->PrinterName();
    run.printFont = PrinterControl1->PrintFont();
    // 1 is portrait, 2 landscape and 0 neither, the case in which applyPrinterChoices leaves the
    // orientation alone.
    run.orientation = optOrientation[1]->isChecked() ? 1 : optOrientation[2]->isChecked() ? 2
                                                                                          : 0;
    run.preview = PrinterControl1->Preview();
    return run;
}

void frmQuickReport::applyPrinterChoices()
{
    // The output mode is set whatever the destination; the printer itself is touched for
    // destinations below 2 with paged output. Destination 1 with paged output goes on to set the
    // name, font and orientation, while destination 2 stops at the mode.
    ReportJob::defaultJob().SetOutputMode(PrinterControl1->Destination());
    // An unpaged report leaves the printer as it is.
    if (PrinterControl1->Destination() >= 2 || PrinterControl1->Unpaged())
        return;
    ReportPrinter &printer = ReportPrinter::current();
    printer.choosePrinter(PrinterControl1->PrinterName());
    printer.setFontFace(PrinterControl1->PrintFont().family());
    if (optOrientation[1]->isChecked())
        printer.setOrientation(QPageLayout::Portrait);
    else if (optOrientation[2]->isChecked())
        printer.setOrientation(QPageLayout::Landscape);
}

void frmQuickReport::message(const QString &text, int icon, const QString &title)
{
    Prompt::instance().message(text, Prompt::Ok, Prompt::Icon(icon), title);
}

// Puts the dialog back in its idle state. Once m_running is set, each way out of cmdRun_Click that
// still has a dialog must come through here, or the next click on Run would be taken for a Stop.
void frmQuickReport::endRun()
{
    cmdRun->setText(QStringLiteral("Run"));
    lblProgress->hide();
    lblProgress->clear();
    Progress1->hide();
    m_running = false;
    repaint();
}

void frmQuickReport::cmdRun_Click()
{
    ReportJob::defaultJob().SetOutputMode(PrinterControl1->Destination());
    // This is the Stop click. It comes in while the first call is still running the report, from
    // processEvents in run.stopRequested, so it just leaves a mark and returns; the first call
    // ends the run.
    if (m_running) {
        // The report ends its loop at its next row and finishes its output.
        m_stopRequested = true;
        // m_running stays true until the first call reaches endRun, so another click before then
        // lands here again and starts no second run.
        cmdRun->setText(QStringLiteral("Run"));
        lblProgress->hide();
        Progress1->hide();
        return;
    }
    if (cbReport->currentIndex() < 0) {
        message(Translate(QStringLiteral("You must select a Report Type")), Prompt::Exclamation,
                QStringLiteral("Quick Reports"));
        return;
    }
    cmdRun->setText(Translate(QStringLiteral("Stop")));
    m_running = true;
    m_stopRequested = false;
    lblProgress->setText(Translate(QStringLiteral("Selecting Records")));
    lblProgress->show();
    repaint();

    // Both are read before the report starts, so later changes to these controls do not reach it.
    const QuickReportSelection chosen = selection();
    QuickReportRun run = newRun();
    Database *db = dbMain();
    // A missing database is turned into a failed result so that it takes the same path as a failed
    // query.
    const Result<QList<QSqlRecord>> rows = db ? chosen.select(*db) : Result<QList<QSqlRecord>>(Outcome::failed(QStringLiteral("No database is open")));
    if (!rows) {
        endRun();
        message(Translate(QStringLiteral("The records could not be selected:")) + QLatin1Char(' ') + InUsersWords(rows.outcome()),
                Prompt::Critical, QStringLiteral("Quick Reports"));
        return;
    }
    if (rows->isEmpty()) {
        endRun();
        message(Translate(QStringLiteral("No Records Found")), Prompt::Exclamation);
        return;
    }
    run.rows = *rows;

    run.dateLine = chosen.dateLine(Clock::instance().now());
    // The choice of values is given the run with its rows and sort already filled in, so it must
    // stay below the assignment of run.rows.
    if (optValues[1]->isChecked())
        QuickValueList::choose(run, m_valuePicker);
    else
        run.valuesRestricted = false;

    // run.progress holds a bare pointer to this local object, so the run must not be used once
    // this call has returned.
    LabelAndBar shown(lblProgress, Progress1);
    run.progress = &shown;
    run.showProgress(0, Translate(QStringLiteral("Preparing Report")));
    Progress1->show();
    repaint();
    // Left until here, so a failed query or an empty result does not alter the printer.
    applyPrinterChoices();

    // processEvents can let the dialog be deleted while the procedure is still on the stack, so
    // the callback looks at the dialog through a QPointer and not through this.
    QPointer<frmQuickReport> self(this);
    run.stopRequested = [self] {
        // The user's Stop click arrives here.
        QApplication::processEvents();
        // The test of self comes first: without a dialog the report is told to stop and
        // m_stopRequested is not read.
        return !self || self->m_stopRequested;
    };

    // Kept in a local, so the function being run does not go away with m_procedures if the dialog
    // is deleted meanwhile.
    const QuickReportProcedures::Procedure procedure = m_procedures.procedure(run.type);
    Outcome outcome;
    if (!procedure)
        outcome = Outcome::refused(cbReport->currentText() + QLatin1Char(' ') + Translate(QStringLiteral("is not available yet.")));
    else
        outcome = procedure(run);
    // Without a dialog there is nothing to reset, and touching a member would use freed memory.
    if (!self)
        return;
    endRun();
    // A refusal shows its reason as it stands, a failure gets an introduction and the critical
    // icon, and any other outcome ends without a message.
    if (outcome.isRefused())
        message(outcome.reason(), Prompt::Exclamation, QStringLiteral("Quick Reports"));
    else if (outcome.isFailed())
        message(Translate(QStringLiteral("The report could not be made:")) + QLatin1Char(' ') + InUsersWords(outcome),
                Prompt::Critical, QStringLiteral("Quick Reports"));
}
