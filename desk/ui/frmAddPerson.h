#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace Desk {

// "Add New Person": a new person's last and first name and, optionally, the person whose
// other fields are copied. Each showing empties the boxes, fills the person list and sets
// Canceled; only a valid OK clears it (both names, and a last name without ", "). The one
// dialog is kept and shown again.
class frmAddPerson : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddPerson(QWidget *parent = nullptr);

    // The full names "Copy Values From" offers at the next showing.
    void setPersons(const QStringList &persons) { m_persons = persons; }

    bool Canceled = true;
    QString lastName() const;
    QString firstName() const;
    QString copyFrom() const;

    void Form_Activate();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *txtLast;
    QLineEdit *txtFirst;
    QComboBox *Combo1;
    QStringList m_persons;
};

} // namespace Desk
