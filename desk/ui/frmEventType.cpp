/*
 * Serves as a small menu for one space type and stores nothing itself. The opener sets strKey and
 * shows the dialog; the show event puts the name in the caption, and the two Set buttons pass the
 * same name to EntityWindows, which does the editing. The dialog stays open after either of them,
 * until Close.
 */
#include "frmEventType.h"

#include "EntityWindows.h"
#include "GuiMiscUi.h"
#include "MainImages.h"
#include "TranslateForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Desk {

frmEventType::frmEventType(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEventType"));
    setModal(true);

    auto *image = new QLabel(this);
    image->setPixmap(MainImages::picture(7, 32));
    auto *locations = new QPushButton(QStringLiteral("Set Locations"), this);
    locations->setObjectName(QStringLiteral("Command1"));
    auto *persons = new QPushButton(QStringLiteral("Set Persons"), this);
    persons->setObjectName(QStringLiteral("Command2"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Command3"));
    close->setDefault(true);
    connect(locations, &QPushButton::clicked, this, &frmEventType::Command1_Click);
    connect(persons, &QPushButton::clicked, this, &frmEventType::Command2_Click);
    connect(close, &QPushButton::clicked, this, &frmEventType::Command3_Click);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(locations);
    buttons->addWidget(persons);
    buttons->addSpacing(12);
    buttons->addWidget(close);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(image, 0, Qt::AlignTop);
    layout->addLayout(buttons);
    setMinimumWidth(260);
    CenterForm(this);
    TranslateForm(this);
}

void frmEventType::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Runs at each showing, so a dialog used again with another strKey gets the new caption. The
// constructor has translated the form by then, so the type's name appears as it is stored.
void frmEventType::Form_Activate()
{
    setWindowTitle(strKey);
}

void frmEventType::Command1_Click()
{
    EntityWindows::instance().editValues(EntityWindows::EventAssets, strKey, 0);
}

void frmEventType::Command2_Click()
{
    EntityWindows::instance().editValues(EntityWindows::EventPersons, strKey, 0);
}

void frmEventType::Command3_Click()
{
    accept();
}

} // namespace Desk
