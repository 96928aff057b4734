#pragma once

#include <QDialog>

namespace Desk {

// The window of one space (event) type: its caption is the type's name, and its buttons
// open the tick lists of the locations and of the persons that belong to the type.
class frmEventType : public QDialog
{
    Q_OBJECT
public:
    explicit frmEventType(QWidget *parent = nullptr);

    // The space type's name; set by the opener before the window is shown.
    QString strKey;

    void Form_Activate();

public slots:
    void Command1_Click(); // Set Locations
    void Command2_Click(); // Set Persons
    void Command3_Click(); // Close

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace Desk
