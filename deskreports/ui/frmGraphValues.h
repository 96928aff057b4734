#pragma once

#include "GraphValueList.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QListWidgetItem;
class frmSavedLists;

// The values a quick report may be limited to, as a tick list. The quick reports dialog
// fills it, shows it modally and reads the ticks once it has closed:
//     window.setValues({"Board Room", "Harbor"});   // every value ticked
//     window.exec();
//     window.isChosen("Harbor")  or  window.values()  (key, text, ticked)
// A click ticks or unticks a value; the buttons along the bottom tick all or none, save the
// ticks under a name shared by every user, load a saved set, and close.
class frmGraphValues : public QDialog
{
    Q_OBJECT
public:
    explicit frmGraphValues(QWidget *parent = nullptr);

    // Empties the list and adds each value, ticked.
    void setValues(const QStringList &values);
    // The values in the order added, with their ticks.
    const QList<GraphValueList::Item> &values() const { return m_list.items(); }
    // Whether `value` is in the list and ticked.
    bool isChosen(const QString &value) const { return m_list.isChosen(value); }

    // Asks for a saved list's name; empty when cancelled. The saved-selection window unless
    // replaced (tests answer here).
    std::function<QString()> askListName;

public slots:
    void saveList();
    void loadList();
    void selectAll();
    void selectNone();

private:
    void ListView1_ItemClick(QListWidgetItem *row);
    void showTicks();
    QString chooseName();

    GraphValueList m_list;
    QListWidget *ListView1;
    frmSavedLists *m_savedLists = nullptr;
};
