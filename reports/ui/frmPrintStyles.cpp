/*
 * Lets the user edit the print style kept for each caption, in a grid over table PrintAttributes.
 * The constructor describes the columns, connects the grid to the database and puts a
 * RowsOnLeaving over it, which done() asks before the dialog may close.
 */
#include "frmPrintStyles.h"

#include "DataGrid.h"
#include "GridSource.h"
#include "GuiMiscUi.h"
#include "PrintStyles.h"
#include "RowsOnLeaving.h"
#include "TranslateForm.h"

#include <QVBoxLayout>

frmPrintStyles::frmPrintStyles(Database *db, QWidget *parent) : QDialog(parent), m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("frmPrintStyles"));
    setWindowTitle(QStringLiteral("Print Styles by Caption"));
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    DataGrid::Behaviour behaviour;
    behaviour.moduleCaption = QStringLiteral("Print Styles");
    m_grid->setBehaviour(behaviour);
    m_grid->setAllowAddNew(true);
    m_grid->setAllowUpdate(true);

    QList<GridValueItem> names;
    // Pairs the numbers 0 to 15 with their names, so that a stored 9 appears as "Bold Shaded"
    // while the table keeps the number.
    for (int style = 0; style <= 15; ++style)
        names.append({style, PrintStyles::styleName(style)});
    const QList<GridColumn> columns = {
        GridColumn::text(QStringLiteral("Caption"), QStringLiteral("Caption"), 3000),
        GridColumn::int16(QStringLiteral("PrintAttributes"), QStringLiteral("Print Style"), 3000)
            .withValueList(names, true, true)
            .withNewRowValue(0),
    };
    m_grid->setDatabase(db);
    m_grid->setSource(GridSource(QStringLiteral("PrintAttributes"), columns, QStringLiteral("Caption")));
    // Leaving the window saves the row being edited. The window stays open: the font dialog
    // of a right click and the grid's own questions take the activation from it too.
    m_leaving = new RowsOnLeaving(this, m_grid);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(480, 320);
    TranslateForm(this);
    CenterForm(this);
}

void frmPrintStyles::done(int result)
{
    // Accepting, rejecting and closing a QDialog come through done(), so a refusal here keeps the
    // window open in these cases.
    if (m_leaving->mayGo())
        QDialog::done(result);
}
