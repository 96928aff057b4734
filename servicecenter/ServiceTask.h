#pragma once

#include "TaskTexts.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// The four service tasks of a reservation: the view that lists each, and the completion
// flag of the reservation row that marks it done.
enum class TaskView {
    MoveIn = 0,         // Start, SLockStart
    MoveOut = 1,        // End, SLockEnd
    PhoneConnect = 2,   // Start, TLockStart
    PhoneDisconnect = 3 // End, TLockEnd
};
inline constexpr int kTaskViewCount = 4;

// One reservation as the task board shows it, read when the list was made.
struct ServiceTask
{
    qint64 id = 0;                                                         // the reservation
    QVariant assetId;                                                      // the location (Null when the row has none)
    TaskTexts texts;                                                       // the names, organization and type, decoded when asked for
    QString assetName() const { return texts.text(TaskTexts::AssetName); } // the location's name
    QString name() const { return texts.text(TaskTexts::Name); }           // the reservation's name
    QString lastName() const { return texts.text(TaskTexts::LastName); }
    QString firstName() const { return texts.text(TaskTexts::FirstName); }
    QString organization() const { return texts.text(TaskTexts::Organization); }
    QString eventType() const { return texts.text(TaskTexts::EventType); }
    QVariant attendees; // Null when the row has no count
    QDateTime start;
    QDateTime end;
    bool permanent = false;
    // The completion flags, by TaskView: SLockStart, SLockEnd, TLockStart, TLockEnd.
    bool done[kTaskViewCount] = {false, false, false, false};

    bool isDone(TaskView view) const { return done[int(view)]; }
};
