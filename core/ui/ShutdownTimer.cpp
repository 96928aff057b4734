#include "ShutdownTimer.h"

#include "AppControl.h"
#include "Prompt.h"
#include "Shutdown.h"
#include "WindowWaitsForAnswer.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// Runs the check (its box waiting) every `intervalMs` while it lives: the tick's slot holds
// one while it may show a box, since Qt delivers that timer again only after the slot returns,
// and the hold and the log-off must not wait for a person to answer the box. Their end takes
// the box with it.
class CheckMeanwhile
{
public:
    CheckMeanwhile(const QString &module, int intervalMs)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer,
                         [module] { CheckShutdownOnTimer(module, ShutdownBox::Waits); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

ShutdownTimer::ShutdownTimer(QTimer *timer, const QString &module, AfterCheck afterCheck, std::function<bool()> busy)
    : QObject(timer), m_timer(timer), m_module(module), m_afterCheck(std::move(afterCheck)), m_busy(std::move(busy))
{
    connect(timer, &QTimer::timeout, this, &ShutdownTimer::tick);
}

void ShutdownTimer::tick()
{
    // Its wait lets events through so its reason is painted; a tick that comes due meanwhile
    // (another path's) must not start a second check inside the first.
    if (m_checking)
        return;
    const BoxComesByItself unasked;
    const CheckMeanwhile meanwhile(m_module, m_timer->interval());
    const bool answering = WindowWaitsForAnswer() || (m_busy && m_busy());
    {
        const QScopedValueRollback checking(m_checking, true);
        const std::optional<ShutdownCheck> check =
            CheckShutdownOnTimer(m_module, answering ? ShutdownBox::Waits : ShutdownBox::Shown);
        if ((check && *check == ShutdownCheck::Ending) || AppControl::quitRequested())
            return;
    }
    if (m_afterCheck)
        m_afterCheck(answering);
}
