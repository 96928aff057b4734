/*
 * Blocks the caller until the clock reaches the deadline, pausing at most 250 ms at a time.
 */
#include "TimedMessage.h"

#include "Clock.h"
#include "Progress.h"
#include "Prompt.h"

void TimedMessage::show(const QString &text, int seconds)
{
    Prompt::instance().beep();
    ShowProgress(text);
    Clock &clock = Clock::instance();
    const QDateTime until = clock.now().addSecs(seconds);
    // A nested call leaves the flag for the outer one to clear.
    const bool outer = !s_showing;
    s_showing = true;
    while (clock.now() < until)
        clock.pause(int(qMin<qint64>(250, clock.now().msecsTo(until))));
    if (outer)
        s_showing = false;
    ShowProgress(QString());
}
