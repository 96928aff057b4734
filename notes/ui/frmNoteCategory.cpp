/*
 * Keeps the categories of table NoteCategory editable in a grid with one column, the name. The
 * constructor builds the window once and leaves the grid without rows. Form_Activate then
 * describes the table to readRows and reports whether the read worked, so it has to run before the
 * window is of use.
 */
#include "frmNoteCategory.h"

#include "DataGrid.h"
#include "Database.h"
#include "GridModel.h"
#include "GuiMiscUi.h"
#include "Prompt.h"
#include "TranslateForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace Notes {

frmNoteCategory::frmNoteCategory(Database *db, QWidget *parent)
    : NoteGridWindow(QStringLiteral("frmNoteCategory"), QStringLiteral("Note Category Form"), db, parent)
{
    setWindowTitle(QStringLiteral("Note Categories"));
    resize(420, 360);
    setUpGrid(QStringLiteral("Table1"), QStringLiteral("Note Categories"));
    // The behaviour is fetched, changed in two fields and set back, so the other settings the grid
    // already has stay in force. A fresh Behaviour would reset them.
    DataGrid::Behaviour behaviour = grid()->behaviour();
    behaviour.columnsSelectable = false;
    behaviour.columnsMovable = false;
    grid()->setBehaviour(behaviour);
    QLabel *label = explanation(QStringLiteral("Note Categories are used to classify notes by responsibility"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &frmNoteCategory::cmdClose_Click);

    auto *layout = new QGridLayout(this);
    layout->addWidget(printPicture(), 0, 0);
    layout->addWidget(label, 0, 1);
    layout->addWidget(grid(), 1, 0, 1, 3);
    layout->addWidget(close, 2, 2);
    layout->setColumnStretch(1, 1);
    CenterForm(this);
    TranslateForm(this);
}

bool frmNoteCategory::Form_Activate()
{
    BusyPointer busy;
    GridSource source(QStringLiteral("NoteCategory"),
                      {GridColumn::text(QStringLiteral("Name"), QStringLiteral("Name"), 4000, 255)},
                      QStringLiteral("Name"));
    source.setRowNoun(QStringLiteral("note category"));
    if (!readRows(source))
        return false;
    // Reached only after a successful read; after a failed one the task text is left as it is.
    m_task.clear();
    return true;
}

void frmNoteCategory::cmdClose_Click()
{
    closeWindow();
}

} // namespace Notes
