/*
 * Edits a search profile through a list held in memory: the database is read at activation and
 * written only when the whole profile is saved. Form_Activate builds the list and showStep copies
 * step nIndex into the controls. Every handler that moves or inserts first calls storeStep to copy
 * the controls back, because showing another step overwrites them. OK and Select Persons then pass
 * the list to saveProfile. When no list is held, as without a database, the handlers change
 * nothing and OK just hides the window.
 */
#include "frmExSearch.h"

#include "EntityWindows.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "Translate.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "TranslateForm.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Desk {

namespace {

const QString kExSearchModule = QStringLiteral("frmExSearch");

// NoInsert keeps typed text out of the drop-down list, so a name entered by hand stays only in the
// edit field and is read from there with currentText().
QComboBox *nameBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    box->setMinimumContentsLength(18);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The hourglass for the length of a scope, whichever way the scope is left.
class Busy
{
public:
    Busy() { Prompt::instance().setBusy(true); }
    ~Busy() { Prompt::instance().setBusy(false); }
    // A copy would turn the hourglass off when it was destroyed, while the first object's scope
    // was still running.
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
};

// Replaces the offered names but keeps the text in the edit field. clear() empties that field and
// adding names to an empty box selects the first of them, so the text is taken beforehand and put
// back last. The box's current index need not match the text afterwards, which is why readers must
// use currentText().
void fill(QComboBox *box, const QStringList &names)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(names);
    box->setEditText(text);
}

} // namespace

// The controls must exist before they are laid out and connected. Translation comes last, when all
// the captions are in place.
frmExSearch::frmExSearch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExSearch"));
    setModal(true);
    buildControls();
    buildLayout();
    connectControls();
    CenterForm(this);
    TranslateForm(this);
}

void frmExSearch::buildControls()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Both radio buttons have Frame1 as their parent, and Qt makes sibling radio buttons
    // exclusive, so checking one unchecks the other without a button group.
    optSearch[0] = new QRadioButton(QStringLiteral("Single Location Search"), Frame1);
    optSearch[0]->setObjectName(QStringLiteral("optSearch_0"));
    optSearch[1] = new QRadioButton(QStringLiteral("Space Type - Area Search"), Frame1);
    optSearch[1]->setObjectName(QStringLiteral("optSearch_1"));
    cbAsset = nameBox(Frame1, "cbAsset");
    cbEventType = nameBox(Frame1, "cbEventType");
    cbArea = nameBox(Frame1, "cbArea");
    cmdAfter = button(Frame1, "cmdAfter", QStringLiteral("Insert Before"));
    cmdBefore = button(Frame1, "cmdBefore", QStringLiteral("Insert After"));
    cmdDelete = button(Frame1, "cmdDelete", QStringLiteral("Delete"));
    cmdFirst = button(Frame1, "cmdFirst", QStringLiteral("First"));
    cmdPrevious = button(Frame1, "cmdPrevious", QStringLiteral("Previous"));
    cmdNext = button(Frame1, "cmdNext", QStringLiteral("Next"));
    cmdLast = button(Frame1, "cmdLast", QStringLiteral("Last"));
    cmdSelectPersons = button(this, "cmdSelectPersons", QStringLiteral("Select Persons"));
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdOK->setDefault(true);
}

void frmExSearch::buildLayout()
{
    auto *eventLabel = new QLabel(QStringLiteral("Space Type"), Frame1);
    eventLabel->setObjectName(QStringLiteral("Label1"));
    eventLabel->setBuddy(cbEventType);
    auto *areaLabel = new QLabel(QStringLiteral("Area"), Frame1);
    areaLabel->setObjectName(QStringLiteral("Label2"));
    areaLabel->setBuddy(cbArea);

    // The step on the left, the insert and delete buttons on its right, the moves below.
    auto *step = new QGridLayout;
    step->addWidget(optSearch[0], 0, 0, 1, 2);
    step->addWidget(cbAsset, 1, 1);
    step->addWidget(optSearch[1], 2, 0, 1, 2);
    step->addWidget(eventLabel, 3, 0);
    step->addWidget(cbEventType, 3, 1);
    step->addWidget(areaLabel, 4, 0);
    step->addWidget(cbArea, 4, 1);
    // Column 0 stays at least 600 twips wide (40 pixels at 96 dpi), which indents the location box
    // under its option. The name boxes in column 1 take any extra width.
    step->setColumnMinimumWidth(0, Twips::toPixels(600));
    step->setColumnStretch(1, 1);
    auto *edits = new QVBoxLayout;
    edits->addWidget(cmdAfter);
    edits->addWidget(cmdBefore);
    edits->addWidget(cmdDelete);
    edits->addStretch();
    auto *upper = new QHBoxLayout;
    upper->addLayout(step, 1);
    upper->addSpacing(Twips::toPixels(240));
    upper->addLayout(edits);
    auto *moves = new QHBoxLayout;
    for (QPushButton *b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        moves->addWidget(b);
    auto *frame = new QVBoxLayout(Frame1);
    frame->addLayout(upper);
    frame->addLayout(moves);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdSelectPersons);
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(bottom);
}

void frmExSearch::connectControls()
{
    // One change of option emits toggled twice, for the button going off and for the one coming
    // on; the test on `on` lets just the second set the boxes. Unlike clicked, toggled also fires
    // when showStep checks a button from code.
    connect(optSearch[0], &QRadioButton::toggled, this, [this](bool on) { if (on) optSearch_Click(0); });
    connect(optSearch[1], &QRadioButton::toggled, this, [this](bool on) { if (on) optSearch_Click(1); });
    connect(cmdFirst, &QPushButton::clicked, this, &frmExSearch::cmdFirst_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmExSearch::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmExSearch::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &frmExSearch::cmdLast_Click);
    connect(cmdAfter, &QPushButton::clicked, this, &frmExSearch::cmdAfter_Click);
    connect(cmdBefore, &QPushButton::clicked, this, &frmExSearch::cmdBefore_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmExSearch::cmdDelete_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmExSearch::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExSearch::cmdCancel_Click);
    connect(cmdSelectPersons, &QPushButton::clicked, this, &frmExSearch::cmdSelectPersons_Click);
}

frmExSearch::~frmExSearch() = default;

ReferenceLists &frmExSearch::lists() const
{
    return m_lists ? *m_lists : ReferenceLists::instance();
}

void frmExSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// The close box discards the steps, as Cancel does.
void frmExSearch::closeEvent(QCloseEvent *event)
{
    release();
    QDialog::closeEvent(event);
}

// Can be run again at any time: edits that were not saved are dropped and the editor returns to
// step 1. The old list goes before the database is tested, so without a database no stale steps
// remain to be saved.
void frmExSearch::Form_Activate()
{
    const Busy busy;
    Database *db = m_db ? m_db : dbMain();
    release();
    if (!db)
        return;
    // Names added since the last showing are offered too.
    fill(cbArea, lists().FillComboBox(PickListType::Areas));
    fill(cbEventType, lists().FillComboBox(PickListType::EventTypes));
    fill(cbAsset, lists().FillComboBox(PickListType::Assets));

    m_list = std::make_unique<SearchProfileList>(*db);
    m_list->setReferenceLists(&lists());
    m_list->setName(strName);
    // Each turn loads again after a retry answer. Any other answer leaves the loop, and the editor
    // goes on with what the list then holds.
    for (Outcome loaded = m_list->LoadSearch(); !loaded; loaded = m_list->LoadSearch()) {
        if (HandleError(FromDatabaseFailure(loaded), kExSearchModule, QStringLiteral("Form_Activate"),
                        QStringLiteral("Loading Search Profile"))
            != Prompt::AnswerRetry)
            break;
    }
    nIndex = 1;
    showStep();
    setWindowTitle(strName);
}

void frmExSearch::showStep()
{
    if (!m_list)
        return;
    const SearchProfileList::Step step = m_list->FillForm(nIndex);
    // Switching the option runs its enabling rules, as a click would.
    optSearch[step.singleLocation ? 0 : 1]->setChecked(true);
    // Called directly as well, because setChecked emits nothing when the button is already
    // checked, as when moving from one single location step to another.
    optSearch_Click(step.singleLocation ? 0 : 1);
    cbAsset->setEditText(step.asset);
    cbEventType->setEditText(step.eventType);
    cbArea->setEditText(step.area);
    ShowSearchStep();
}

// Delete needs two steps, so the last one cannot be removed by the button. With nIndex 1 of 3,
// First and Previous are off while Next and Last are on; with 1 of 1 all four are off.
void frmExSearch::ShowSearchStep()
{
    const int count = m_list ? m_list->Count() : 0;
    cmdDelete->setEnabled(count >= 2);
    cmdFirst->setEnabled(nIndex != 1);
    cmdPrevious->setEnabled(nIndex != 1);
    cmdNext->setEnabled(nIndex != count);
    cmdLast->setEnabled(nIndex != count);
    Frame1->setTitle(Translate(QStringLiteral("Step")) + QLatin1Char(' ') + QString::number(nIndex) + QLatin1Char(' ')
                     + Translate(QStringLiteral("Of")) + QLatin1Char(' ') + QString::number(count));
}

// A disabled box keeps its text, so switching the option back and forth loses no typing.
void frmExSearch::optSearch_Click(int index)
{
    cbAsset->setEnabled(index == 0);
    cbEventType->setEnabled(index == 1);
    cbArea->setEnabled(index == 1);
}

// Must run before nIndex changes, since it writes to the step nIndex names. All three texts are
// passed along with both option flags, including the text of disabled boxes.
bool frmExSearch::storeStep()
{
    if (!m_list)
        return false;
    SearchProfileList::Step step;
    step.singleLocation = optSearch[0]->isChecked();
    step.spaceTypeArea = optSearch[1]->isChecked();
    step.asset = cbAsset->currentText();
    step.eventType = cbEventType->currentText();
    step.area = cbArea->currentText();
    // An unknown location has been named by the lookup's message; the user corrects it.
    if (m_list->ReadForm(nIndex, step))
        return true;
    cbAsset->setFocus();
    return false;
}

void frmExSearch::cmdFirst_Click()
{
    if (!storeStep())
        return;
    nIndex = 1;
    showStep();
}

void frmExSearch::cmdPrevious_Click()
{
    if (!storeStep())
        return;
    // Held at 1, the first step number.
    nIndex = qMax(1, nIndex - 1);
    showStep();
}

void frmExSearch::cmdNext_Click()
{
    if (!storeStep())
        return;
    // Held at the count: from step 3 of 3 the result is 3 again.
    nIndex = qMin(m_list->Count(), nIndex + 1);
    showStep();
}

void frmExSearch::cmdLast_Click()
{
    if (!storeStep())
        return;
    nIndex = m_list->Count();
    showStep();
}

void frmExSearch::cmdAfter_Click()
{
    if (!storeStep())
        return;
    // The number InsertProfile returns is the step shown next; the shown step was stored first, so
    // its edits survive the insertion.
    nIndex = m_list->InsertProfile(nIndex);
    showStep();
}

void frmExSearch::cmdBefore_Click()
{
    if (!storeStep())
        return;
    // Here the step shown is the one following the number returned.
    nIndex = m_list->InsertProfile(nIndex, true) + 1;
    showStep();
}

void frmExSearch::cmdDelete_Click()
{
    if (!m_list)
        return;
    // The shown step goes, so what was typed into it is not stored.
    nIndex = m_list->DeleteProfile(nIndex).value_or(nIndex);
    showStep();
}

// The caller must have checked m_list, which is used here without a test. Any answer but retry
// returns false and leaves the list held, so the user can go on editing. The program's search
// profiles are reloaded only after a successful save.
bool frmExSearch::saveProfile()
{
    const Busy busy;
    for (Outcome saved = m_list->Save(); !saved; saved = m_list->Save()) {
        if (HandleError(FromDatabaseFailure(saved), kExSearchModule, QStringLiteral("Save"),
                        QStringLiteral("Saving Search Profile"))
            != Prompt::AnswerRetry)
            return false;
    }
    lists().LoadSearchProfiles();
    return true;
}

void frmExSearch::cmdOK_Click()
{
    if (!m_list) {
        hide();
        return;
    }
    // A failed save keeps the window open with every step as it was.
    if (!storeStep() || !saveProfile())
        return;
    release();
    accept();
}

// Dropping the list is enough to discard the edits, since they reach the database only through
// saveProfile.
void frmExSearch::cmdCancel_Click()
{
    release();
    reject();
}

void frmExSearch::cmdSelectPersons_Click()
{
    // The shown step is stored first, so the persons' tick list never costs an edit.
    if (!m_list || !storeStep() || !saveProfile())
        return;
    if (m_selectPersons)
        m_selectPersons(strName);
    else
        EntityWindows::instance().editValues(EntityWindows::SearchProfilePersons, strName, 0);
    // Back from the tick list the editor starts again from what is stored.
    Form_Activate();
}

// May be called when no list is held. Afterwards storeStep returns false, which stops the moving
// and inserting handlers before they use the list.
void frmExSearch::release()
{
    m_list.reset();
}

} // namespace Desk
