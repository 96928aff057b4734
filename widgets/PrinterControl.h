#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFontComboBox;

// The page of a report dialog where the user chooses where the report goes (printer,
// preview, mail text, text file, HTML file), on which printer, in which font, whether it is
// previewed and whether it is paged. The dialogs read its values when a report runs; what the
// user chose stays while the dialog is loaded.
class PrinterControl : public QWidget
{
    Q_OBJECT

public:
    explicit PrinterControl(QWidget *parent = nullptr);

    // 0 printer, 1 preview, 2 mail text, 3 text file, 4 HTML file.
    int Destination() const;
    void setDestination(int destination);
    // True for a destination that is not a paged printer job (mail, text, HTML), or when
    // the user asked for no page breaks.
    bool Unpaged() const;
    // The device name of the chosen printer; empty when the site has none (a PDF file).
    QString PrinterName() const;
    void setPrinterName(const QString &name);
    QFont PrintFont() const;
    void setPrintFont(const QFont &font);
    // True when the preview box is ticked or the destination is the preview.
    bool Preview() const;
    void setPreview(bool preview);

    // Fills the printer list: these device names, or one PDF-file entry when there are none.
    void setPrinters(const QStringList &names);

private:
    void updateEnabled();

    QComboBox *m_destination;
    QComboBox *m_printer;
    QFontComboBox *m_font;
    QCheckBox *m_preview;
    QCheckBox *m_unpaged;
};
