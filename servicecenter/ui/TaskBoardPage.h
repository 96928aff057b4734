#pragma once

#include "TaskBoard.h"

#include <QWidget>

class DateRange;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ServiceCenter {

// The "View Tasks" page: the tasks of one view for a range of days, shown one at a time,
// with the box that marks the shown task done and its notes.
class TaskBoardPage : public QWidget
{
    Q_OBJECT

public:
    // `prefix`: only locations whose name begins with it (already trimmed); empty: all.
    explicit TaskBoardPage(const QString &prefix, QWidget *parent = nullptr);

    // Works on `db` instead of the program's main connection (tests).
    void setDatabase(Database *db) { m_board = TaskBoard(db); }
    const TaskBoard &board() const { return m_board; }
    // The chosen view.
    TaskView view() const { return m_view; }

    // Makes the list anew for the chosen view, range and boxes and shows its first task.
    void ShowTasks();

signals:
    // The location and reservation of the task on display (the window's lblAsset and lblID);
    // both empty when no task is on display.
    void taskShown(const QString &assetId, const QString &reservationId);

private:
    void ShowCurrentTask();
    void OpenTaskNotes();
    void optViewType_Click(int index);
    void completionBox_Click(TaskView view, bool ticked);
    QCheckBox *completionBox(TaskView view) const;

    DateRange *DateRange1;
    QPushButton *cmdShowTasks;
    QCheckBox *chkConferenceView;
    QCheckBox *chkCompleted;
    QRadioButton *optViewType[kTaskViewCount];
    QGroupBox *frEvent;
    QCheckBox *chkSLockStart;
    QCheckBox *chkSLockEnd;
    QCheckBox *chkTLockStart;
    QCheckBox *chkTLockEnd;
    QPushButton *cmdNotes;
    QPushButton *cmdFirst;
    QPushButton *cmdPrev;
    QPushButton *cmdNext;
    QPushButton *cmdLast;
    QLabel *lblLastName;
    QLabel *lblFirstName;
    QLabel *lblOrganization;
    QLabel *lblEnd;
    QLabel *lblEvent;
    QLabel *lblAttendees;
    QLabel *lblAssetName;

    QString m_prefix;
    TaskBoard m_board;
    TaskView m_view = TaskView::MoveIn;
};

} // namespace ServiceCenter
