/*
 * Holds a list of tasks with a cursor on it and writes completion flags back to the database. The
 * cursor may rest one place before the first task or one past the last; current turns both into
 * nullptr, and markDone relies on that check before it indexes the list. The view that show stored
 * also decides which column markDone writes.
 */
#include "TaskBoard.h"

#include "Database.h"
#include "ExInits.h"

#include <array>

namespace {
// One statement per flag: each writes its own column alone.
QString markSql(TaskView view)
{
    // The order must follow the values of TaskView, which serve as the index: PhoneConnect is 2
    // and picks TLockStart.
    static const std::array<QString, kTaskViewCount> statements{
        QStringLiteral("UPDATE Reservation SET SLockStart = :Done WHERE ID = :ID"),
        QStringLiteral("UPDATE Reservation SET SLockEnd = :Done WHERE ID = :ID"),
        QStringLiteral("UPDATE Reservation SET TLockStart = :Done WHERE ID = :ID"),
        QStringLiteral("UPDATE Reservation SET TLockEnd = :Done WHERE ID = :ID")};
    return statements[size_t(view)];
}
} // namespace

Database *TaskBoard::database() const
{
    return m_db ? m_db : dbMain();
}

Outcome TaskBoard::show(TaskView view, const TaskQuery::Filter &filter)
{
    Database *db = database();
    if (!db)
        return Outcome::failed(QStringLiteral("The database is not open"));
    // Read into the spare list, so that a failure leaves the list on display as it was.
    if (const Outcome read = TaskQuery::read(*db, view, filter, &m_spare); !read)
        return read;
    // Changed only once the read has succeeded, so the view and the list always belong together.
    m_view = view;
    m_tasks.swap(m_spare);
    m_position = m_tasks.isEmpty() ? -1 : 0;
    return Outcome::done();
}

const ServiceTask *TaskBoard::current() const
{
    if (m_position < 0 || m_position >= m_tasks.size())
        return nullptr;
    return &m_tasks.at(m_position);
}

void TaskBoard::first()
{
    m_position = m_tasks.isEmpty() ? -1 : 0;
}

void TaskBoard::last()
{
    // An empty list gives 0 - 1 = -1, the same "no task" position that first sets.
    m_position = int(m_tasks.size()) - 1;
}

void TaskBoard::next()
{
    // The cursor can go one past the end: with 3 tasks it stops at 3, where no task is current,
    // and previous brings it back to 2.
    if (m_position < m_tasks.size())
        ++m_position;
}

void TaskBoard::previous()
{
    if (m_position >= 0)
        --m_position;
}

Outcome TaskBoard::markDone(bool done)
{
    if (!current())
        return Outcome::refused(QStringLiteral("No task is shown."));
    Database *db = database();
    if (!db)
        return Outcome::failed(QStringLiteral("The database is not open"));
    ServiceTask &task = m_tasks[m_position];
    const Result<DbChange> marked = db->execute(markSql(m_view), {{QStringLiteral("Done"), done ? 1 : 0}, {QStringLiteral("ID"), task.id}});
    if (!marked)
        return marked.outcome();
    // The statement ran but matched no row, so the flag in the list stays as it was.
    if (marked->affected == 0)
        return Outcome::refused(QStringLiteral("The reservation no longer exists: another user has deleted it."));
    task.done[int(m_view)] = done;
    return Outcome::done();
}
