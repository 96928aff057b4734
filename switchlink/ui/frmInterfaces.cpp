/*
 * Shows the PbxGateway table of DKR.MDB for editing in a grid, over a connection the dialog opens
 * and owns itself. The constructor builds the grid, opens the database, lends the connection to
 * the grid and reads the rows. If a step fails, m_db ends up null, editing is switched off and a
 * message gives the reason; the button handler and the check on leaving go by that same pointer. A
 * button in the directory column lets the user pick a folder, and closing passes through done(),
 * which can refuse. The grid only borrows the connection, so it must be detached before the
 * connection closes.
 */
#include "frmInterfaces.h"

#include "DataFolder.h"
#include "DataGrid.h"
#include "Database.h"
#include "ErrorBox.h"
#include "GatewayCodes.h"
#include "GridModel.h"
#include "Prompt.h"
#include "RowsOnLeaving.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace Pbxlink {

namespace {
// Pairs each stored code with the text for it, in the order of the code list.
QList<GridValueItem> valueItems(const QList<GatewayCodes::Code> &codes)
{
    QList<GridValueItem> items;
    for (const GatewayCodes::Code &code : codes)
        items.append({code.code, code.text});
    return items;
}

// The chooser used unless another is put in m_chooseDirectory. It opens at the cell's present
// folder and returns an empty string when cancelled, which Grid1_ButtonClick relies on.
QString platformDirectoryChooser(QWidget *parent, const QString &current)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Choose Interface Directory"), current);
}
} // namespace

// The order of the columns matters: Grid1_ButtonClick knows the directory column by its position,
// 1, so a column put in before it means changing that number too. SiteID is the one column given
// no value for a new row.
GridSource frmInterfaces::gatewaySource()
{
    const QString empty = QStringLiteral("");
    return GridSource(QStringLiteral("PbxGateway"),
                      {
                          GridColumn::text(QStringLiteral("InterfaceID"), QStringLiteral("InterfaceID"), 1200, 20)
                              .withNewRowValue(empty),
                          GridColumn::text(QStringLiteral("InterfaceDirectory"), QStringLiteral("Interface Directory"),
                                           2400, 50)
                              .withNewRowValue(empty)
                              .withButton(),
                          GridColumn::text(QStringLiteral("InterfaceType"), QStringLiteral("Interface Type"), 1500, 20)
                              .withValueList(valueItems(GatewayCodes::interfaceTypes()))
                              .withNewRowValue(empty),
                          GridColumn::text(QStringLiteral("BuildingArea"), QStringLiteral("Building Area"), 1500, 255)
                              .withNewRowValue(empty),
                          GridColumn::int16(QStringLiteral("UserNumber"), QStringLiteral("User Num."), 900)
                              .withNewRowValue(0),
                          GridColumn::text(QStringLiteral("InClass"), QStringLiteral("Checked-In Class"), 2000, 3)
                              .withValueList(valueItems(GatewayCodes::inClasses()))
                              .withNewRowValue(empty),
                          GridColumn::text(QStringLiteral("OutClass"), QStringLiteral("Checked-Out Class"), 2000, 3)
                              .withValueList(valueItems(GatewayCodes::outClasses()))
                              .withNewRowValue(empty),
                          GridColumn::int16(QStringLiteral("SiteID"), QStringLiteral("SiteID"), 800),
                      },
                      QStringLiteral("InterfaceID"));
}

// The check on leaving gets a function instead of a value because m_db is still empty here; it is
// asked again at each use and so sees whether the opening succeeded.
frmInterfaces::frmInterfaces(const QString &dataDirectory, QWidget *parent)
    : QDialog(parent), Grid1(new DataGrid(this)),
      m_leaving(new RowsOnLeaving(this, Grid1, [this] { return m_db != nullptr; })),
      m_chooseDirectory(platformDirectoryChooser)
{
    setObjectName(QStringLiteral("frmInterfaces"));
    setWindowTitle(QStringLiteral("Switch Interfaces"));
    resize(900, 300);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setCaption(QStringLiteral("Switch Interfaces"));
    // Takes the present behaviour, changes the caption and sets it back, so the grid's other
    // choices are kept.
    DataGrid::Behaviour behaviour = Grid1->behaviour();
    behaviour.moduleCaption = QStringLiteral("Switch Interfaces");
    Grid1->setBehaviour(behaviour);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid1);
    connect(Grid1, &DataGrid::buttonClicked, this, &frmInterfaces::Grid1_ButtonClick);

    // The data control: its own connection to DKR.MDB, through the data folder judged as the
    // editor opens. A refusal fails the editor alone: pbxlink goes on, and its passes take the
    // folder up again once it is mended.
    QString why;
    if (Result<std::unique_ptr<Database>> opened =
            OpenDatabaseIn(DataFolder::judge(dataDirectory, SiteFolder::OnRefusal::GoesOn), QStringLiteral("DKR.MDB"));
        opened) {
        // m_db keeps ownership; the grid gets a bare pointer that is valid only as long as m_db
        // holds the database.
        m_db = opened.take();
        Grid1->setDatabase(m_db.get());
        Grid1->setAllowAddNew(true);
        Grid1->setAllowUpdate(true);
        const bool shown = Grid1->setSource(gatewaySource(), false);
        // Rows are read only if the source was accepted. A refused source becomes a failed outcome
        // without a reason of its own, so both cases share the clean-up below.
        const Outcome read = shown ? Grid1->reread() : Outcome::failed(QString());
        if (!read) {
            why = InUsersWords(read);
            // The grid lets go of the connection before it closes: a later refresh or sort
            // finds no database instead of a closed one.
            Grid1->setDatabase(nullptr);
            m_db.reset();
        }
    } else {
        why = InUsersWords(opened.outcome());
    }
    // The widths are the grid's own; a header whose caption needs more in today's fonts
    // gets what it needs, so no caption is cut.
    QHeaderView *header = Grid1->view()->horizontalHeader();
    // Columns are only ever widened: a width of 60 with a caption needing 85 becomes 85, while 120
    // stays 120.
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, std::max(header->sectionSize(c), header->sectionSizeHint(c)));
    // Reached both when the database did not open and when its rows could not be read, since the
    // latter resets m_db.
    if (!m_db) {
        // The editor alone fails; the unattended main window goes on.
        Grid1->setAllowAddNew(false);
        Grid1->setAllowUpdate(false);
        Prompt::instance().message(QStringLiteral("The switch interfaces cannot be opened:\n") + why,
                                   Prompt::Ok, Prompt::Exclamation, QStringLiteral("Switch Interfaces"));
    }
}

frmInterfaces::~frmInterfaces()
{
    // The grid is a child widget, destroyed by the base class after this class's members, m_db
    // among them. Without this line it would outlive the connection it points to.
    Grid1->setDatabase(nullptr);
}

void frmInterfaces::Grid1_ButtonClick(int row, int column)
{
    // Only the directory column, second in gatewaySource(), has a chooser, and without a database
    // there is no row to change.
    if (column != 1 || !m_db)
        return;
    const QString current = Grid1->model()->value(row, QStringLiteral("InterfaceDirectory")).toString();
    // With no chooser set the result is empty, which counts as cancelled.
    const QString chosen = m_chooseDirectory ? m_chooseDirectory(this, current) : QString();
    // Cancelled: the cell keeps what it held.
    if (!chosen.isEmpty())
        Grid1->setCellValue(row, QStringLiteral("InterfaceDirectory"), chosen);
}

// QDialog brings accept, reject and the close box here, so this one check covers them all. When
// the grid's rows may not be left, the dialog stays open and the result is dropped.
void frmInterfaces::done(int result)
{
    if (m_leaving->mayGo())
        QDialog::done(result);
}

} // namespace Pbxlink
