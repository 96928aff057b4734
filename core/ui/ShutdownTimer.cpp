#include "ShutdownTimer.h"

#include "AppControl.h"
#include "ErrorBox.h"
#include "Prompt.h"
#include "Shutdown.h"
#include "WindowWaitsForAnswer.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

#include <optional>

namespace {

// Whether the box of a failed check may come now. A timer's check runs whatever window is up
// (a hold ends the program from under a dialog, from under the timer's own box too), but its
// box waits while a window waits for an answer: it would come over that window and take the
// keys typed for it.
enum class ShutdownBox {
    Shown, // the failure is shown in the error box
    Waits, // the failure is passed over until a later check
};

// A check runs (checkOnTimer), or its box is up: shared by every timer of the program.
bool g_checkRuns = false;
bool g_boxUp = false;

// The check a tick runs: CheckShutdown while the program runs, a failure shown in the error
// box under `module`, "Timer" and the step that failed (when `box` lets it come) and run
// again while the user answers Retry. The check's answer, or none when it failed and the user
// went on or the box waits. A check asked for inside another one's wait (which lets events
// through, so that its reason is painted) does not run; one asked for while another one's box
// is up runs, its own box waiting, so that no second box comes over the first.
std::optional<ShutdownCheck> checkOnTimer(const QString &module, ShutdownBox box)
{
    if (g_checkRuns)
        return std::nullopt;
    for (;;) {
        const Result<ShutdownCheck> check = [] {
            const QScopedValueRollback running(g_checkRuns, true);
            return CheckShutdown(ShutdownMoment::Running);
        }();
        if (check)
            return *check;
        if (AppControl::quitRequested() || box == ShutdownBox::Waits || g_boxUp)
            return std::nullopt;
        const QScopedValueRollback boxUp(g_boxUp, true);
        if (HandleError(FromOutcome(check.outcome()), module, QStringLiteral("Timer"), ShutdownCheckStep())
            != Prompt::AnswerRetry)
            return std::nullopt;
    }
}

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
                         [module] { checkOnTimer(module, ShutdownBox::Waits); });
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
            checkOnTimer(m_module, answering ? ShutdownBox::Waits : ShutdownBox::Shown);
        if ((check && *check == ShutdownCheck::Ending) || AppControl::quitRequested())
            return;
    }
    if (m_afterCheck)
        m_afterCheck(answering);
}
