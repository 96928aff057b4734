#pragma once

#include <QDateTime>
#include <QVariant>

// The date-time a record property takes from a loosely typed value: a date-time, a date
// (midnight), or a text that reads as one (ReadsAsDate: the stored form, the user's short
// or long format, or ISO form, with or without a time). Anything else gives an invalid value, which the setters refuse, so
// a value that is not a date leaves the property as it was.
QDateTime DateValue(const QVariant &value);
