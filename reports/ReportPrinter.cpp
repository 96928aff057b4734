#include "ReportPrinter.h"

#include "AtomicFile.h"
#include "FileChooser.h"
#include "HeapKept.h"
#include "JobProgress.h"
#include "NativePath.h"
#include "PagePainter.h"
#include "Replacement.h"
#include "Settings.h"
#include "SiteFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int PdfResolution = 600;
constexpr double PdfMarginInch = 0.25;
constexpr double TwipsPerPoint = 20.0;

Outcome cancelled()
{
    return Outcome::refused(QStringLiteral("Cancelled by the user"));
}

QString pageText(int page, int total)
{
    return QStringLiteral("Printing page %1 of %2").arg(page).arg(total);
}

enum class Painted {
    Done,
    Cancelled,
    Failed
};

// Qt's PDF writer (which the printers take too) compresses every page through two buffers
// of several megabytes that it allocates and frees again: while the pages are painted the
// heap keeps what it frees (see HeapKept).
//
// Paints the pages into a device that is set up: a printer, or the PDF writer. `failed` says
// whether the device could not take what was painted; `abort` drops what it was given.
Painted paintPages(QPagedPaintDevice &device, const QList<RecordedPage> &pages, const std::function<bool()> &failed,
                   const std::function<void()> &abort)
{
    const HeapKept heap;
    QPainter painter;
    if (!painter.begin(&device))
        return Painted::Failed;
    const double unitsPerTwip = device.logicalDpiX() / 1440.0;
    Progress &progress = JobProgress::instance();
    PagePainter pagePainter;
    bool goOn = true;
    for (int i = 0; i < pages.size() && goOn; ++i) {
        progress.showProgress(pageText(i + 1, int(pages.size())), i, int(pages.size()));
        goOn = !progress.stopRequested();
        if (!goOn)
            break;
        if (i > 0)
            device.newPage();
        pagePainter.paint(painter, pages.at(i), unitsPerTwip);
    }
    progress.finish();
    if (!goOn) {
        abort();
        painter.end();
        return Painted::Cancelled;
    }
    return painter.end() && !failed() ? Painted::Done : Painted::Failed;
}

Painted paintPages(QPrinter &printer, const QList<RecordedPage> &pages)
{
    return paintPages(
        printer, pages, [&printer] { return printer.printerState() == QPrinter::Error; }, [&printer] { printer.abort(); });
}
} // namespace

ReportPrinter::ReportPrinter()
    : m_font(QStringLiteral("Sans Serif"), 10), m_pageSize(QPageSize::Letter)
{
    m_font.setStyleHint(QFont::SansSerif);
}

ReportPrinter &ReportPrinter::current()
{
    static ReportPrinter printer;
    return printer;
}

QStringList ReportPrinter::installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

bool ReportPrinter::choosePrinter(const QString &name)
{
    bool changed = false;
    if (name == pdfFileName()) {
        m_name = name;
        changed = true;
    }
    for (const QString &installed : installedPrinters()) {
        if (installed == name) {
            m_name = installed;
            changed = true;
        }
    }
    return changed;
}

bool ReportPrinter::printsToPdf() const
{
    if (m_name == pdfFileName())
        return true;
    if (!m_name.isEmpty())
        return false;
    return QPrinterInfo::defaultPrinterName().isEmpty() && installedPrinters().isEmpty();
}

QPageLayout ReportPrinter::pdfLayout() const
{
    return QPageLayout(m_pageSize, m_orientation,
                       QMarginsF(PdfMarginInch, PdfMarginInch, PdfMarginInch, PdfMarginInch) * 72.0,
                       QPageLayout::Point);
}

PageGeometry ReportPrinter::geometry() const
{
    QPageLayout layout;
    int dpi = PdfResolution;
    if (printsToPdf()) {
        layout = pdfLayout();
    } else {
        QPrinter printer(QPrinter::HighResolution);
        if (!m_name.isEmpty())
            printer.setPrinterName(m_name);
        printer.setPageOrientation(m_orientation);
        layout = printer.pageLayout();
        dpi = printer.resolution();
    }
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    PageGeometry g;
    g.width = std::round(full.width() * TwipsPerPoint);
    g.height = std::round(full.height() * TwipsPerPoint);
    g.scaleWidth = std::round(paint.width() * TwipsPerPoint);
    g.scaleHeight = std::round(paint.height() * TwipsPerPoint);
    g.dpi = dpi > 0 ? dpi : PdfResolution;
    g.pixelTwips = 1440.0 / g.dpi;
    g.penPixelTwips = g.pixelTwips;
    return g;
}

Outcome ReportPrinter::print(const QList<RecordedPage> &pages, const QString &documentName)
{
    if (printsToPdf()) {
        const QString filter = QStringLiteral("PDF file (*.pdf)|*.pdf");
        const std::optional<QString> chosen =
            FileChooser::instance().saveFileName(QStringLiteral("Save File As"), DataDirectory(), filter);
        if (!chosen)
            return cancelled();
        return writePdf(FileChooser::withFilterExtension(*chosen, filter), pages, documentName);
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!m_name.isEmpty())
        printer.setPrinterName(m_name);
    printer.setPageOrientation(m_orientation);
    printer.setDocName(documentName);
    if (!printer.isValid())
        return Outcome::failed(QStringLiteral("The printer %1 cannot be used.").arg(printer.printerName()));
    switch (paintPages(printer, pages)) {
    case Painted::Done:
        return Outcome::done();
    case Painted::Cancelled:
        return cancelled();
    case Painted::Failed:
        break;
    }
    return Outcome::failed(QStringLiteral("The printer %1 did not take the document.").arg(printer.printerName()));
}

Outcome ReportPrinter::writePdf(const QString &path, const QList<RecordedPage> &pages, const QString &documentName)
{
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray nativeTarget = QFile::encodeName(target.absoluteFilePath());
    // What a writer cut off while it painted left (the program ends at once on an Abort),
    // once it has stood unchanged past the bound: a living writer holds its own.
    AtomicFile::removeLeftoverTemporaries(QFile::decodeName(folder), [](QByteArrayView written) { return written == "pdf"; });
    // Locked from the moment it has a name, until it has the target's: events run while it
    // is painted, and a program that ends meanwhile leaves it to the next writer's removal.
    // It is given its access while still empty.
    Result<Replacement> begun = Replacement::begin(nativeTarget, "dkr-pdf", SiteFile::Others::AsUmaskLeaves);
    if (!begun)
        return Outcome::failed(QStringLiteral("%1 cannot be written: %2").arg(path, begun.reason()));
    Replacement replacement = begun.take();
    const int held = replacement.fd();
    // Painted into the descriptor made with the name, never through the name again: a member
    // of a shared folder may put a link there meanwhile, and what is painted would follow it.
    Painted painted = Painted::Failed;
    {
        QFile out;
        if (out.open(held, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            QPdfWriter writer(&out);
            writer.setResolution(PdfResolution);
            writer.setPageLayout(pdfLayout());
            writer.setTitle(documentName);
            writer.setCreator(QStringLiteral("Deskora"));
            painted = paintPages(
                writer, pages, [&out] { return !out.flush() || out.error() != QFileDevice::NoError; }, [] {});
        }
    }
    // What is not put in place goes with the replacement.
    if (painted == Painted::Cancelled)
        return cancelled();
    if (painted == Painted::Failed)
        return Outcome::failed(QStringLiteral("%1 cannot be written.").arg(path));
    struct stat written = {};
    const Outcome placed = ::fstat(held, &written) == 0 && written.st_size > 0
                               ? replacement.commit()
                               : Outcome::failed(QStringLiteral("nothing was painted"));
    if (!placed)
        return Outcome::failed(QStringLiteral("%1 cannot be written: %2").arg(path, placed.reason()));
    return Outcome::done();
}
