#pragma once

#include "Outcome.h"

#include <QString>
#include <QVariant>

// The conversions of the record panes' texts into numeric columns. A text that the column
// cannot hold refuses the whole save with a message naming the field, so that no number
// column ever stores a stray text and the save either writes every changed field or none.
namespace PaneValues {

// A whole number (rounded half to even), Null for empty text.
Result<QVariant> wholeOrNull(const QString &text, const QString &caption);
// A whole number from -32768 to 32767; empty text is refused.
Result<QVariant> int16(const QString &text, const QString &caption);
// An amount as ten-thousandths ("$12.50", "12.5"); empty text is refused.
Result<QVariant> currency(const QString &text, const QString &caption);

} // namespace PaneValues
