#pragma once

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

public slots:
    // The Close command: empties the activity list and the variables, then hides the window.
    void mnuClose_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void clearFields();
    SelectRecord::Key key() const;

    QLabel *m_picture;
    QLabel *m_heading;
    QLabel *m_status;
    QWidget *m_fieldsBox;
    QFormLayout *m_fields;
    QTreeWidget *lstActivity;
};
