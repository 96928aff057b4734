/*
 * Fills an editable box with the saved names at every showing and hands the answer back through
 * SavedListName, to be read once the dialog is closed. The name is emptied at the showing and set
 * only by OK, so closing with the title bar or Escape, which bypasses Command2_Click, also leaves
 * it empty.
 */
#include "frmSavedLists.h"

#include "ExInits.h"
#include "GuiMiscUi.h"
#include "OkCancelButtons.h"
#include "SavedSelections.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSavedLists::frmSavedLists(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSavedLists"));
    setWindowTitle(QStringLiteral("Saved Selection"));
    setModal(true);

    auto *label = new QLabel(QStringLiteral("Saved Selection Name"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setMinimumWidth(240);
    label->setBuddy(Combo1);

    const OkCancelButtons buttons(this, QStringLiteral("Command1"), QStringLiteral("Command2"));
    connect(buttons.ok, &QPushButton::clicked, this, &frmSavedLists::Command1_Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &frmSavedLists::Command2_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Combo1);
    layout->addLayout(buttons.row);
    CenterForm(this);
}

void frmSavedLists::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmSavedLists::Form_Activate()
{
    SavedListName.clear();
    Combo1->clear();
    Database *db = dbMain();
    if (!db)
        return;
    // A list that cannot be read offers no names; a typed name still works.
    const Result<QStringList> names = SavedSelections(*db).names();
    if (names)
        Combo1->addItems(*names);
    // Adding items to an empty box makes the first one current; without this, OK on an untouched
    // dialog would answer with the first saved name.
    Combo1->setCurrentText(QString());
}

void frmSavedLists::Command1_Click()
{
    // Taken as typed, without trimming or a check against the list; an untouched box gives an
    // accepted dialog with an empty name.
    SavedListName = Combo1->currentText();
    accept();
}

void frmSavedLists::Command2_Click()
{
    SavedListName.clear();
    reject();
}
