#pragma once

#include <QDialog>

#include <functional>

class QRadioButton;

// "Print Options": the user's leader style (None, Boxes, Lines), stored on OK, and the
// button that opens the print styles by caption. The next print job reads both.
class frmPrintOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrintOptions(QWidget *parent = nullptr);

    int chosenStyle() const { return m_style; }
    // What "Set Print Styles" opens (the print styles window by default).
    void setStylesOpener(std::function<void(QWidget *)> opener) { m_openStyles = std::move(opener); }

private:
    void cmdOKClick();

    int m_style = 0;
    QRadioButton *m_options[3];
    std::function<void(QWidget *)> m_openStyles;
};
