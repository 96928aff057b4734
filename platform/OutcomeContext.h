#pragma once

#include "Outcome.h"

#include <QString>

// `outcome` told with what was being done when it came about: the context (in the user's
// words, never a function's name) goes before the reason, and everything else stays as it
// was. A failure keeps its number and its statement, so the error box still words it by its
// number (a full disk, a locked or read-only database) and the statement still goes to the
// log; a refusal stays a refusal; done stays done. A failure without a number of its own
// takes `numberIfNone` (a caller's own number for failures of its kind).
inline Outcome InContext(const Outcome &outcome, const QString &context, int numberIfNone = 0)
{
    if (outcome.isDone())
        return outcome;
    const QString reason = outcome.reason().isEmpty() ? context : context + QStringLiteral(": ") + outcome.reason();
    if (outcome.isRefused())
        return Outcome::refused(reason);
    return Outcome::failed(reason, outcome.number() ? outcome.number() : numberIfNone, outcome.statement());
}
