#pragma once

#include "Outcome.h"

#include <QString>

namespace Telephony {

// Text read from a setting or keyed by a caller, as a number, the way the call flows
// convert it: anything that reads as a number (blanks around it allowed), rounded half to
// even for whole numbers. Text that is no number (empty text, "*", "#", a word) throws the
// type-mismatch CallError; a number outside the type throws the overflow one. `what` names
// the value in the error line.
int ToInt16(const QString &text, const QString &what);
int ToInt32(const QString &text, const QString &what);
double ToDouble(const QString &text, const QString &what);
// ToInt16 for readers outside the call flows: the number, or the failure with the error's
// number and description instead of the throw.
Result<int> ReadInt16(const QString &text, const QString &what);
// The number a text begins with (leading blanks skipped), 0 when it begins with none.
double LeadingNumber(const QString &text);

} // namespace Telephony
