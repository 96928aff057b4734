#pragma once

#include <QWidget>

class PrinterControl;
class QPushButton;
class QRadioButton;
struct PrinterChoice;

namespace ServiceCenter {

// The "Printer" page: where the daily, exception and usage reports go, and their orientation.
class PrinterPage : public QWidget
{
    Q_OBJECT

public:
    explicit PrinterPage(QWidget *parent = nullptr);

    // 1 portrait, 2 landscape, as the chosen option says.
    int orientation() const;
    void setOrientation(int orientation);
    // What a report takes from the page: the printer control's choices and the orientation.
    PrinterChoice choice() const;
    // 0 printer, 1 preview, 2 mail text, 3 text file, 4 HTML file.
    int destination() const;

signals:
    // "Options" was pressed.
    void optionsRequested();

private:
    PrinterControl *PrinterControl1;
    QRadioButton *optOrientation[3]; // [1] Portrait, [2] Landscape; [0] is unused
    QPushButton *cmdOptions;
};

} // namespace ServiceCenter
