#pragma once

#include "Outcome.h"

#include <QString>

namespace Telephony {

// A failure inside one step of a call: a voice call that ended in an error (the caller hung
// up), a database failure, a setting or a keyed entry that is not a number. Each operation
// of a call flow catches it in its own failure handling, writes the error line and goes on
// as its rules say; it never leaves the telephony library (the flows' entry points catch
// everything), so a dialogue unwinds step by step exactly as far as its rules want.
struct CallError
{
    int number = 0;
    QString description;
    QString source; // what raised it: "Voice", "Database", "ringdesk"

    static CallError typeMismatch(const QString &what)
    {
        return {13, QStringLiteral("Type mismatch (") + what + QLatin1Char(')'), QStringLiteral("ringdesk")};
    }
    static CallError overflow(const QString &what)
    {
        return {6, QStringLiteral("Overflow (") + what + QLatin1Char(')'), QStringLiteral("ringdesk")};
    }
    static CallError from(const Outcome &outcome, const QString &source)
    {
        return {outcome.number() ? outcome.number() : 1, outcome.reason(), source};
    }
};

// The outcome of a voice or database call as a CallError when it did not succeed.
inline void check(const Outcome &outcome, const QString &source)
{
    if (!outcome.isDone())
        throw CallError::from(outcome, source);
}

} // namespace Telephony
