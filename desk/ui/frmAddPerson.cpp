/*
 * Asks for a new person's two names and, optionally, a person to copy from, and keeps the answer
 * in its own widgets for the opener to read. The opener calls setPersons first, shows the dialog,
 * then tests Canceled before it reads the names. Every showing runs Form_Activate, which resets
 * what the last use left behind.
 */
#include "frmAddPerson.h"

#include "GuiMiscUi.h"
#include "NameBox.h"
#include "PersonInfo.h"
#include "Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Desk {

frmAddPerson::frmAddPerson(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddPerson"));
    setWindowTitle(QStringLiteral("Add New Person"));
    setModal(true);

    // The person list keeps 24 characters of each name; longer names would not find
    // themselves in it again.
    txtLast = newPersonNameBox(this, "txtLast");
    txtFirst = newPersonNameBox(this, "txtFirst");
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // Text typed into the box stays plain text: Return does not add it to the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setMaxVisibleItems(20);
    Combo1->setMinimumContentsLength(24);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Last Name"), txtLast);
    form->addRow(QStringLiteral("First Name"), txtFirst);
    form->addRow(QStringLiteral("Copy Values From"), Combo1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    // The button box only places the buttons. Its accepted and rejected signals are not connected,
    // so OK cannot close the dialog without passing the checks in cmdOK_Click.
    connect(ok, &QPushButton::clicked, this, &frmAddPerson::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmAddPerson::cmdCancel_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    CenterForm(this);
    Combo1->setEditText(QString());
}

void frmAddPerson::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmAddPerson::Form_Activate()
{
    Prompt::instance().setBusy(true);
    txtLast->clear();
    txtFirst->clear();
    Combo1->clear();
    // Filling an empty combo box makes Qt select the first entry, which is why the selection is
    // taken back right after.
    Combo1->addItems(m_persons);
    // A person picked for the last new person is not copied into the next one unasked.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    Prompt::instance().setBusy(false);
    // Set at each showing, so leaving by Escape or the frame's close button counts as canceled
    // although neither runs cmdCancel_Click.
    Canceled = true;
    txtLast->setFocus();
}

QString frmAddPerson::lastName() const
{
    return txtLast->text();
}

QString frmAddPerson::firstName() const
{
    return txtFirst->text();
}

// The box is editable, so this can be empty or a text that matches no entry of the list.
QString frmAddPerson::copyFrom() const
{
    return Combo1->currentText();
}

void frmAddPerson::cmdOK_Click()
{
    // The trimmed text goes back into the boxes because lastName() and firstName() read them after
    // the dialog closes. "  Smith " is returned as "Smith", and a name of blanks alone becomes
    // empty and is refused below.
    txtLast->setText(txtLast->text().trimmed());
    txtFirst->setText(txtFirst->text().trimmed());
    if (txtLast->text().isEmpty() || txtFirst->text().isEmpty()) {
        Prompt::instance().message(QStringLiteral("Both Last and First Name fields must be filled in."), Prompt::Ok,
                                   Prompt::NoIcon);
        return;
    }
    // Said here, so that the user corrects the name in the open dialog.
    if (const Outcome allowed = PersonInfo::checkLastName(txtLast->text()); !allowed) {
        Prompt::instance().message(allowed.reason(), Prompt::Ok, Prompt::Exclamation);
        txtLast->setFocus();
        return;
    }
    Canceled = false;
    accept();
}

void frmAddPerson::cmdCancel_Click()
{
    Canceled = true;
    reject();
}

} // namespace Desk
