/*
 * Builds the form and answers for the choices straight from its widgets, with no copy kept beside
 * them. The destination's index steers the rest: updateEnabled() greys out what it makes
 * pointless, and Unpaged() and Preview() combine it with their boxes.
 */
#include "PrinterControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPrinterInfo>

namespace {
// Indexes into the destination list. The text file, 3, has no name here because it is only met in
// range tests such as Destination() >= MailDestination.
enum Destinations {
    PrinterDestination = 0,
    PreviewDestination = 1,
    MailDestination = 2,
    HtmlDestination = 4
};
}

PrinterControl::PrinterControl(QWidget *parent)
    : QWidget(parent),
      m_destination(new QComboBox(this)),
      m_printer(new QComboBox(this)),
      m_font(new QFontComboBox(this)),
      m_preview(new QCheckBox(tr("Preview before printing"), this)),
      m_unpaged(new QCheckBox(tr("No page breaks"), this))
{
    m_destination->setObjectName(QStringLiteral("cboDestination"));
    m_printer->setObjectName(QStringLiteral("cboPrinter"));
    m_font->setObjectName(QStringLiteral("cboFont"));
    m_preview->setObjectName(QStringLiteral("chkPreview"));
    m_unpaged->setObjectName(QStringLiteral("chkUnpaged"));
    // The order has to match Destinations, since Destination() hands out the bare index.
    m_destination->addItems({tr("Printer"), tr("Preview"), tr("Mail"), tr("Text File"), tr("HTML File")});
    setPrinters(QPrinterInfo::availablePrinterNames());
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    if (!defaultPrinter.isEmpty())
        setPrinterName(defaultPrinter);

    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Destination:"), m_destination);
    layout->addRow(tr("Printer:"), m_printer);
    layout->addRow(tr("Font:"), m_font);
    layout->addRow(m_preview);
    layout->addRow(m_unpaged);
    connect(m_destination, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    // The items were added before the connection was made, so the first state is set by hand.
    updateEnabled();
}

void PrinterControl::setPrinters(const QStringList &names)
{
    m_printer->clear();
    for (const QString &name : names)
        m_printer->addItem(name, name);
    // The empty data makes PrinterName() return an empty string for this entry, whatever its label
    // says.
    if (names.isEmpty())
        m_printer->addItem(tr("PDF file (no printer installed)"), QString());
}

int PrinterControl::Destination() const
{
    return m_destination->currentIndex();
}

void PrinterControl::setDestination(int destination)
{
    // -1 or 5 falls back to the printer; a bare -1 would leave the list with nothing chosen.
    m_destination->setCurrentIndex(destination >= PrinterDestination && destination <= HtmlDestination ? destination : 0);
}

bool PrinterControl::Unpaged() const
{
    return Destination() >= MailDestination || m_unpaged->isChecked();
}

QString PrinterControl::PrinterName() const
{
    return m_printer->currentData().toString();
}

void PrinterControl::setPrinterName(const QString &name)
{
    // A name that is not in the list leaves the current choice alone.
    const int index = m_printer->findData(name);
    if (index >= 0)
        m_printer->setCurrentIndex(index);
}

QFont PrinterControl::PrintFont() const
{
    return m_font->currentFont();
}

void PrinterControl::setPrintFont(const QFont &font)
{
    m_font->setCurrentFont(font);
}

bool PrinterControl::Preview() const
{
    return m_preview->isChecked() || Destination() == PreviewDestination;
}

void PrinterControl::setPreview(bool preview)
{
    m_preview->setChecked(preview);
}

// Printer, font and paging choices mean something only for the paged destinations.
void PrinterControl::updateEnabled()
{
    const bool paged = Destination() < MailDestination;
    m_printer->setEnabled(paged);
    m_font->setEnabled(paged);
    // Greyed for the preview destination too, where Preview() is true without the tick.
    m_preview->setEnabled(Destination() == PrinterDestination);
    m_unpaged->setEnabled(paged);
}
