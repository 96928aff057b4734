#pragma once

#include <QWidget>

class PrinterControl;
class QPushButton;
class QRadioButton;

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

    PrinterControl *PrinterControl1;
    QRadioButton *optOrientation[3]; // [1] Portrait, [2] Landscape; [0] is unused
    QPushButton *cmdOptions;
};

} // namespace ServiceCenter
