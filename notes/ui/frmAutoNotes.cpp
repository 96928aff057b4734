/*
 * Edits the automatic notes of one location, each row pairing an event type with a standard note.
 * The caller sets nAsset and then calls Form_Activate(), which reads the rows, fills both
 * drop-downs and answers whether the window may be shown. nAsset is read again whenever a row is
 * about to be written, so it must not change while a row is pending.
 */
#include "frmAutoNotes.h"

#include "DataGrid.h"
#include "Database.h"
#include "GridModel.h"
#include "GuiMiscUi.h"
#include "Translate.h"
#include "NoteLists.h"
#include "Prompt.h"
#include "TranslateForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Notes {

namespace {

QList<GridValueItem> items(const QStringList &names)
{
    QList<GridValueItem> list;
    for (const QString &name : names)
        list.append({name, name});
    return list;
}

} // namespace

frmAutoNotes::frmAutoNotes(Database *db, QWidget *parent)
    : NoteGridWindow(QStringLiteral("frmAutoNotes"), QStringLiteral("Automatic Notes Form"), db, parent)
{
    setWindowTitle(QStringLiteral("Automatic Notes"));
    resize(520, 360);
    setUpGrid(QStringLiteral("Table1"), QStringLiteral("Automatic Notes"));
    DataGrid *Table1 = grid();
    // A row needs both an event type and a standard note; with either one empty it does not pass.
    Table1->model()->setValidate([](const GridModel &model, int row) {
        return !model.value(row, QStringLiteral("EventType")).toString().isEmpty()
               && !model.value(row, QStringLiteral("StandardNote")).toString().isEmpty();
    });
    // The AssetID column is hidden, so the user cannot fill it. The number is read from nAsset at
    // the time of writing, which lets one window serve different locations; without it a new row
    // would not match the filter.
    Table1->model()->setBeforeUpdate([this](GridModel &model, int row) {
        model.setValue(row, QStringLiteral("AssetID"), nAsset);
    });
    QLabel *label = explanation(QStringLiteral("Automatic Notes occur whenever a particular Event Type is scheduled "
                                               "for this Asset"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &frmAutoNotes::cmdClose_Click);
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(Table1, 1, 0, 1, 2);
    layout->addWidget(close, 2, 1);
    layout->setColumnStretch(0, 1);
    // Runs once the controls and their texts exist.
    CenterForm(this);
    TranslateForm(this);
}

bool frmAutoNotes::Form_Activate()
{
    if (nAsset == 0) {
        // hide() does not go through done(), so no pending row can stop it.
        if (isVisible())
            hide();
        return false;
    }
    BusyPointer busy;
    GridSource source(QStringLiteral("AutoNotes"),
                      {GridColumn::integer(QStringLiteral("AssetID"), QStringLiteral("AssetID")).asHidden(),
                       GridColumn::text(QStringLiteral("EventType"), QStringLiteral("EventType"), 2400, 20),
                       GridColumn::text(QStringLiteral("StandardNote"), QStringLiteral("StandardNote"), 2400, 20)});
    source.addFilter(QStringLiteral("AssetID"), nAsset);
    // readRows() has already reported a failure. It also returns false without a connection, so
    // database() can be dereferenced below.
    if (!readRows(source))
        return false;
    DataGrid *Table1 = grid();
    NoteLists lists(*database());
    const Result<QStringList> notes = lists.standardNoteNames();
    if (!notes) {
        report(notes.outcome(), QStringLiteral("Activate"));
        return false;
    }
    // Returns false so that a caller can tell the user, hide the window and leave Form_Activate()
    // in one statement. The busy pointer is cleared first because the message waits for an answer.
    const auto stop = [this](const QString &text) {
        Prompt::instance().setBusy(false);
        Prompt::instance().message(Translate(text), Prompt::Ok);
        if (isVisible())
            hide();
        return false;
    };
    // Checked before the event types, so when both lists are empty only this message appears.
    if (notes->isEmpty())
        return stop(QStringLiteral("No Standard Notes have been defined"));
    Table1->setValueItems(QStringLiteral("StandardNote"), items(notes.value()));
    const Result<QStringList> types = lists.allowedEventTypes(nAsset);
    if (!types) {
        report(types.outcome(), QStringLiteral("Activate"));
        return false;
    }
    if (types->isEmpty())
        return stop(QStringLiteral("No Allowable Event Types have been defined for this Asset"));
    // Only the location's own types are offered: an asset linked to Meeting alone gets a single
    // entry.
    Table1->setValueItems(QStringLiteral("EventType"), items(types.value()));
    m_task.clear();
    return true;
}

void frmAutoNotes::cmdClose_Click()
{
    closeWindow();
}

} // namespace Notes
