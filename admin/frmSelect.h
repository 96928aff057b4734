#pragma once

#include "ListKind.h"
#include "SelectRecord.h"

#include <QMainWindow>

class QFormLayout;
class QLabel;
class QTreeWidget;

// The detail window of one person, location or organization: its main fields and its
// activity list. Any number may be open; the opener sets ObjectName, ObjectFirstName and
// SelectType and shows it. Close (toolbar, menu, or the window's frame) empties it and hides
// it: a hidden, empty window is free for the next object.
class frmSelect : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmSelect(QWidget *parent = nullptr);

    QString ObjectName;      // a person's last name, or the location's or organization's name
    QString ObjectFirstName; // a person's first name, else empty
    int SelectType = 0;      // the record's list kind (a person list, Locations, Organizations); 0 when free
    int ObjectNumber = 0;    // a location's number, by which it is found; 0 otherwise

    // Free for the next object: hidden, both names empty, no type and no number.
    bool isFree() const;
    // Loads and shows the object the variables name.
    void Form_Activate();
    // The record was deleted: a window showing it closes (as Close does), others stay.
    void recordDeleted(const QString &name, const QString &firstName, int selectType, int assetNumber);

    // The person fields the reservation dialog reads (empty in a location's or an
    // organization's window): the search profile, space type, organization, first area.
    QString lblSearchProfile() const { return m_searchProfile; }
    QString lblEventType() const { return m_eventType; }
    QString lblOrganization() const { return m_organization; }
    QString lblArea1() const { return m_area1; }
    // The last and first name the reservation dialog takes: a person's, or the location's
    // or organization's name and an empty first name.
    QString strLast() const { return ObjectName; }
    QString strFirst() const { return ListKind::isPersons(SelectType) ? ObjectFirstName : QString(); }

    // Runs reservation command `command` (3 new reservation, 4 new wait-list entry, 7
    // delete, 8 change start, 9 move, 10 change end, 11 gap, 14 guest extension, 16 cancel,
    // 20 reserve from a wait-list entry) on the selected activity row.
    void reservationCommand_Click(int command);

signals:
    // A reservation command for the dialog: the command, the kind of the selected row (1
    // reservation, 2 wait-list entry; 1 or 2 for a new item) and its key (0 when none).
    void reservationCommand(int actionType, int targetType, int key);
    // Repeat, and the notes, of the reservation `key` selected in the activity list.
    void repeatCommand(int key);
    void notesCommand(int key);

public slots:
    // The Close command: empties the activity list and the variables, then hides the window.
    void mnuClose_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void clearFields();
    SelectRecord::Key key() const;
    // The reservation selected in the activity list; 0 when the row is none or another kind.
    int selectedReservation() const;

    QLabel *m_picture;
    QLabel *m_heading;
    QLabel *m_status;
    QWidget *m_fieldsBox;
    QFormLayout *m_fields;
    QTreeWidget *lstActivity;
    QString m_searchProfile;
    QString m_eventType;
    QString m_organization;
    QString m_area1;
};
