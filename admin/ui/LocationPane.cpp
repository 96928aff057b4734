/*
 * Lays out the pages of one location and passes their fields between the controls and AssetRecord.
 * The controls are known by object name: m_fields looks up remembered values under these names, so
 * renaming a control means changing the record code with it. The location's number is worked out
 * afresh for each load, save or editor call, from the key's number or else its name. The base
 * class brackets the traffic: beginLoad comes before reading and showLoaded after it, beginSave
 * before writing and showAfterSave after it.
 */
#include "LocationPane.h"

#include "AssetRecord.h"
#include "EntityWindows.h"
#include "ExInits.h"
#include "NoteWindows.h"
#include "ReferenceLists.h"
#include "Translate.h"
#include "UpDown.h"
#include "frmSelectValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A text box with its up-down control: the arrows step the number the box shows.
QWidget *withUpDown(QLineEdit *box, int minimum, int maximum, int step)
{
    // The box moves into this holder together with its arrows, so the caller must place the
    // returned holder in its grid, not the box.
    auto *holder = new QWidget(box->parentWidget());
    auto *updown = new UpDown(holder);
    // The box must already have its name: txtOccupancy gives UpDownOccupancy. The replacement
    // works on a copy, so the box's own name stays.
    updown->setObjectName(box->objectName().replace(QStringLiteral("txt"), QStringLiteral("UpDown")));
    updown->setRange(minimum, maximum);
    updown->setSingleStep(step);
    box->setParent(holder);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(box);
    layout->addWidget(updown);
    // Typing moves the arrows' value along, so the next step starts from the typed number. The
    // blocker keeps the control's valueChanged from writing back into the box while the user is
    // still typing. Text that is not a number, the empty box included, is passed on as 0.
    QObject::connect(box, &QLineEdit::textChanged, updown, [box, updown] {
        const QSignalBlocker quiet(updown);
        updown->setValue(box->text().toInt());
    });
    // A step goes in as ordinary text, so whatever listens to the box's textChanged sees it like
    // typing.
    QObject::connect(updown, &UpDown::valueChanged, box, [box](int value) { box->setText(QString::number(value)); });
    return holder;
}

} // namespace

LocationPane::LocationPane(const SelectRecord::Key &key, QWidget *pageParent, QObject *parent)
    : FieldPane(pageParent, parent), m_key(key)
{
    QWidget *profile = addPage(QStringLiteral("Location Profile"), QStringLiteral("Profile"),
                               QStringLiteral("Location Profile Information"), 2);
    auto *profileGrid = new QGridLayout(profile);
    profileGrid->addWidget(captionLabel(profile, QStringLiteral("Description")), 0, 0, 1, 2);
    profileGrid->addWidget(textBox(profile, QStringLiteral("txtDescription"), 0), 1, 0, 1, 2);
    profileGrid->addWidget(captionLabel(profile, QStringLiteral("Max. Occupancy")), 2, 0);
    profileGrid->addWidget(withUpDown(textBox(profile, QStringLiteral("txtOccupancy"), 0, true, true), 0, 10000, 1), 3, 0);
    auto *location = new QCheckBox(QStringLiteral("Location"), profile);
    location->setObjectName(QStringLiteral("chkLocation"));
    // Adds a partly checked state to on and off, and the user's clicks step through it too.
    location->setTristate(true);
    bind(location);
    profileGrid->addWidget(location, 3, 1);
    auto *restrict = new QGroupBox(QStringLiteral("Select"), profile);
    restrict->setObjectName(QStringLiteral("fraRestrict"));
    auto *restrictLayout = new QVBoxLayout(restrict);
    // The numbers are not consecutive: 2 is left out. Each one goes into the button's object name,
    // cmdRestrict0, 1, 3 and 4, and selects the case in cmdRestrict_Click, so renumbering here
    // means changing the switch there.
    const struct
    {
        int index;
        const char *caption;
    } buttons[] = {{0, "Standard Notes"}, {1, "Automatic Notes"}, {3, "Event Types"}, {4, "Areas"}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), restrict);
        button->setObjectName(QStringLiteral("cmdRestrict%1").arg(b.index));
        // A plain copy for the lambda to capture by value, since the table is local to the
        // constructor and gone by the time a button is clicked.
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { cmdRestrict_Click(index); });
        restrictLayout->addWidget(button);
    }
    profileGrid->addWidget(restrict, 0, 2, 4, 1);
    profileGrid->setColumnStretch(3, 1);

    QWidget *costs = addPage(QStringLiteral("Location Costs"), QStringLiteral("Costs"),
                             QStringLiteral("Location Cost Information"), 3);
    auto *costGrid = new QGridLayout(costs);
    costGrid->addWidget(captionLabel(costs, QStringLiteral("Base Cost:")), 0, 0);
    QLineEdit *baseCost = textBox(costs, QStringLiteral("txtBaseCost"), 0, false);
    costGrid->addWidget(baseCost, 0, 1);
    costGrid->addWidget(captionLabel(costs, QStringLiteral("Unit Cost:")), 1, 0);
    costGrid->addWidget(textBox(costs, QStringLiteral("txtUnitCost"), 0, false), 1, 1);
    costGrid->addWidget(captionLabel(costs, QStringLiteral("Daily Cost:")), 2, 0);
    costGrid->addWidget(textBox(costs, QStringLiteral("txtDayCost"), 0, false), 2, 1);
    costGrid->addWidget(captionLabel(costs, QStringLiteral("Cost Unit (Minutes)")), 0, 2);
    costGrid->addWidget(withUpDown(textBox(costs, QStringLiteral("txtCostUnit"), 0, true, true), 5, 960, 5), 1, 2);
    costGrid->setColumnStretch(3, 1);
    costGrid->setRowStretch(3, 1);
    // An edit of the base cost is saved when the window loses the focus.
    connect(baseCost, &QLineEdit::textChanged, this, [this, baseCost] {
        // Filling the box while loading also changes its text, hence the isLoaded test. Text typed
        // back to the remembered value sends no signal.
        if (isLoaded() && baseCost->text() != m_fields.remembered(baseCost->objectName()))
            emit paneChanged();
    });

    addLevelPage(QStringLiteral("Locator"), QStringLiteral("Extended Locator Information"));

    QWidget *phones = addPage(QStringLiteral("Location Phones"), QStringLiteral("Phones"),
                              QStringLiteral("Location Phone Information"), 4);
    auto *phoneGrid = new QGridLayout(phones);
    phoneGrid->addWidget(captionLabel(phones, QStringLiteral("Jack")), 0, 0);
    phoneGrid->addWidget(textBox(phones, QStringLiteral("txtJack"), 0), 1, 0);
    phoneGrid->addWidget(captionLabel(phones, QStringLiteral("Port")), 0, 1);
    phoneGrid->addWidget(textBox(phones, QStringLiteral("txtPort"), 0), 1, 1);
    phoneGrid->addWidget(captionLabel(phones, QStringLiteral("Set Type")), 0, 2);
    phoneGrid->addWidget(textBox(phones, QStringLiteral("txtSetType"), 0, false), 1, 2);
    phoneGrid->addWidget(captionLabel(phones, QStringLiteral("Default Extension")), 2, 0);
    phoneGrid->addWidget(textBox(phones, QStringLiteral("txtDefaultExtension"), 0), 3, 0);
    phoneGrid->addWidget(captionLabel(phones, QStringLiteral("Second Default Extension")), 2, 1);
    phoneGrid->addWidget(textBox(phones, QStringLiteral("txtDefaultExtension2"), 0, false, true), 3, 1);
    phoneGrid->addWidget(captionLabel(phones, QStringLiteral("Switch Interface")), 2, 2);
    auto *cbSwitch = new QComboBox(phones);
    cbSwitch->setObjectName(QStringLiteral("cbSwitch"));
    cbSwitch->setEditable(true);
    cbSwitch->setMinimumWidth(120);
    bindText(cbSwitch);
    phoneGrid->addWidget(cbSwitch, 3, 2);
    phoneGrid->setColumnStretch(3, 1);
    phoneGrid->setRowStretch(4, 1);
    // Without an open database the box stays enabled with an empty list. With one, it is disabled
    // when the gateways cannot be read or there are none.
    if (Database *db = dbMain()) {
        const Result<QStringList> gateways = AssetRecord::switchInterfaces(*db);
        if (gateways)
            cbSwitch->addItems(*gateways);
        cbSwitch->setEnabled(gateways && !gateways->isEmpty());
    }
}

// A number above 0 in the key wins; otherwise the name is looked up. The result is not kept, so a
// key without a number costs a lookup on each call.
int LocationPane::assetNumber() const
{
    if (m_key.assetNumber > 0)
        return m_key.assetNumber;
    // The lookup gets a copy, so it cannot alter the name that caption() returns.
    QString name = m_key.name;
    return ReferenceLists::instance().AssetIdFromName(name);
}

Outcome LocationPane::load()
{
    Database *db = dbMain();
    if (!db)
        return Outcome::failed(QStringLiteral("The database is not open"));
    // Comes before the record fills m_fields. If the read fails, showLoaded is skipped and the
    // caller gets the failure.
    beginLoad();
    QString level;
    const Outcome loaded = AssetRecord(*db, assetNumber()).load(m_fields, &level);
    if (loaded)
        showLoaded(level);
    return loaded;
}

Outcome LocationPane::save()
{
    // A null result means there is nothing to write here, and that is reported as success, not as
    // a missing database.
    Database *db = beginSave();
    if (!db)
        return Outcome::done();
    QString storedLevel;
    const Outcome saved = AssetRecord(*db, assetNumber()).save(m_fields, &storedLevel);
    // Runs whether or not the save succeeded, so the outcome is held in a variable and returned
    // afterwards.
    showAfterSave(storedLevel);
    return saved;
}

void LocationPane::cmdRestrict_Click(int index)
{
    const int asset = assetNumber();
    // The automatic notes have a window of their own and do not go through frmSelectValues, so
    // this case leaves before a mode is chosen.
    if (index == 1) {
        Notes::NoteWindows::showAutoNotes(asset);
        return;
    }
    int mode = 0;
    switch (index) {
    case 0:
        mode = 5;
        break;
    case 3:
        mode = EntityWindows::AssetEventTypes;
        break;
    case 4:
        mode = EntityWindows::AssetAreas;
        break;
    default:
        // An index without an editor, such as the unused 2, opens nothing; without this return the
        // editor would start with mode 0.
        return;
    }
    // The page's window becomes the parent, so the modal editor belongs to it; without a page
    // parent it stands alone. Mode and AssetKey have to be set before exec, which returns when the
    // editor is closed.
    frmSelectValues editor(m_pageParent ? m_pageParent->window() : nullptr);
    editor.Mode = mode;
    editor.AssetKey = asset;
    editor.exec();
}

QString LocationPane::fieldCaption(const QString &control) const
{
    return AssetRecord::fieldCaption(control);
}

QString LocationPane::recordName() const
{
    // The pattern is translated before the name is put in, so one translation serves whatever the
    // location is called: "Room 12" gives "the location Room 12" in the untranslated text.
    return Translate(QStringLiteral("the location %1")).arg(caption());
}
