/*
 * Shows a table of log rows in a modal dialog and lets the user edit, delete and print them. The
 * constructor builds the widgets and ends in formLoad(), which opens the database and names the
 * table to the grid without reading it. The rows are read by formActivate(), once when the window
 * is shown and again whenever it becomes active, filtered by the public LogReservationID as it
 * stands then. A database that did not open leaves m_data1 null, and formActivate() then reads
 * nothing. Every way of closing passes through done(), which m_leaving can hold back.
 */
#include "frmLog.h"

#include "ColumnWidths.h"
#include "DataFolder.h"
#include "DataGrid.h"
#include "Database.h"
#include "ErrorBox.h"
#include "GridModel.h"
#include "GuiMiscUi.h"
#include "Translate.h"
#include "Prompt.h"
#include "RowsOnLeaving.h"

#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Module = QStringLiteral("Log Viewer");
} // namespace

// The test handed to m_leaving looks at m_data1 each time it is called, so it answers true only
// once formLoad() has opened the database.
frmLog::frmLog(QWidget *parent)
    : QDialog(parent), m_grid(new DataGrid(this)),
      m_leaving(new RowsOnLeaving(this, m_grid, [this] { return m_data1 != nullptr; })), m_close(new QPushButton(QStringLiteral("Close"), this)),
      m_image(new QToolButton(this))
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Log Viewer"));
    setModal(true);

    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAutoRaise(true);
    m_image->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)));
    m_image->setIconSize(QSize(32, 32));
    m_image->setToolTip(QStringLiteral("Event Activity"));
    m_close->setObjectName(QStringLiteral("cmdClose"));
    // A push button in a QDialog is otherwise pressed by Return; this keeps a Return typed in the
    // grid from closing the window.
    m_close->setAutoDefault(false);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setTaskText(&m_task);
    DataGrid::Behaviour behaviour;
    behaviour.deleteKeyDeletes = true;
    behaviour.commitMode = DataGrid::CommitMode::RecordSet;
    behaviour.selectAllArea = DataGrid::SelectAllArea::RowSelectors;
    behaviour.moduleCaption = Module;
    m_grid->setBehaviour(behaviour);
    m_grid->setAllowAddNew(false);
    m_grid->setAllowUpdate(true);

    auto *top = new QHBoxLayout;
    top->addWidget(m_image);
    top->addStretch(1);
    top->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1); // the grid takes the inner width and the height below its top

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_image, &QToolButton::clicked, this, &frmLog::image1Click);
    m_choosePrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    // Last, because it hands the database and the source to the grid, which must have its
    // behaviour set by then.
    formLoad();
}

// Defined here, where Database.h is included: the header only declares Database, and unique_ptr
// needs the whole type to delete it.
frmLog::~frmLog() = default;

// ChangeID is the key the rows are known by, hence read-only. ID is the column formActivate()
// filters by the reservation.
GridSource frmLog::logSource()
{
    const QList<GridColumn> columns = {
        GridColumn::integer(QStringLiteral("ChangeID"), QStringLiteral("ChangeID"), 900).asReadOnly(),
        GridColumn::dateTime(QStringLiteral("Date"), QStringLiteral("Date"), 2000),
        GridColumn::text(QStringLiteral("Change"), QStringLiteral("Change"), 1000, 10),
        GridColumn::text(QStringLiteral("User"), QStringLiteral("User"), 1200),
        GridColumn::text(QStringLiteral("Comment"), QStringLiteral("Comment"), 2000),
        GridColumn::integer(QStringLiteral("ID"), QStringLiteral("ID"), 800),
        GridColumn::dateTime(QStringLiteral("Start"), QStringLiteral("Start"), 2000),
        GridColumn::dateTime(QStringLiteral("End"), QStringLiteral("End"), 2000),
        GridColumn::text(QStringLiteral("Name"), QStringLiteral("Name"), 1600),
        GridColumn::int16(QStringLiteral("Asset"), QStringLiteral("Asset"), 700),
        GridColumn::text(QStringLiteral("EventType"), QStringLiteral("EventType"), 1200),
        GridColumn::text(QStringLiteral("LastName"), QStringLiteral("LastName"), 1300),
        GridColumn::text(QStringLiteral("FirstName"), QStringLiteral("FirstName"), 1300),
        GridColumn::text(QStringLiteral("Organization"), QStringLiteral("Organization"), 1500),
        GridColumn::integer(QStringLiteral("Link"), QStringLiteral("Link"), 800),
        GridColumn::text(QStringLiteral("Area"), QStringLiteral("Area"), 1200),
        GridColumn::integer(QStringLiteral("Attendees"), QStringLiteral("Attendees"), 900),
        GridColumn::boolean(QStringLiteral("Permanent"), QStringLiteral("Permanent"), 900),
    };
    return GridSource(QStringLiteral("Log"), columns, QStringLiteral("ChangeID"));
}

// Tries to open the database until it opens or the user answers the error box with something other
// than Retry. The busy state is taken back before each box and set again for the next try.
void frmLog::formLoad()
{
    Prompt::instance().setBusy(true);
    m_task.clear();
    for (;;) {
        Result<std::unique_ptr<Database>> opened = OpenDataDatabase(QStringLiteral("DKRLOG.MDB"));
        if (opened) {
            m_data1 = opened.take();
            break;
        }
        Prompt::instance().setBusy(false);
        if (HandleError(FromDatabaseFailure(opened.outcome()), Module, QStringLiteral("Load"), m_task) != Prompt::AnswerRetry)
            break;
        Prompt::instance().setBusy(true);
    }
    // After a failure that was not retried this hands over null.
    m_grid->setDatabase(m_data1.get());
    // The record source is the whole table; each activation reads the rows it shows.
    m_grid->setSource(logSource(), false);
    if (QScreen *s = screen()) {
        // The screen's width and 85 per cent of its height, frame and title bar included.
        const QRect area = s->availableGeometry();
        const QMargins frame = ExpectedFrame(this);
        // The frame is taken off because resize() sets the inner size. With an area of 1920 x 1040
        // and a frame of 1 left, 1 right, 30 top and 1 bottom, the size is 1918 x (884 - 31) =
        // 1918 x 853.
        resize(area.width() - frame.left() - frame.right(), area.height() * 85 / 100 - frame.top() - frame.bottom());
        PlaceWindow(this, area.topLeft());
    }
    m_loaded = true;
    Prompt::instance().setBusy(false);
}

void frmLog::formActivate()
{
    if (!m_data1)
        return;
    Prompt::instance().setBusy(true);
    // Each activation shows the rows of the reservation now asked for; 0 shows every row.
    GridSource &source = m_grid->model()->source();
    // Filters add up, so the last reservation's must go before the new one is added; otherwise a
    // row would have to match both.
    source.clearFilter();
    if (LogReservationID != 0)
        source.addFilter(QStringLiteral("ID"), LogReservationID);
    // Ends on a read that succeeds or on any answer but Retry; a retry reads again in the loop's
    // last clause.
    for (Outcome read = m_grid->reread(); !read; read = m_grid->reread()) {
        Prompt::instance().setBusy(false);
        if (HandleError(FromDatabaseFailure(read), Module, QStringLiteral("Activate"), m_task) != Prompt::AnswerRetry)
            break;
        Prompt::instance().setBusy(true);
    }
    Prompt::instance().setBusy(false);
}

// The rows are read before the columns are widened, since the widths come from the rows shown.
void frmLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    formActivate();
    // The columns fit the rows they show, the dates whole; the window spans the screen already.
    WidenColumnsToContents(m_grid->view(), m_grid->view()->horizontalHeader());
}

void frmLog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes for losing the activation too; isActiveWindow() lets only the gain read the
    // rows again.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        formActivate();
}

// Close, Escape and the title bar's button all end here through accept() or reject(), so this one
// check covers them. Without the base call the dialog stays open.
void frmLog::done(int result)
{
    if (m_leaving->mayGo())
        QDialog::done(result);
}

void frmLog::image1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    if (m_choosePrinter && m_choosePrinter(printer))
        printLog(&printer);
}

bool frmLog::printLog(QPrinter *printer)
{
    if (!printer)
        return false;
    QList<int> rows = m_grid->selectedRows();
    // With nothing selected all stored rows are taken, by their index from 0.
    if (rows.isEmpty())
        for (int r = 0; r < m_grid->model()->storedRowCount(); ++r)
            rows.append(r);
    QTextDocument document;
    document.setHtml(m_grid->model()->htmlTable(rows, Translate(QStringLiteral("Event Activity"))));
    // Set before print(), which lays the table out on the page size it finds.
    printer->setPageOrientation(QPageLayout::Landscape);
    document.print(printer);
    return true;
}
