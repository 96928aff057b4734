/*
 * Edits the notes of the reservation in ID. The opener sets ID and then calls Form_Activate, which
 * reads the rows filtered by it and after them the category list. The hook set in the constructor
 * stamps the same ID on a row before it is written, so what is typed here passes the filter on the
 * next read. The buttons for categories and standard notes first commit the pending row, then open
 * the other window and activate this one again.
 */
#include "frmNotes.h"

#include "DataGrid.h"
#include "Database.h"
#include "GridModel.h"
#include "GuiMiscUi.h"
#include "NoteWindows.h"
#include "Prompt.h"
#include "TranslateForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace Notes {

namespace {

// Describes table Note without the reservation filter. Form_Activate takes a new source each time
// and adds the filter itself, so a filter from an earlier reservation cannot linger.
GridSource noteSource()
{
    // Reservation is hidden, but the hook in the constructor sets it by name, so it has to stay
    // among the columns.
    GridSource source(QStringLiteral("Note"),
                      {GridColumn::integer(QStringLiteral("Key"), QStringLiteral("Key")).asHidden().asReadOnly(),
                       GridColumn::integer(QStringLiteral("Reservation"), QStringLiteral("Reservation")).asHidden(),
                       GridColumn::text(QStringLiteral("Name"), QStringLiteral("Name"), 1800, 255),
                       GridColumn::text(QStringLiteral("NoteCategory"), QStringLiteral("NoteCategory"), 1800, 255),
                       GridColumn::text(QStringLiteral("Note"), QStringLiteral("Note"), 4000, 65000),
                       GridColumn::currency(QStringLiteral("Cost"), QStringLiteral("Cost"), 1200),
                       GridColumn::boolean(QStringLiteral("Confirm"), QStringLiteral("Confirm"), 900),
                       GridColumn::boolean(QStringLiteral("Completed"), QStringLiteral("Completed")).asHidden(),
                       GridColumn::dateTime(QStringLiteral("CompletedTime"), QStringLiteral("CompletedTime")).asHidden(),
                       GridColumn::text(QStringLiteral("CompletedBy"), QStringLiteral("CompletedBy"), 0, 255).asHidden()},
                      QStringLiteral("Key"));
    source.setRowNoun(QStringLiteral("note"));
    return source;
}

} // namespace

frmNotes::frmNotes(Database *db, QWidget *parent)
    : NoteGridWindow(QStringLiteral("frmNotes"), QStringLiteral("Notes Form"), db, parent)
{
    setWindowTitle(QStringLiteral("Notes"));
    resize(760, 420);
    setUpGrid(QStringLiteral("TDBGrid1"), QStringLiteral("Notes"));
    DataGrid *TDBGrid1 = grid();
    // Every row written belongs to the reservation shown.
    TDBGrid1->model()->setBeforeUpdate([this](GridModel &model, int row) {
        // ID is looked up when a row is written, since the lambda captures the window and not the
        // number. One hook therefore serves whichever reservation is open.
        model.setValue(row, QStringLiteral("Reservation"), ID);
    });

    auto *frame = new QGroupBox(QStringLiteral("Add Standard Notes"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    auto *asset = new QPushButton(QStringLiteral("Asset Standards"), frame);
    asset->setObjectName(QStringLiteral("cmdAssetStdNotes"));
    auto *event = new QPushButton(QStringLiteral("Event Standards"), frame);
    event->setObjectName(QStringLiteral("cmdEventStdNotes"));
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(asset);
    frameLayout->addWidget(event);
    auto *categories = new QPushButton(QStringLiteral("Note Categories"), this);
    categories->setObjectName(QStringLiteral("Command1"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(asset, &QPushButton::clicked, this, &frmNotes::cmdAssetStdNotes_Click);
    connect(event, &QPushButton::clicked, this, &frmNotes::cmdEventStdNotes_Click);
    connect(categories, &QPushButton::clicked, this, &frmNotes::Command1_Click);
    connect(close, &QPushButton::clicked, this, &frmNotes::cmdClose_Click);

    auto *layout = new QGridLayout(this);
    layout->addWidget(frame, 0, 0);
    layout->addWidget(categories, 0, 1);
    layout->addWidget(printPicture(), 0, 2);
    layout->addWidget(close, 0, 4);
    layout->addWidget(TDBGrid1, 1, 0, 1, 5);
    // Column 3 holds no widget: it takes the spare width and pushes Close to the right edge.
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(1, 1);
    CenterForm(this);
    TranslateForm(this);
}

bool frmNotes::Form_Activate()
{
    BusyPointer busy;
    GridSource source = noteSource();
    source.addFilter(QStringLiteral("Reservation"), ID);
    if (!readRows(source))
        return false;
    // Without categories the window must not stay open. On a first opening it is not visible yet
    // and returning false is enough. When Command1_Click or pick activates it again, it has to be
    // hidden here, because those callers ignore the result.
    if (!loadCategories(QStringLiteral("NoteCategory"))) {
        if (isVisible())
            hide();
        return false;
    }
    grid()->view()->setFocus();
    m_task.clear();
    return true;
}

void frmNotes::cmdClose_Click()
{
    closeWindow();
}

// The flag set by setCategoryButtonEnabled is tested on the click and does not grey the button.
// While it is false, the click does nothing and no commit is tried.
void frmNotes::Command1_Click()
{
    // The notes are read again afterwards: a row that cannot be written keeps the user here.
    if (!m_categoryButton || !grid()->commit())
        return;
    NoteWindows::showNoteCategories(true);
    Form_Activate();
}

// Serves both standard-note buttons: tag 1 picks by the location, tag 2 by the space type. The
// pending row is committed first because the read at the end would replace the rows in the grid;
// if it cannot be written, the picker does not open.
void frmNotes::pick(int tag)
{
    if (!grid()->commit())
        return;
    NoteWindows::pickStandardNotes(tag, ID);
    // Read again also after Cancel: the rows stand as they now are.
    Form_Activate();
}

void frmNotes::cmdAssetStdNotes_Click()
{
    pick(1);
}

void frmNotes::cmdEventStdNotes_Click()
{
    pick(2);
}

} // namespace Notes
