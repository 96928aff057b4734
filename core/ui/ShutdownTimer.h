#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

// The shutdown check at every tick of a program's main timer (dkmain's and caretrack's
// Timer1), with what that tick does after it (dkmain's wait-list check). The one place that
// owns the tick's check, its mark and its box:
// - The check runs whatever window is up: a hold, the log-off or an update ends the program
//   from under a dialog, a box, a running report or the tick's own box, and the end waits for
//   nobody (CheckShutdown).
// - Every box the tick raises comes by itself (BoxComesByItself), over whatever the person
//   is typing into.
// - While the tick's own box is up (the check's, the work after it), Qt does not deliver the
//   timer again: the check runs meanwhile at the timer's period all the same, its box waiting.
// - The box of a check that failed, and the work after it, wait while a window waits for an
//   answer (WindowWaitsForAnswer) or the program says it is busy, and come at the first tick
//   after; so a click or a key meant for that window never lands on this box.
class ShutdownTimer : public QObject
{
public:
    // The work after the check; `answering` tells that a window waited for an answer as the
    // tick began.
    using AfterCheck = std::function<void(bool answering)>;

    // Runs at every timeout of `timer` (the window's, which it outlives) with `module` as the
    // box's module caption. `busy`, when given, tells that the program's own work (a report)
    // runs, over which the check's box would come: that box waits too.
    ShutdownTimer(QTimer *timer, const QString &module, AfterCheck afterCheck = {}, std::function<bool()> busy = {});

    // One tick, as the timer's timeout runs it.
    void tick();

    // The check runs now (its reason shown, its box up).
    bool checking() const { return m_checking; }

private:
    QTimer *m_timer;
    QString m_module;
    AfterCheck m_afterCheck;
    std::function<bool()> m_busy;
    bool m_checking = false;
};
