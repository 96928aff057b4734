#pragma once

#include "FieldPane.h"

#include <QListWidget>
#include <QPointer>

class DataGrid;
class QLineEdit;

// The pages of a person: the profile (assistant, telephone, organization, codes, space type,
// preferred location, search profile, storage, home areas, each reference with its "?" pick
// list), the miscellaneous fields with the further telephone numbers, the profile notes and
// the storage place on the floor plans. The person is found by the names the window was
// opened with, which the pane never changes. A save commits the grids' pending rows and
// writes the fields that changed.
class PersonPane : public FieldPane
{
    Q_OBJECT
public:
    PersonPane(const QString &lastName, const QString &firstName, QWidget *pageParent, QObject *parent);
    ~PersonPane() override;

    Outcome load() override;
    Outcome save() override;
    QString caption() const override;
    QString recordName() const override;

    // The pick list of button `index` (0 assistant ... 8 home area 3), over the activity list.
    void cmdSelelct_Click(int index);
    // The field of an open pick list takes `entry`, and the list closes.
    void List1_Click();
    // A checked field (organization, space type, home areas) left with a text other than its
    // remembered one: an unknown name is created when the user agrees, else the remembered
    // value comes back.
    void checkOnLeaving(QLineEdit *box);

    QListWidget *pickList() const { return List1; }
    DataGrid *phoneGrid() const { return tblPhones; }
    DataGrid *noteGrid() const { return TDBGrid1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString fieldCaption(const QString &control) const override;

private:
    void closePickList();
    // The field a pick button serves.
    QWidget *pickField(int index) const;
    Outcome bindGrids();

    QString m_last;
    QString m_first;
    int m_pickIndex = -1; // the button whose list is open; -1 none
    QList<QWidget *> m_pickFields;
    QList<QWidget *> m_pickButtons; // the "?" buttons, by the index of their field
    QList<QLineEdit *> m_checked;
    QPointer<QListWidget> List1; // a child of the window, over its activity list

    DataGrid *tblPhones;
    DataGrid *TDBGrid1;
};
