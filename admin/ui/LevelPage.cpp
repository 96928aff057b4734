/*
 * Keeps a level list and a number box in step and edits the stored pictures behind the list. A
 * row's position in cbLevel is the level number everywhere here: it goes into txtLevel, and
 * FloorLevels is given it when a picture is added or changed. Both commands ask first, then choose
 * a file, then store, and touch the list last, so a refusal or failure on the way leaves the list
 * as it was. Picking a position updates the labels and then emits positionPicked, as the page does
 * no saving of positions itself.
 */
#include "LevelPage.h"

#include "EntityWindows.h"
#include "ErrorBox.h"
#include "FloorLevels.h"
#include "GuiMiscUi.h"
#include "Translate.h"
#include "Prompt.h"
#include "Settings.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Default for m_chooser. Qt returns an empty string when the dialog is cancelled, which the
// callers take as a wish to stop.
QString choosePicture(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Find Image"), DataDirectory(),
                                        QStringLiteral("Windows Bitmaps (*.bmp);;GIF Images (*.gif);;"
                                                       "JPEG Images (*.jpg);;Windows Metafiles (*.wmf)"));
}

// The question is translated here, the title is passed on as given. Whatever answer is not
// AnswerYes counts as no.
bool yes(const QString &question, const QString &title)
{
    return Prompt::instance().message(Translate(question), Prompt::YesNo, Prompt::Question, title)
           == Prompt::AnswerYes;
}

} // namespace

LevelPage::LevelPage(QWidget *parent) : QWidget(parent), m_chooser(choosePicture)
{
    setObjectName(QStringLiteral("LevelPage"));
    auto *levelFrame = new QGroupBox(QStringLiteral("Level (Map)"), this);
    levelFrame->setObjectName(QStringLiteral("fraLevel"));
    cbLevel = new QComboBox(levelFrame);
    cbLevel->setObjectName(QStringLiteral("cbLevel"));
    cbLevel->setMinimumWidth(240);
    cbLevel->addItems(FloorLevels::entries());
    // Filling an empty combo box selects its first row, which would pass level 0 off as chosen.
    // The signals are connected further down, so no handler runs for this.
    cbLevel->setCurrentIndex(-1);
    txtLevel = new QLineEdit(levelFrame);
    txtLevel->setObjectName(QStringLiteral("txtLevel"));
    txtLevel->setMaximumWidth(60);
    cmdAddLevel = new QPushButton(QStringLiteral("Add New"), levelFrame);
    cmdAddLevel->setObjectName(QStringLiteral("cmdAddLevel"));
    cmdChangeLevel = new QPushButton(QStringLiteral(" Change Path"), levelFrame);
    cmdChangeLevel->setObjectName(QStringLiteral("cmdChangeLevel"));
    auto *levelLayout = new QGridLayout(levelFrame);
    levelLayout->addWidget(cbLevel, 0, 0, 1, 2);
    levelLayout->addWidget(txtLevel, 0, 2);
    levelLayout->addWidget(cmdAddLevel, 1, 0);
    levelLayout->addWidget(cmdChangeLevel, 1, 1);

    auto *positionFrame = new QGroupBox(QStringLiteral("Position"), this);
    positionFrame->setObjectName(QStringLiteral("fraPosition"));
    auto *xCaption = new QLabel(QStringLiteral("X"), positionFrame);
    auto *yCaption = new QLabel(QStringLiteral("Y"), positionFrame);
    lblX = new QLabel(positionFrame);
    lblX->setObjectName(QStringLiteral("lblX"));
    lblY = new QLabel(positionFrame);
    lblY->setObjectName(QStringLiteral("lblY"));
    for (QLabel *value : {lblX, lblY}) {
        value->setFrameShape(QFrame::StyledPanel);
        value->setMinimumWidth(50);
        value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    cmdPosition = new QPushButton(QStringLiteral("Set Position"), positionFrame);
    cmdPosition->setObjectName(QStringLiteral("cmdPosition"));
    auto *positionLayout = new QGridLayout(positionFrame);
    positionLayout->addWidget(xCaption, 0, 0);
    positionLayout->addWidget(lblX, 0, 1);
    positionLayout->addWidget(yCaption, 0, 2);
    positionLayout->addWidget(lblY, 0, 3);
    positionLayout->addWidget(cmdPosition, 1, 0, 1, 4);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(levelFrame);
    layout->addWidget(positionFrame);
    layout->addStretch(1);

    // Runs for -1 as well, so losing the selection also disables the two commands.
    connect(cbLevel, &QComboBox::currentIndexChanged, this, [this] {
        cbLevel_Click();
        enableLevelCommands();
    });
    connect(txtLevel, &QLineEdit::textChanged, this, &LevelPage::txtLevel_Change);
    connect(cmdAddLevel, &QPushButton::clicked, this, &LevelPage::cmdAddLevel_Click);
    connect(cmdChangeLevel, &QPushButton::clicked, this, &LevelPage::cmdChangeLevel_Click);
    connect(cmdPosition, &QPushButton::clicked, this, &LevelPage::cmdPosition_Click);
    // The handlers were connected after the selection was cleared, so the starting state has to be
    // set by hand: with row -1 both commands begin disabled.
    enableLevelCommands();
}

void LevelPage::showStoredLevel(const QString &stored)
{
    // The list's size and its present row go in with the stored text, so what the list shows
    // before the call is an input to the result.
    cbLevel->setCurrentIndex(FloorLevels::selection(stored, cbLevel->count(), cbLevel->currentIndex()));
    txtLevel->setText(QString::number(cbLevel->currentIndex()));
}

// With no row selected the number box keeps its last text.
void LevelPage::cbLevel_Click()
{
    if (cbLevel->currentIndex() > -1)
        txtLevel->setText(QString::number(cbLevel->currentIndex()));
}

void LevelPage::txtLevel_Change()
{
    DigitsOnly(txtLevel);
    bool ok = false;
    const int level = txtLevel->text().toInt(&ok);
    // With four levels "3" selects the last row, while "4" or an empty box leaves the selection
    // alone. The last test ends the round trip: choosing row 2 writes "2" into the box, which
    // comes back here and finds row 2 already current.
    if (ok && level >= 0 && cbLevel->count() > level && cbLevel->currentIndex() != level)
        cbLevel->setCurrentIndex(level);
}

void LevelPage::enableLevelCommands()
{
    // Changing a picture or picking a position needs a level to work on.
    const bool selected = cbLevel->currentIndex() >= 0;
    cmdChangeLevel->setEnabled(selected);
    cmdPosition->setEnabled(selected);
}

void LevelPage::cmdAddLevel_Click()
{
    if (!yes(QStringLiteral("Are you certain you wish to add a new floor to the list"), QStringLiteral("Add a new Level")))
        return;
    const QString picture = m_chooser(this);
    if (picture.isEmpty())
        return;
    // The count before adding is the row the new entry will get: with levels 0 to 2 stored, the
    // picture is stored as level 3 and addItem then appends it as row 3.
    const int count = cbLevel->count();
    const Outcome added = FloorLevels::add(count, picture);
    if (!added) {
        report(added, QStringLiteral("Add Level"), QStringLiteral("Store the new level's picture"));
        return;
    }
    cbLevel->addItem(picture);
}

void LevelPage::cmdChangeLevel_Click()
{
    const int level = cbLevel->currentIndex();
    // The slot is public, so it can be called while the button is disabled.
    if (level < 0)
        return;
    if (!yes(QStringLiteral("Are you certain you wish to change the image file for the floor"),
             QStringLiteral("Change Level")))
        return;
    const QString picture = m_chooser(this);
    if (picture.isEmpty())
        return;
    const Outcome changed = FloorLevels::change(level, picture);
    if (!changed) {
        report(changed, QStringLiteral("Change Level"), QStringLiteral("Store the level's new picture"));
        return;
    }
    // Replacing the text leaves the current row as it is, so the number box needs no update.
    cbLevel->setItemText(level, picture);
}

void LevelPage::cmdPosition_Click()
{
    if (cbLevel->currentIndex() < 0)
        return;
    int x = 0;
    int y = 0;
    // The variables start at 0 and a 0 afterwards means no new value for that axis. A result of x
    // 120 and y 0 changes lblX and leaves lblY showing its former text.
    EntityWindows::instance().pickMapPosition(cbLevel->currentText(), &x, &y);
    if (x != 0)
        lblX->setText(QString::number(x));
    if (y != 0)
        lblY->setText(QString::number(y));
    // Emitted after the labels are set, so a receiver that reads them gets the new values, and
    // also when neither label changed.
    emit positionPicked();
}

void LevelPage::report(const Outcome &failure, const QString &procedure, const QString &task)
{
    HandleError(FromOutcome(failure), QStringLiteral("Select Form"), procedure, task);
}
