#pragma once

#include <QDialog>

class Database;
class DataGrid;
class QToolBar;
class ReferenceLists;

namespace Desk {

// The wait list: every entry of the site in one grid, with Reserve (the reservation dialog,
// modal, once for each selected entry in the order selected; a reserved entry goes), Delete
// (the selected rows, after one question) and Print (the selected rows). Shown modally from
// the main window's status bar; it reads the entries again at every showing.
class frmWaitList : public QDialog
{
    Q_OBJECT
public:
    // Works on `db`, or on the program's main connection as it stands at each showing
    // (nullptr).
    explicit frmWaitList(ReferenceLists &lists, QWidget *parent = nullptr, Database *db = nullptr);
    ~frmWaitList() override;

    DataGrid *grid() const { return TDBGrid1; }
    // The one wait list of `owner` (made at its first showing, hidden by Close), shown
    // modally on the program's main connection.
    static void showFor(QWidget *owner);

public slots:
    void Form_Activate();
    void cmdClose();
    void cmdReserve();
    void cmdDelete();
    void cmdPrint();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Database *database() const;
    bool selectionMissing();

    ReferenceLists &m_lists;
    Database *m_fixedDb;
    QString m_task;
    QToolBar *Toolbar1;
    DataGrid *TDBGrid1;
};

} // namespace Desk
