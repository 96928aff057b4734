/*
 * Lets the user choose a destination and an addressee for one reservation's confirmation and sends
 * it out through the default ReportJob. showFor hands out a single window kept in a static
 * pointer, sets PrintReservationID on it and shows it; Command1_Click reads the choices, hides the
 * window and runs ConfirmationReport. The window holds references to a database and to reference
 * lists, which must outlive its use of them; m_dbClosed marks a window whose connection is gone,
 * and showFor replaces it.
 */
#include "frmPrintReservation.h"

#include "Prompt.h"
#include "ConfirmationReport.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "MailText.h"
#include "MainDatabaseWatch.h"
#include "PrinterControl.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "TranslateForm.h"
#include "frmPrintOptions.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmPrintReservation::frmPrintReservation(Database &db, ReferenceLists &lists, QWidget *parent)
    : QDialog(parent), m_db(db), m_lists(lists)
{
    setObjectName(QStringLiteral("frmPrintReservation"));
    setWindowTitle(QStringLiteral("Print Reservation"));
    // Bound to the connection it was made on: when that closes the window goes out of sight,
    // and the next showing makes a new one on the connection of the moment.
    connect(&MainDatabaseWatch::instance(), &MainDatabaseWatch::aboutToClose, this, [this] {
        // The signal concerns the main database; a window made on another one stays as it is.
        if (&m_db != dbMain())
            return;
        m_dbClosed = true;
        hide();
    });
    PrinterControl1 = new PrinterControl(this);
    PrinterControl1->setObjectName(QStringLiteral("PrinterControl1"));
    PrinterControl1->setPrinters(ReportPrinter::installedPrinters());
    auto *frame = new QGroupBox(QStringLiteral("Mail To"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *frameLayout = new QVBoxLayout(frame);
    const char *captions[3] = {"Select Name", "Contact Person", "Contact and Attendees"};
    for (int i = 0; i < 3; ++i) {
        optMail[i] = new QRadioButton(QString::fromLatin1(captions[i]), frame);
        optMail[i]->setObjectName(QStringLiteral("optMail%1").arg(i));
        frameLayout->addWidget(optMail[i]);
    }
    optMail[0]->setChecked(true);
    auto *options = new QPushButton(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("cmdOptions"));
    auto *print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("Command1"));
    print->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(options, &QPushButton::clicked, this, &frmPrintReservation::cmdOptions_Click);
    connect(print, &QPushButton::clicked, this, &frmPrintReservation::Command1_Click);
    connect(cancel, &QPushButton::clicked, this, &frmPrintReservation::Cancel_Click);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    buttons->addWidget(options);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(PrinterControl1, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame);
    CenterForm(this);
    TranslateForm(this);
}

frmPrintReservation *frmPrintReservation::showFor(Database &db, ReferenceLists &lists, int id)
{
    // showFor gives the window no parent, so this pointer is the handle to it; QPointer turns null
    // when the window is deleted, wherever that happens.
    static QPointer<frmPrintReservation> window;
    // A window cannot change its database, as m_db is a reference, so a closed or different one
    // means a new window. The delete empties the QPointer, which makes the next test true.
    if (window && (window->m_dbClosed || &window->m_db != &db))
        delete window;
    if (!window)
        window = new frmPrintReservation(db, lists);
    window->PrintReservationID = id;
    window->show();
    window->raise();
    return window;
}

void frmPrintReservation::cmdOptions_Click()
{
    frmPrintOptions options(this);
    options.exec();
}

void frmPrintReservation::Cancel_Click()
{
    hide();
}

void frmPrintReservation::Command1_Click()
{
    ReportJob &job = ReportJob::defaultJob();
    // SelectName stands if no button is checked; otherwise the button's index becomes the MailTo
    // value, so the captions must keep the order of that enum. With optMail[2] checked the result
    // is MailTo(2).
    ConfirmationReport::MailTo mailTo = ConfirmationReport::SelectName;
    for (int i = 0; i < 3; ++i)
        if (optMail[i]->isChecked())
            mailTo = ConfirmationReport::MailTo(i);
    {
        // The inner block ends the busy pointer before the window is hidden and the report is
        // made.
        BusyPointer busy;
        job.SetOutputMode(PrinterControl1->Destination());
        // A printer is chosen for destination 0; for the others the job's printer is left as it
        // is.
        if (PrinterControl1->Destination() == 0)
            job.printer().choosePrinter(PrinterControl1->PrinterName());
    }
    // The window goes before the job is delivered: the preview or the mail window comes up
    // in its place.
    hide();
    const Outcome done = ConfirmationReport(m_db, m_lists).print(job, PrintReservationID, mailTo, MailText::instance());
    // A failed delivery was shown by the job itself; a failed read is shown here.
    if (done.isFailed() && job.isOpen())
        ReportError(FromOutcome(done), QStringLiteral("Print Reservation"), QStringLiteral("Print"));
}
