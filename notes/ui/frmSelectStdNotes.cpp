#include "frmSelectStdNotes.h"

#include "ErrorBox.h"
#include "ExInits.h"
#include "Formats.h"
#include "Prompt.h"
#include "TranslateForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Notes {

frmSelectStdNotes::frmSelectStdNotes(Database *db, QWidget *parent)
    : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmSelectStdNotes"));
    setWindowTitle(QStringLiteral("Select Standard Notes"));
    BusyPointer busy;
    Table1 = new QTableWidget(0, 4, this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("NoteCategory"), QStringLiteral("Note"),
                                       QStringLiteral("Cost")});
    Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table1->setSelectionMode(QAbstractItemView::MultiSelection);
    Table1->horizontalHeader()->setStretchLastSection(false);
    Table1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(Table1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmSelectStdNotes::selectionChanged);
    auto *label = new QLabel(QStringLiteral("Pick the Notes which you wish to add by clicking in the row selectors ar the "
                                            "far left of the grid."),
                             this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmSelectStdNotes::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmSelectStdNotes::cmdCancel_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Table1, 1);
    layout->addLayout(buttons);
    // As wide as the screen, for the notes' texts.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().width(), 400);
    TranslateForm(this);
}

Database *frmSelectStdNotes::database() const
{
    return m_db ? m_db : dbMain();
}

bool frmSelectStdNotes::Form_Activate()
{
    BusyPointer busy;
    NoteLists::Kind kind;
    if (Tag == QLatin1String("1")) {
        setWindowTitle(QStringLiteral("Select Asset Standard Notes"));
        kind = NoteLists::AssetStandards;
    } else if (Tag == QLatin1String("2")) {
        setWindowTitle(QStringLiteral("Select Event Standard Notes"));
        kind = NoteLists::EventStandards;
    } else {
        return true; // the list stays as it is
    }
    Database *db = database();
    if (!db)
        return false;
    Result<QList<NoteLists::StandardNote>> notes = NoteLists(*db).standardNotesFor(kind, ID);
    while (!notes) {
        if (HandleError(FromOutcome(notes.outcome()), QStringLiteral("Select Standard Notes"), QStringLiteral("Activate"),
                        m_task)
            != Prompt::AnswerRetry)
            return false;
        notes = NoteLists(*db).standardNotesFor(kind, ID);
    }
    m_notes = notes.value();
    Table1->clearSelection();
    m_order.clear();
    Table1->setRowCount(int(m_notes.size()));
    for (int r = 0; r < m_notes.size(); ++r) {
        const NoteLists::StandardNote &note = m_notes.at(r);
        const QStringList cells{note.name, note.category, note.note, CurrencyText(note.cost)};
        for (int c = 0; c < cells.size(); ++c)
            Table1->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    Table1->resizeColumnToContents(0);
    Table1->resizeColumnToContents(1);
    m_task.clear();
    return true;
}

void frmSelectStdNotes::selectRow(int row)
{
    Table1->selectionModel()->select(Table1->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void frmSelectStdNotes::selectionChanged()
{
    // Keep the order of selection: rows still selected keep their place, new ones go last.
    QList<int> now;
    for (const QModelIndex &index : Table1->selectionModel()->selectedRows())
        now.append(index.row());
    QList<int> order;
    for (int row : std::as_const(m_order)) {
        if (now.contains(row))
            order.append(row);
    }
    for (int row : std::as_const(now)) {
        if (!order.contains(row))
            order.append(row);
    }
    m_order = order;
}

void frmSelectStdNotes::cmdOK_Click()
{
    QList<NoteLists::StandardNote> picked;
    for (int row : std::as_const(m_order)) {
        if (row >= 0 && row < m_notes.size())
            picked.append(m_notes.at(row));
    }
    Table1->clearSelection();
    m_order.clear();
    if (Database *db = database()) {
        const Outcome added = NoteLists(*db).addToReservation(ID, picked);
        if (added.isFailed())
            HandleError(FromOutcome(added), QStringLiteral("Select Standard Notes"), QStringLiteral("OK"), m_task);
    }
    if (isVisible())
        accept();
}

void frmSelectStdNotes::cmdCancel_Click()
{
    Table1->clearSelection();
    m_order.clear();
    if (isVisible())
        reject();
}

} // namespace Notes
