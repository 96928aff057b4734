#pragma once

#include <QDialog>

class QLineEdit;

namespace Desk {

// "Rename Person": the new last and first name of a person. The opener fills both boxes,
// shows the dialog and reads both boxes back; clearing a box cancels the rename. Closing
// the window (or Escape) clears both boxes, so only OK renames. OK refuses a last name that
// holds ", " with a message and stays open.
class frmRenamePerson : public QDialog
{
    Q_OBJECT
public:
    explicit frmRenamePerson(QWidget *parent = nullptr);

    void setNames(const QString &lastName, const QString &firstName);
    QString lastName() const;
    QString firstName() const;

public slots:
    void Command1_Click();

protected:
    void reject() override;

private:
    QLineEdit *txtLast;
    QLineEdit *txtFirst;
};

} // namespace Desk
