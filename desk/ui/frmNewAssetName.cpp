/*
 * Asks for a new location's name, a location to copy from and two follow-up choices, and keeps the
 * answers for the opener to read after the dialog closes. Each showing runs Form_Activate, which
 * empties the name and refills the combo box from the list held since setLocations, so a new list
 * counts from the next showing on. OK trims the name and accepts it without testing it, so name()
 * can be empty. Cancelled tells the two ways out apart.
 */
#include "frmNewAssetName.h"

#include "GuiMiscUi.h"
#include "TranslateForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Desk {

frmNewAssetName::frmNewAssetName(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewAssetName"));
    setWindowTitle(QStringLiteral("New Asset Name"));
    setModal(true);

    txtNewAssetName = new QLineEdit(this);
    txtNewAssetName->setObjectName(QStringLiteral("txtNewAssetName"));
    // textChanged reports typed, pasted and program-set text alike, so the handler sees the clear
    // and the trim made below as well.
    connect(txtNewAssetName, &QLineEdit::textChanged, this, [this] { NoDoubleQuote(txtNewAssetName); });
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Free text is allowed, and NoInsert keeps a typed name from becoming an entry of the list
    // when Enter is pressed.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setMaxVisibleItems(20);
    Combo1->setMinimumContentsLength(20);

    auto *frame = new QGroupBox(QStringLiteral("After Creating Asset"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    chkAreas = new QCheckBox(QStringLiteral("Define Areas for this Asset"), frame);
    chkAreas->setObjectName(QStringLiteral("chkAreas"));
    chkEventTypes = new QCheckBox(QStringLiteral("Define Event Types for this Asset"), frame);
    chkEventTypes->setObjectName(QStringLiteral("chkEventTypes"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(chkAreas);
    frameLayout->addWidget(chkEventTypes);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("New Asset Name"), txtNewAssetName);
    form->addRow(QStringLiteral("Copy Values From"), Combo1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &frmNewAssetName::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &frmNewAssetName::Command1_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    CenterForm(this);
    TranslateForm(this);
}

void frmNewAssetName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Resets the name, the flag and the copy source, but leaves the two check boxes alone.
void frmNewAssetName::Form_Activate()
{
    txtNewAssetName->clear();
    Cancelled = false;
    Combo1->clear();
    Combo1->addItems(m_locations);
    // Adding items to an empty combo box selects the first one; going back to -1 keeps that
    // location from becoming the copy source unasked.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    txtNewAssetName->setFocus();
}

QString frmNewAssetName::name() const
{
    return txtNewAssetName->text();
}

// Returns the text, not a list index, so it can be a name the list does not hold, or empty for no
// copy.
QString frmNewAssetName::copyFrom() const
{
    return Combo1->currentText();
}

bool frmNewAssetName::defineAreas() const
{
    return chkAreas->isChecked();
}

bool frmNewAssetName::defineEventTypes() const
{
    return chkEventTypes->isChecked();
}

void frmNewAssetName::Command2_Click()
{
    // Written back into the box because name() reads it from there: "  Hall 2 " is returned as
    // "Hall 2".
    txtNewAssetName->setText(txtNewAssetName->text().trimmed());
    Cancelled = false;
    accept();
}

void frmNewAssetName::Command1_Click()
{
    reject();
}

void frmNewAssetName::reject()
{
    // Closing the window or pressing Escape is a Cancel too: a name typed and then thought
    // better of is not added.
    Cancelled = true;
    QDialog::reject();
}

} // namespace Desk
