#pragma once

#include "SearchProfileList.h"

#include <QDialog>

#include <functional>
#include <memory>

class Database;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class ReferenceLists;

namespace Desk {

// The search profile editor: the steps of one profile, one at a time ("Step n Of m"), each
// a single location or a space type in an area; steps are inserted before or after the
// shown one and deleted; OK saves the whole profile, Cancel and the close box discard it;
// Select Persons saves and opens the tick list of the persons who use the profile.
//
// One window serves the program, shown modally. Every activation rebuilds the step list
// from the database, so nothing of an earlier showing survives.
class frmExSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmExSearch(QWidget *parent = nullptr);
    ~frmExSearch() override;

    // The profile edited; set by the opener before the window is shown; also the caption.
    QString strName;
    // The step shown, from 1.
    int nIndex = 1;

    // The database and asset list the editor works on; dbMain() and the program's
    // reference lists unless set.
    void setDatabase(Database *db) { m_db = db; }
    void setReferenceLists(ReferenceLists *lists) { m_lists = lists; }
    // What Select Persons opens with the profile's name, modally; the registered link
    // editor (persons of a search profile) unless set.
    void setSelectPersons(std::function<void(const QString &)> open) { m_selectPersons = std::move(open); }
    // The step list of this showing (nullptr when none is held).
    SearchProfileList *stepList() const { return m_list.get(); }

    // Rebuilds the step list from the database and shows step 1.
    void Form_Activate();
    // Enables the buttons for the step shown and sets the frame caption.
    void ShowSearchStep();

public slots:
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdAfter_Click();  // "Insert Before"
    void cmdBefore_Click(); // "Insert After"
    void cmdDelete_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelectPersons_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window is built in steps: its controls, their places, their signals.
    void buildControls();
    void buildLayout();
    void connectControls();
    void optSearch_Click(int index);
    // Stores the shown step; false (and the step stays shown) when its location is unknown.
    bool storeStep();
    // Shows step nIndex.
    void showStep();
    bool saveProfile();
    void release();
    ReferenceLists &lists() const;

    QGroupBox *Frame1;
    QRadioButton *optSearch[2];
    QComboBox *cbAsset;
    QComboBox *cbEventType;
    QComboBox *cbArea;
    QPushButton *cmdAfter;
    QPushButton *cmdBefore;
    QPushButton *cmdDelete;
    QPushButton *cmdFirst;
    QPushButton *cmdPrevious;
    QPushButton *cmdNext;
    QPushButton *cmdLast;
    QPushButton *cmdSelectPersons;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    Database *m_db = nullptr;
    ReferenceLists *m_lists = nullptr;
    std::function<void(const QString &)> m_selectPersons;
    std::unique_ptr<SearchProfileList> m_list;
};

} // namespace Desk
