/*
 * Picks the output once, at construction, and words the result later: m_pdfPath stays empty when a
 * printer is installed, and told() goes by that alone to tell the two cases apart.
 */
#include "MapPrinter.h"

#include "Translate.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

MapPrinter::MapPrinter(const QString &pdfPath) : m_printer(std::make_unique<QPrinter>())
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        m_pdfPath = pdfPath;
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(pdfPath);
    }
    m_printer->setPageOrientation(QPageLayout::Landscape);
}

// Defined here, where QPrinter is a complete type: the header only declares it, and the unique_ptr
// needs the whole class to delete it.
MapPrinter::~MapPrinter() = default;

QString MapPrinter::told(bool printed) const
{
    const QString file = QDir::toNativeSeparators(m_pdfPath);
    if (!printed)
        return m_pdfPath.isEmpty() ? Translate(QStringLiteral("The map could not be printed."))
                                   : Translate(QStringLiteral("The map could not be written to")) + QLatin1Char(' ') + file;
    if (m_pdfPath.isEmpty())
        return QString();
    return Translate(QStringLiteral("No printer is installed: the map was saved as")) + QLatin1Char(' ') + file;
}
