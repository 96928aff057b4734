#pragma once

#include "Outcome.h"
#include "RecordedPage.h"

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// The program's current printer: which device, its font and its orientation, the page
// size a job lays out on, and the sending of recorded pages to it. A site without an
// installed printer (or a user who picks "PDF File") prints into a PDF file chosen in the
// save dialog; the file appears whole under its name or not at all.
//
// One instance, current(), stands for the printer every report and the preview print on;
// the choices made on it (a grid print's landscape orientation, a report dialog's font)
// stay for the next report, as a printer's settings do.
class ReportPrinter
{
public:
    // The printer name that asks for a PDF file.
    static QString pdfFileName() { return QStringLiteral("PDF File"); }

    ReportPrinter();

    static ReportPrinter &current();

    // The device name of the printer; empty means the system's default printer, or a PDF
    // file when there is none.
    QString printerName() const { return m_name; }
    void setPrinterName(const QString &name) { m_name = name; }
    // The installed printers are gone through in order and each one whose device name
    // equals `name` becomes the printer; when none matches the printer stays as it was.
    // "PDF File" always matches. True when the printer was changed.
    bool choosePrinter(const QString &name);
    static QStringList installedPrinters();

    const QFont &font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    // A report dialog's font choice: its face name only, so size and style stay the printer's.
    void setFontFace(const QString &face) { m_font.setFamily(face); }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }
    const QPageSize &pageSize() const { return m_pageSize; }
    void setPageSize(const QPageSize &size) { m_pageSize = size; }

    // True when the output goes into a PDF file.
    bool printsToPdf() const;
    // The page a job lays out on with the current choices.
    PageGeometry geometry() const;

    // Sends `pages` as one document: to the printer, or into a PDF file the user chooses.
    // A long document shows its progress; a cancel stops it and leaves no file (Refused,
    // "Cancelled by the user"), as does a cancelled save dialog.
    Outcome print(const QList<RecordedPage> &pages, const QString &documentName);
    // Writes `pages` into the PDF file `path`: first under a temporary name in its folder,
    // renamed to `path` when complete, with the group and mode of the file it replaces, else
    // what a new file of its folder gets (SiteFile). A cancel or a failure leaves no file at
    // `path` (and an older file there as it was). The temporary is locked while this writer
    // lives: one left by a program that ended while it painted is removed by the next PDF
    // written into that folder once it has stood unchanged for AtomicFile::WriterPauseMs.
    Outcome writePdf(const QString &path, const QList<RecordedPage> &pages, const QString &documentName);

private:
    QPageLayout pdfLayout() const;

    QString m_name;
    QFont m_font;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QPageSize m_pageSize;
};
