/*
 * Shows the wait-list entries in a read-only grid and works on the rows selected there. The
 * constructor builds the toolbar and grid without touching a database; each showing then hands the
 * grid its connection and its source, in that order. Reserve and Delete first require a selection,
 * keep a task text that the grid shares while they run, and refresh the grid at the end. Closing
 * only hides the window, so the same one can be shown again for its owner.
 */
#include "frmWaitList.h"

#include "DataGrid.h"
#include "DataGridPrintSource.h"
#include "ExInits.h"
#include "GridPrint.h"
#include "GridModel.h"
#include "GridSource.h"
#include "GuiMiscUi.h"
#include "Translate.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "ReportJob.h"
#include "ReservationAction.h"
#include "TranslateForm.h"
#include "frmReservation.h"
#include "MainDatabaseWatch.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace Desk {

namespace {

GridSource waitListSource()
{
    using C = GridColumn;
    // The field name and the heading can differ: EventType appears as Space Type. RequestID, named
    // again at the end as the key, is what cmdReserve gets back for each selected row and passes
    // to the reservation dialog.
    return GridSource(QStringLiteral("ExWaitList"),
                      {C::integer(QStringLiteral("RequestID"), QStringLiteral("RequestID"), 900),
                       C::text(QStringLiteral("Name"), QStringLiteral("Name"), 1800),
                       C::text(QStringLiteral("EventType"), QStringLiteral("Space Type"), 1200),
                       C::text(QStringLiteral("LastName"), QStringLiteral("Last Name"), 1200),
                       C::text(QStringLiteral("FirstName"), QStringLiteral("First Name"), 1200),
                       C::text(QStringLiteral("Organization"), QStringLiteral("Organization"), 1200),
                       C::dateTime(QStringLiteral("Start"), QStringLiteral("Start"), 1800),
                       C::dateTime(QStringLiteral("End"), QStringLiteral("End"), 1800),
                       C::integer(QStringLiteral("Attendees"), QStringLiteral("Attendees"), 900),
                       C::integer(QStringLiteral("AssetID"), QStringLiteral("AssetID"), 900),
                       C::text(QStringLiteral("SearchProfile"), QStringLiteral("Search Profile"), 1200),
                       C::integer(QStringLiteral("Priority"), QStringLiteral("Priority"), 900),
                       C::integer(QStringLiteral("MoveID"), QStringLiteral("Upgrade from Res."), 1200),
                       C::text(QStringLiteral("Code1"), QStringLiteral("Code1"), 900),
                       C::text(QStringLiteral("Code2"), QStringLiteral("Code2"), 900),
                       C::text(QStringLiteral("Code3"), QStringLiteral("Code3"), 900)},
                      QStringLiteral("RequestID"));
}

// "<verb> <n> Rows?", the words translated apart.
QString rowsQuestion(const char *verb, int count)
{
    // With both words left untranslated, "Process" and 3 give "Process 3 Rows?". The order of the
    // parts is the same in every language.
    return Translate(QString::fromLatin1(verb)) + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ')
           + Translate(QStringLiteral("Rows")) + QLatin1Char('?');
}

} // namespace

frmWaitList::frmWaitList(ReferenceLists &lists, QWidget *parent, Database *db)
    : QDialog(parent), m_lists(lists), m_fixedDb(db)
{
    setObjectName(QStringLiteral("frmWaitList"));
    setWindowTitle(QStringLiteral("Wait List"));
    // The list closes with the main connection; the next showing reads the reopened one.
    connect(&MainDatabaseWatch::instance(), &MainDatabaseWatch::aboutToClose, this, [this] {
        // A window given its own database does not depend on the main connection, so it stays
        // open.
        if (m_fixedDb)
            return;
        // Hiding also ends a running exec(), so showFor returns to its caller.
        hide();
        TDBGrid1->setDatabase(nullptr);
    });
    resize(900, 400);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The tag serves as both the button's text and its object name, by which the action can be
    // found.
    const struct
    {
        const char *tag;
        const char *tip;
        void (frmWaitList::*handler)();
    } buttons[] = {
        {"Close", "Return to the Main Menu", &frmWaitList::cmdClose},
        {"Reserve", "Reserve the Selected Items", &frmWaitList::cmdReserve},
        {"Delete", "Delete Selected Rows", &frmWaitList::cmdDelete},
        {"Print", "Print Selected Rows", &frmWaitList::cmdPrint},
    };
    for (const auto &button : buttons) {
        QAction *action = Toolbar1->addAction(QString::fromLatin1(button.tag));
        action->setObjectName(QString::fromLatin1(button.tag));
        action->setToolTip(QString::fromLatin1(button.tip));
        connect(action, &QAction::triggered, this, button.handler);
    }

    TDBGrid1 = new DataGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setCaption(QStringLiteral("Wait List Items"));
    // The current behaviour is read, changed and set back, so settings not named here keep their
    // values.
    DataGrid::Behaviour behaviour = TDBGrid1->behaviour();
    behaviour.moduleCaption = QStringLiteral("Wait List Form");
    behaviour.commitMode = DataGrid::CommitMode::None;
    behaviour.selectAllArea = DataGrid::SelectAllArea::RowSelectors;
    TDBGrid1->setBehaviour(behaviour);
    // The grid gets the address of m_task, so text the commands write later needs no further call
    // to reach it.
    TDBGrid1->setTaskText(&m_task);
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setAllowUpdate(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    layout->addWidget(TDBGrid1, 1);
    TranslateForm(this);
    CenterForm(this);
}

frmWaitList::~frmWaitList()
{
    // The grid is a child widget, deleted by the base class only after this class's members,
    // m_task among them, are gone. It is detached here while both still exist.
    TDBGrid1->setDatabase(nullptr);
}

void frmWaitList::showFor(QWidget *owner)
{
    // Only direct children count, so a wait list belonging to a window nested deeper is not taken.
    // A new one gets the owner as parent and is deleted with it; the owner must not be null.
    auto *window = owner->findChild<frmWaitList *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new frmWaitList(ReferenceLists::instance(), owner);
    window->exec();
}

Database *frmWaitList::database() const
{
    // The main connection is asked for at each call and not stored, because it may have been
    // replaced or be absent since the last one.
    return m_fixedDb ? m_fixedDb : dbMain();
}

void frmWaitList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmWaitList::Form_Activate()
{
    // Each showing lists the entries as they now stand, on the connection of the moment.
    TDBGrid1->setDatabase(database());
    // With no database open the grid is left without a connection and no source is set.
    if (database())
        TDBGrid1->setSource(waitListSource());
}

void frmWaitList::cmdClose()
{
    hide();
}

bool frmWaitList::selectionMissing()
{
    // True means the user has been told and the calling command must stop.
    if (TDBGrid1->selectedCount() > 0)
        return false;
    Prompt::instance().message(Translate(QStringLiteral("Must have one or more rows selected")), Prompt::Ok,
                               Prompt::Exclamation);
    return true;
}

void frmWaitList::cmdReserve()
{
    m_task = QStringLiteral("Reserve");
    if (selectionMissing())
        return;
    // The keys are taken once, before the question, so the number asked about and the entries
    // worked through agree even as reserved entries go. Keys 12 and 7 give "Process 2 Rows?", then
    // the dialog for 12, then for 7.
    const QList<QVariant> keys = TDBGrid1->selectedKeys();
    if (Prompt::instance().message(rowsQuestion("Process", int(keys.size())), Prompt::YesNo, Prompt::Question)
        != Prompt::AnswerYes) {
        return;
    }
    // One dialog of its own serves every row of this command, shown modally for each in
    // the order the rows were selected; the grid is read again after the last.
    frmReservation dialog(m_lists, this, m_fixedDb);
    for (const QVariant &key : keys) {
        TDBGrid1->setCurrentRow(TDBGrid1->model()->rowOfKey(key));
        // The action and opener must be set before open(), which sets the dialog up from them. No
        // opener is given, as no detail window supplies person fields here.
        dialog.setAction(ReservationAction::FromWaitList, ReservationAction::TargetWaitList, key.toInt());
        dialog.setOpener(std::nullopt);
        // The result is not looked at: cancelling one entry, or one that is never shown, leads on
        // to the next.
        dialog.open(true);
    }
    m_task.clear();
    TDBGrid1->refresh();
}

void frmWaitList::cmdDelete()
{
    m_task = QStringLiteral("Delete Rows");
    if (selectionMissing())
        return;
    // The grid's own delete: one question, then a plain delete of each selected row.
    TDBGrid1->handleKey(Qt::Key_Delete, Qt::NoModifier);
    m_task.clear();
    // Runs whatever the answer to the grid's question was; after a refusal it just reads the list
    // again.
    TDBGrid1->refresh();
}

void frmWaitList::cmdPrint()
{
    // No selection check is made here, so an empty selection is left to PrintGridRows. The print
    // source is a temporary that lasts only for this call.
    GridPrint::PrintGridRows(DataGridPrintSource(*TDBGrid1), ReportJob::defaultJob());
}

} // namespace Desk
