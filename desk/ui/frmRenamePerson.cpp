/*
 * Lets the user edit a person's last and first name and reports the outcome through the boxes
 * themselves, with no separate flag. The opener calls setNames first, and the names it reads back
 * are the text as it stands in the boxes, not trimmed. Only the last name is checked before OK
 * closes the dialog.
 */
#include "frmRenamePerson.h"

#include "GuiMiscUi.h"
#include "NameBox.h"
#include "PersonInfo.h"
#include "Prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Desk {

frmRenamePerson::frmRenamePerson(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRenamePerson"));
    setWindowTitle(QStringLiteral("Rename Person"));
    setModal(true);

    txtLast = newPersonNameBox(this, "txtLast");
    txtFirst = newPersonNameBox(this, "txtFirst");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Last Name"), txtLast);
    form->addRow(QStringLiteral("First, Middle Name"), txtFirst);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    connect(ok, &QPushButton::clicked, this, &frmRenamePerson::Command1_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    CenterForm(this);
}

// Each name is cut to PersonInfo::NameLength, a shorter one staying as it is. The last name ends
// up focused and fully selected, so typing replaces it.
void frmRenamePerson::setNames(const QString &lastName, const QString &firstName)
{
    txtLast->setText(lastName.left(PersonInfo::NameLength));
    txtFirst->setText(firstName.left(PersonInfo::NameLength));
    txtLast->setFocus();
    txtLast->selectAll();
}

QString frmRenamePerson::lastName() const
{
    return txtLast->text();
}

QString frmRenamePerson::firstName() const
{
    return txtFirst->text();
}

// The check sees the trimmed last name, while the box keeps the spaces typed. A refusal returns
// before accept(), so the dialog stays open with both names intact.
void frmRenamePerson::Command1_Click()
{
    // Said here, so that the user corrects the name in the open dialog.
    if (const Outcome allowed = PersonInfo::checkLastName(txtLast->text().trimmed()); !allowed) {
        Prompt::instance().message(allowed.reason(), Prompt::Ok, Prompt::Exclamation);
        txtLast->setFocus();
        return;
    }
    accept();
}

void frmRenamePerson::reject()
{
    // Any way out but OK cancels: the opener renames only when both boxes hold a name.
    txtLast->clear();
    // Both boxes are emptied before the base class ends the dialog, so whoever reacts to its end
    // already reads empty names.
    txtFirst->clear();
    QDialog::reject();
}

} // namespace Desk
