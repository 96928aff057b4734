#pragma once

#include "Outcome.h"
#include "ServiceTask.h"
#include "TaskQuery.h"

#include <QList>

class Database;

// The task list of the service center's board: the tasks of one view as read when the list
// was made, the task on display, and the marking of a task done. A mark goes to the database
// at once and only there: the list is not made anew, so a task just marked stays in it.
class TaskBoard
{
public:
    // Works on `db`; nullptr: the program's main connection (dbMain) at each use.
    explicit TaskBoard(Database *db = nullptr) : m_db(db) {}

    // Makes the list anew for the view and filter and puts the first task on display. On a
    // failure the list it had stays.
    Outcome show(TaskView view, const TaskQuery::Filter &filter);

    TaskView view() const { return m_view; }
    const QList<ServiceTask> &tasks() const { return m_tasks; }
    // The task on display; nullptr when the list is empty.
    const ServiceTask *current() const;
    int position() const { return m_position; }

    void first();
    void last();
    void next();
    void previous();
    bool hasPrevious() const { return current() && m_position > 0; }
    bool hasNext() const { return current() && m_position + 1 < m_tasks.size(); }

    // Stores the view's completion flag of the task on display, that one field of that one
    // row and nothing else. Refused when no task is shown or the reservation no longer
    // exists; Failed when the database refused the write. Only a stored mark changes the list.
    Outcome markDone(bool done);

private:
    Database *database() const;

    Database *m_db;
    TaskView m_view = TaskView::MoveIn;
    QList<ServiceTask> m_tasks;
    QList<ServiceTask> m_spare; // the list shown before, kept for its room
    int m_position = -1;
};
