#pragma once

#include "ErrorBox.h"

#include <QString>

// The errors pbxlink raises itself, numbered as its log readers know them, and the
// line an error makes in Switch.Log.
namespace SwitchErrors {

AppError overflow();                            // 6: a number outside the 16-bit range
AppError divisionByZero();                      // 11: a period of 0
AppError typeMismatch();                        // 13: a text that does not read as a number
AppError fileNotFound(const QString &path);     // 53
AppError permissionDenied(const QString &path); // 70
AppError fileAccess(const QString &path);       // 75: cannot create, write, copy or delete
AppError pathNotFound(const QString &path);     // 76: a directory that is not there
AppError objectNotSet();                        // 91: a step whose object could not be made
AppError invalidUseOfNull();                    // 94: a Null where a text is needed
// 75: a file in an answer's place that is larger than `limit` bytes; `movedTo` is the name
// it was moved aside to, empty when it could not be moved.
AppError answerTooLarge(const QString &path, qint64 limit, const QString &movedTo);
AppError itemNotFound(const QString &name); // 3265: a column the row does not have

// "<number>: <description>"
QString errorLine(const AppError &error);

} // namespace SwitchErrors
