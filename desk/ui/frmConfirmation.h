#pragma once

#include <QDialog>

#include <array>

class Database;
class DataGrid;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class ReferenceLists;
class RowsOnLeaving;

namespace Desk {

// "Reservation Confirmation": what the reservation dialog made or changed, as stored. The
// General page shows the reservation's particulars, refilled at every showing; the Notes
// page edits its notes. Modeless, one per owner, hidden by OK; when the main connection
// closes it stores the note being edited and goes, since it is bound to that connection.
// The note being edited is written when the window is left (another window takes the
// activation) and before it goes (OK, its frame's close, Escape); one that cannot be written
// is told and stays, and keeps the window open when it was to go.
class frmConfirmation : public QDialog
{
    Q_OBJECT
public:
    frmConfirmation(ReferenceLists &lists, Database &db, QWidget *parent = nullptr);
    ~frmConfirmation() override;

    // The reservation confirmed; 0: nothing to confirm (the window hides).
    int ID = 0;

    // The confirmation window of `owner`'s top-level window, made at first use, shown
    // modeless for reservation `id`.
    static frmConfirmation *showFor(QWidget *owner, ReferenceLists &lists, Database &db, int id);

public slots:
    void Form_Activate();
    void TabStrip1_Click();
    void cmdLogView_Click();
    void cmdOK_Click();
    void cmdNoteCategory_Click();
    void cmdPrint_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void bindNotes();
    // The standard-note picker of the location (tag 1) or the space type (tag 2).
    void pickStandardNotes(int tag);

    ReferenceLists &m_lists;
    Database &m_db;
    bool m_dbClosed = false; // m_db has closed: the window is on its way out
    int m_notesOf = 0;       // the reservation whose notes the grid is bound to
    QTabBar *TabStrip1;
    QStackedWidget *m_pages;
    QLabel *lblID;
    QLabel *lblAssetName;
    QLabel *lblFrom;
    QLabel *lblUntilTitle;
    QLabel *lblUntil;
    QLabel *lblPerson;
    QLabel *lblEventName;
    QLabel *lblEventType;
    QLabel *lblOrganization;
    QLabel *lblAttendees;
    std::array<QLabel *, 3> lblCode;
    std::array<QLabel *, 3> txtCode;
    QPushButton *cmdLogView;
    QPushButton *cmdPrint;
    QPushButton *cmdOK;
    QPushButton *cmdAssetStdNotes;
    QPushButton *cmdEventStdNotes;
    QPushButton *cmdNoteCategory;
    DataGrid *Table1;
    RowsOnLeaving *m_leaving = nullptr;
};

} // namespace Desk
