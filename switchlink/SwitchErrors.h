#pragma once

#include "Outcome.h"

#include <QString>

// The errors pbxlink raises itself, as failures numbered as its log readers know them, and
// the line an error makes in Switch.Log.
namespace SwitchErrors {

Outcome overflow();                            // 6: a number outside the 16-bit range
Outcome divisionByZero();                      // 11: a period of 0
Outcome typeMismatch();                        // 13: a text that does not read as a number
Outcome fileNotFound(const QString &path);     // 53
Outcome permissionDenied(const QString &path); // 70
Outcome fileAccess(const QString &path);       // 75: cannot create, write, copy or delete
// 75: a file that cannot be opened or read, for the system's reason `why`; it stays where it is
Outcome unreadableKept(const QString &path, const QString &why);
Outcome pathNotFound(const QString &path); // 76: a directory that is not there
Outcome objectNotSet();                    // 91: a step whose object could not be made
Outcome invalidUseOfNull();                // 94: a Null where a text is needed
// 75: a file in an answer's place that is larger than `limit` bytes; `movedTo` is the name
// it was moved aside to, or why it could not be moved.
Outcome answerTooLarge(const QString &path, qint64 limit, const Result<QString> &movedTo);
Outcome itemNotFound(const QString &name); // 3265: a column the row does not have

// "<number>: <description>"
QString errorLine(const Outcome &error);

} // namespace SwitchErrors
