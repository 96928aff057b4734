#pragma once

#include <QString>

#include <memory>

class QPrinter;

// Where a printed map goes: the installed printer, or, on a machine without one, a PDF file
// (`pdfPath`), so that the page is not lost. A map written to a file is no printed page the
// person can see come out: they are told the file's name.
class MapPrinter
{
public:
    explicit MapPrinter(const QString &pdfPath);
    ~MapPrinter();
    MapPrinter(const MapPrinter &) = delete;
    MapPrinter &operator=(const MapPrinter &) = delete;

    // The page's printer, landscape.
    QPrinter &printer() { return *m_printer; }
    // The file the map goes to; empty when a printer takes it.
    QString pdfPath() const { return m_pdfPath; }
    // What the person is told once the map is printed (`printed` false: its page could not
    // be begun): where a file went, or why nothing came; empty for a page a printer took.
    QString told(bool printed) const;

private:
    std::unique_ptr<QPrinter> m_printer;
    QString m_pdfPath;
};
