/*
 * Lays out a printer control, two orientation buttons and an Options button, and turns their state
 * into values on request. Nothing is cached: choice(), destination() and orientation() read the
 * widgets when called, so a report gets what the page shows at that moment. A press on Options is
 * only passed on as a signal.
 */
#include "PrinterPage.h"

#include "Controls.h"
#include "PrinterChoice.h"
#include "PrinterControl.h"
#include "ReportPrinter.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ServiceCenter {

PrinterPage::PrinterPage(QWidget *parent) : QWidget(parent)
{
    PrinterControl1 = new PrinterControl(this);
    PrinterControl1->setObjectName(QStringLiteral("PrinterControl1"));
    PrinterControl1->setPrinters(ReportPrinter::installedPrinters());

    QGroupBox *orientation = makeFrame(this, "fraOrientation", QString());
    auto *orientationLayout = new QVBoxLayout(orientation);
    // The array is indexed by the orientation value itself, 1 or 2, so slot 0 holds null and must
    // not be dereferenced.
    optOrientation[0] = nullptr;
    optOrientation[1] = makeOption(orientation, QStringLiteral("optOrientation1"), QStringLiteral("Portrait"));
    optOrientation[2] = makeOption(orientation, QStringLiteral("optOrientation2"), QStringLiteral("Landscape"));
    orientationLayout->addWidget(optOrientation[1]);
    orientationLayout->addWidget(optOrientation[2]);
    optOrientation[1]->setChecked(true);

    cmdOptions = makeButton(this, "cmdOptions", QStringLiteral("Options"));
    QLabel *note = makeLabel(this, "lblPrinterNote",
                             QStringLiteral("These settings affect the Daily Reports, Exception Reports, and Usage Reports.  "
                                            "The CR Reports  output is controlled by the CR preview window."));
    note->setWordWrap(true);
    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Shape1"));
    rule->setFrameShape(QFrame::HLine);

    auto *layout = new QGridLayout(this);
    layout->addWidget(PrinterControl1, 0, 0, 1, 2);
    layout->addWidget(orientation, 1, 0);
    layout->addWidget(cmdOptions, 1, 1, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(rule, 2, 0, 1, 2);
    layout->addWidget(note, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);

    connect(cmdOptions, &QPushButton::clicked, this, &PrinterPage::optionsRequested);
}

int PrinterPage::orientation() const
{
    // Whatever the state of the buttons, the result is 1 or 2: without a checked Landscape it is
    // 1.
    return optOrientation[2]->isChecked() ? 2 : 1;
}

void PrinterPage::setOrientation(int orientation)
{
    // Values other than 1 and 2 leave the present choice as it is.
    if (orientation == 2)
        optOrientation[2]->setChecked(true);
    else if (orientation == 1)
        optOrientation[1]->setChecked(true);
}

PrinterChoice PrinterPage::choice() const
{
    PrinterChoice choice;
    choice.unpaged = PrinterControl1->Unpaged();
    choice.printerName = PrinterControl1->PrinterName();
    // Only the family name of the font goes into the choice; its size and style are not passed on.
    choice.fontFace = PrinterControl1->PrintFont().family();
    // The number becomes a flag here: orientation 2 gives false, 1 gives true.
    choice.portrait = orientation() != 2;
    choice.preview = PrinterControl1->Preview();
    return choice;
}

int PrinterPage::destination() const
{
    return PrinterControl1->Destination();
}

} // namespace ServiceCenter
