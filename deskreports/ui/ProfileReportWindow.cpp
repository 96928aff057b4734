/*
 * Builds the dialog shared by the profile reports and runs the report that a subclass supplies. A
 * click on Run goes through cmdRun_Click(), which sets up the program-wide job from the printer
 * controls and passes it with the main database to runReport(). The outcome is kept in
 * m_lastOutcome, whether the report ran or no database was open.
 */
#include "ProfileReportWindow.h"

#include "ExInits.h"
#include "GuiMiscUi.h"
#include "BeginJobFromPrinterControl.h"
#include "PrinterControl.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "TranslateForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ProfileReportWindow::ProfileReportWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QDialog(parent), PrinterControl1(new PrinterControl(this)), cmdRun(new QPushButton(QStringLiteral("Run Report"), this)),
      cmdClose(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(false);
    PrinterControl1->setObjectName(QStringLiteral("PrinterControl1"));
    cmdRun->setObjectName(QStringLiteral("cmdRun"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdRun->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRun);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PrinterControl1);
    layout->addLayout(buttons);

    connect(cmdRun, &QPushButton::clicked, this, &ProfileReportWindow::cmdRun_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);
    TranslateForm(this);
    CenterForm(this);
}

void ProfileReportWindow::cmdRun_Click()
{
    // The dialog is hidden before the database is checked, so after a failure it is gone as well
    // and only lastOutcome() tells what happened.
    hide();
    Database *db = dbMain();
    if (!db) {
        m_lastOutcome = Outcome::failed(QStringLiteral("The database is not open"));
        return;
    }
    // The default job is shared, so its destination, printer, font and preview are set again on
    // each run and do not depend on what used it before.
    ReportJob &job = ReportJob::defaultJob();
    job.SetOutputMode(PrinterControl1->Destination());
    // The printer, its font and the preview are taken first also for an unpaged job, so
    // that an unpaged print goes to the chosen printer; a paged job takes them once more as
    // it begins.
    ReportPrinter &printer = job.printer();
    printer.choosePrinter(PrinterControl1->PrinterName());
    printer.setFontFace(PrinterControl1->PrintFont().family());
    job.SetPreview(PrinterControl1->Preview());
    BeginJobFromPrinterControl(*PrinterControl1, job);
    m_lastOutcome = runReport(job, *db);
}
