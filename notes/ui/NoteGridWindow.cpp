/*
 * Carries a notes grid through its life: set up once by the derived window, bound to a connection
 * and read at each activation, and checked for a pending row on the way out. The connection is
 * asked for through database() at each use, so a window that was handed none follows the main
 * connection when that changes. Failures while reading are shown here, and the caller gets only
 * false. Closing runs through done(), except when the main connection itself is about to go.
 */
#include "NoteGridWindow.h"

#include "DataGrid.h"
#include "Database.h"
#include "DataGridPrintSource.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "GridPrint.h"
#include "MainDatabaseWatch.h"
#include "NoteLists.h"
#include "Prompt.h"
#include "ReportJob.h"
#include "RowsOnLeaving.h"

#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace Notes {

NoteGridWindow::NoteGridWindow(const QString &objectName, const QString &module, Database *db, QWidget *parent)
    : QDialog(parent), m_module(module), m_db(db), m_grid(new DataGrid(this)),
      m_leaving(new RowsOnLeaving(this, m_grid, [this] { return database() != nullptr; }))
{
    setObjectName(objectName);
    m_grid->setTaskText(&m_task);
    // The behaviour is read, changed and set back, so its other settings stay as they were.
    DataGrid::Behaviour behaviour = m_grid->behaviour();
    behaviour.moduleCaption = module;
    m_grid->setBehaviour(behaviour);
    // A window on the main connection stores the row being edited and closes before the
    // connection goes; the next showing binds its grid to the connection of the moment.
    connect(&MainDatabaseWatch::instance(), &MainDatabaseWatch::aboutToClose, this, [this] {
        // A window handed a connection other than the main one is not concerned and keeps its grid
        // bound.
        if (m_db && m_db != dbMain())
            return;
        // The window goes with the connection, whatever becomes of the row; one hidden with
        // the record window it belongs to may still hold a row.
        m_grid->commit();
        // The qualified call passes by this class's done(), whose mayGo() check could keep the
        // window open.
        if (isVisible())
            QDialog::done(Rejected);
        // Done for hidden windows too, and only after commit(), which still needs the connection
        // to write the row.
        m_grid->setDatabase(nullptr);
    });
}

Database *NoteGridWindow::database() const
{
    return m_db ? m_db : dbMain();
}

void NoteGridWindow::setUpGrid(const QString &objectName, const QString &caption)
{
    m_grid->setObjectName(objectName);
    m_grid->setCaption(caption);
    m_grid->setAllowAddNew(true);
    m_grid->setAllowUpdate(true);
}

QLabel *NoteGridWindow::explanation(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    return label;
}

bool NoteGridWindow::readRows(const GridSource &source)
{
    Database *db = database();
    if (!db)
        return false;
    m_grid->setDatabase(db);
    // Shown again for the same rows, the window keeps the row it could not write before.
    m_grid->setSource(source, false);
    if (const Outcome read = m_grid->reread(DataGrid::KeptRow::WrittenWhenItCan); !read) {
        report(read, QStringLiteral("Activate"));
        return false;
    }
    return true;
}

void NoteGridWindow::closeWindow()
{
    // accept() ends in done(), so a pending row can still hold the window open.
    if (isVisible())
        accept();
}

QToolButton *NoteGridWindow::printPicture()
{
    auto *print = new QToolButton(this);
    print->setObjectName(QStringLiteral("Image1"));
    print->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    print->setToolTip(QStringLiteral("Print the selected rows"));
    print->setAutoRaise(true);
    connect(print, &QToolButton::clicked, this, &NoteGridWindow::Image1_Click);
    return print;
}

void NoteGridWindow::Image1_Click()
{
    GridPrint::PrintGridRows(DataGridPrintSource(*m_grid), ReportJob::defaultJob());
}

bool NoteGridWindow::loadCategories(const QString &field)
{
    Database *db = database();
    if (!db)
        return false;
    const Result<QStringList> names = NoteLists(*db).categories();
    if (!names) {
        report(names.outcome(), QStringLiteral("Activate"));
        return false;
    }
    if (names->isEmpty()) {
        // An activation may have set the busy pointer; it is cleared before the message waits for
        // the user.
        Prompt::instance().setBusy(false);
        Prompt::instance().message(QStringLiteral("There are no Note Categories Defined.  Define Note Categories "
                                                  "before creating any Notes."),
                                   Prompt::Ok);
        return false;
    }
    // The categories are known by name alone, so both parts of an item are the same string.
    QList<GridValueItem> items;
    for (const QString &name : names.value())
        items.append({name, name});
    m_grid->setValueItems(field, items);
    return true;
}

void NoteGridWindow::report(const Outcome &failure, const QString &procedure)
{
    HandleError(FromOutcome(failure), m_module, procedure, m_task);
}

// When mayGo() says no, QDialog::done() is not reached: the window stays visible and a running
// exec() does not return.
void NoteGridWindow::done(int result)
{
    if (m_leaving->mayGo())
        QDialog::done(result);
}

} // namespace Notes
