/*
 * Edits table StandardNotes in a grid, with the category of a note offered from a drop-down.
 * Form_Activate reads the rows first and the category list after them, and refuses the window when
 * either step fails. The Note Categories button commits the pending row, opens the category editor
 * and activates this window again, so both the rows and the drop-down are rebuilt.
 */
#include "frmStandardNotes.h"

#include "DataGrid.h"
#include "Database.h"
#include "GridModel.h"
#include "GuiMiscUi.h"
#include "NoteWindows.h"
#include "Prompt.h"
#include "TranslateForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace Notes {

frmStandardNotes::frmStandardNotes(Database *db, QWidget *parent)
    : NoteGridWindow(QStringLiteral("frmStandardNotes"), QStringLiteral("Standard Notes Form"), db, parent)
{
    setWindowTitle(QStringLiteral("Select Standard Notes"));
    resize(700, 420);
    setUpGrid(QStringLiteral("Table1"), QStringLiteral("Standard Notes"));
    QLabel *label = explanation(QStringLiteral("Standard notes are frequently occuring instructions.  Each standard "
                                               "note must have a unique name."));
    auto *categories = new QPushButton(QStringLiteral("Note Categories"), this);
    categories->setObjectName(QStringLiteral("Command1"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Command2"));
    connect(categories, &QPushButton::clicked, this, &frmStandardNotes::Command1_Click);
    connect(close, &QPushButton::clicked, this, &frmStandardNotes::Command2_Click);

    auto *layout = new QGridLayout(this);
    layout->addWidget(printPicture(), 0, 0);
    layout->addWidget(label, 0, 1, 1, 2);
    layout->addWidget(grid(), 1, 0, 1, 3);
    layout->addWidget(categories, 2, 1, Qt::AlignRight);
    layout->addWidget(close, 2, 2);
    layout->setColumnStretch(1, 1);
    CenterForm(this);
    TranslateForm(this);
}

bool frmStandardNotes::Form_Activate()
{
    BusyPointer busy;
    // Cost is the only column with a starting value: a new row begins with 0 there, so a note
    // without a cost needs no typing in that column.
    GridSource source(
        QStringLiteral("StandardNotes"),
        {GridColumn::text(QStringLiteral("Name"), QStringLiteral("Name"), 1800, 20),
         GridColumn::text(QStringLiteral("NoteCategory"), QStringLiteral("NoteCategory"), 1800, 20),
         GridColumn::text(QStringLiteral("Note"), QStringLiteral("Note"), 4000, 32768),
         GridColumn::currency(QStringLiteral("Cost"), QStringLiteral("Cost"), 1200).withNewRowValue(0)},
        QStringLiteral("Name"));
    source.setRowNoun(QStringLiteral("standard note"));
    if (!readRows(source))
        return false;
    // Command1_Click activates the window again while it may be visible and ignores the result. If
    // the list cannot be loaded then, for example because the last category was deleted, hiding
    // has to happen here.
    if (!loadCategories(QStringLiteral("NoteCategory"))) {
        if (isVisible())
            hide();
        return false;
    }
    // Cleared only once both the rows and the categories are in; the early returns leave the task
    // text alone.
    m_task.clear();
    return true;
}

void frmStandardNotes::Command1_Click()
{
    // The rows are read again afterwards: a row that cannot be written keeps the user here.
    if (!grid()->commit())
        return;
    NoteWindows::showNoteCategories(true);
    // Back in front: a category added there is offered at once.
    Form_Activate();
}

void frmStandardNotes::Command2_Click()
{
    closeWindow();
}

} // namespace Notes
