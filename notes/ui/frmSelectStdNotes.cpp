/*
 * Lets the user pick standard notes for a reservation and adds them to it. The opener sets Tag and
 * ID before Form_Activate, which turns the tag into a kind of list, gets a source for it from
 * NoteLists and reads it into the grid. OK copies the selected rows into a list of notes and hands
 * that to NoteLists::addToReservation, so nothing is written through the grid. A failed database
 * step is repeated for as long as the user answers Retry.
 */
#include "frmSelectStdNotes.h"

#include "DataGrid.h"
#include "Database.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GridModel.h"
#include "GuiMiscUi.h"
#include "NoteLists.h"
#include "OkCancelButtons.h"
#include "Prompt.h"
#include "TranslateForm.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace Notes {

namespace {
const QString kModule = QStringLiteral("Select Standard Notes");
}

frmSelectStdNotes::frmSelectStdNotes(Database *db, QWidget *parent)
    : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmSelectStdNotes"));
    setWindowTitle(QStringLiteral("Select Standard Notes"));
    BusyPointer busy;
    Table1 = new DataGrid(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setCaption(QStringLiteral("Select Standard Notes"));
    // The grid gets the address of m_task, the same text the HandleError calls below pass on, so
    // both sides work with one task text.
    Table1->setTaskText(&m_task);
    // Read-only: no Delete, nothing to commit before a jump, and the selection leaves the
    // focus where it is.
    DataGrid::Behaviour behaviour;
    behaviour.deleteKeyDeletes = false;
    behaviour.commitMode = DataGrid::CommitMode::None;
    behaviour.focusOnSelectionChange = false;
    behaviour.columnsMovable = false;
    behaviour.moduleCaption = kModule;
    Table1->setBehaviour(behaviour);
    Table1->setAllowAddNew(false);
    Table1->setAllowUpdate(false);
    auto *label = new QLabel(QStringLiteral("Pick the Notes which you wish to add by clicking in the row selectors ar the "
                                            "far left of the grid."),
                             this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    const OkCancelButtons buttons(this, QStringLiteral("cmdOK"), QStringLiteral("cmdCancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &frmSelectStdNotes::cmdOK_Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &frmSelectStdNotes::cmdCancel_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Table1, 1);
    layout->addLayout(buttons.row);
    // As wide as the screen, for the notes' texts.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().width(), 400);
    TranslateForm(this);
}

Database *frmSelectStdNotes::database() const
{
    // The main database is looked up on each call when the constructor was given none. The result
    // can still be null, which the callers test.
    return m_db ? m_db : dbMain();
}

bool frmSelectStdNotes::Form_Activate()
{
    BusyPointer busy;
    // Has no value yet: the two branches that go on set it, and the third returns.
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
    Result<GridSource> source = NoteLists(*db).standardNotesFor(kind, ID);
    // A refusal is an answer with a reason, so it is shown once and ends the activation. A failure
    // may pass, so it goes to HandleError and the source is asked for again on Retry. Giving up
    // here leaves the grid with its former source and rows.
    while (!source) {
        if (source.outcome().isRefused()) {
            Prompt::instance().message(source.outcome().reason(), Prompt::Ok, Prompt::Exclamation);
            return false;
        }
        if (HandleError(FromOutcome(source.outcome()), kModule, QStringLiteral("Activate"), m_task)
            != Prompt::AnswerRetry)
            return false;
        source = NoteLists(*db).standardNotesFor(kind, ID);
    }
    Table1->setDatabase(db);
    Table1->setSource(source.value(), false);
    // The read has its own loop, so a Retry repeats only the read and keeps the source already
    // obtained.
    Outcome read = Table1->reread();
    while (!read) {
        if (HandleError(FromOutcome(read), kModule, QStringLiteral("Activate"), m_task) != Prompt::AnswerRetry)
            return false;
        read = Table1->reread();
    }
    // The notes' texts take the room the window has.
    Table1->view()->horizontalHeader()->setSectionResizeMode(Table1->model()->columnIndex(QStringLiteral("Note")),
                                                             QHeaderView::Stretch);
    m_task.clear();
    return true;
}

void frmSelectStdNotes::placeOnScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    // resize sets the size without the frame, so the frame's margins come off the free width
    // first. With 1920 free and margins of 8 on both sides the inside becomes 1904, and the whole
    // window is 1920 wide again. The height stays as it is.
    const QMargins frame = ExpectedFrame(this);
    resize(screen->availableGeometry().width() - frame.left() - frame.right(), height());
    CenterForm(this);
}

QList<int> frmSelectStdNotes::selectedRows() const
{
    return Table1->selectedRows();
}

void frmSelectStdNotes::selectRow(int row)
{
    Table1->selectRows({row});
}

void frmSelectStdNotes::cmdOK_Click()
{
    QList<NoteLists::StandardNote> picked;
    // The notes are copied out in the order of selection before the selection is cleared, and a
    // Retry below passes the same copies again.
    for (int row : Table1->selectedRows())
        picked.append(NoteLists::standardNote(*Table1->model(), row));
    Table1->clearSelectedRows();
    if (Database *db = database()) {
        Result<QList<NoteLists::Refusal>> added = NoteLists(*db).addToReservation(ID, picked);
        // Adding again is harmless: a note of the same name and category is not added twice.
        while (added.outcome().isFailed()
               && HandleError(FromOutcome(added.outcome()), kModule, QStringLiteral("OK"), m_task) == Prompt::AnswerRetry)
            added = NoteLists(*db).addToReservation(ID, picked);
        // Gathers two kinds of refusal into one message: a single reason when the whole call was
        // refused, and a line "name: reason" for each note that was turned down. valueOr gives an
        // empty list when there is no value, so the loop is then skipped.
        QStringList refused;
        if (added.outcome().isRefused())
            refused.append(added.outcome().reason());
        for (const NoteLists::Refusal &refusal : added.valueOr({}))
            refused.append(QStringLiteral("%1: %2").arg(refusal.note.name, refusal.reason));
        if (!refused.isEmpty())
            Prompt::instance().message(QStringLiteral("These notes were not added to the reservation:\r\n")
                                           + refused.join(QStringLiteral("\r\n")),
                                       Prompt::Ok, Prompt::Exclamation);
    }
    // The notes are added whether or not the dialog is visible; only closing it depends on that.
    if (isVisible())
        accept();
}

void frmSelectStdNotes::cmdCancel_Click()
{
    Table1->clearSelectedRows();
    if (isVisible())
        reject();
}

} // namespace Notes
