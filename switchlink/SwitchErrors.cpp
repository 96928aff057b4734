/*
 * Pairs fixed error numbers with texts to build failed Outcomes, and turns an Outcome back into a
 * log line. The factories all go through make, and errorLine reads back the number and reason it
 * stored. Nothing is logged or counted here: that is left to callers such as
 * SwitchLink::tickError.
 */
#include "SwitchErrors.h"

namespace SwitchErrors {

static Outcome make(int number, const QString &description)
{
    return Outcome::failed(description, number);
}

Outcome overflow() { return make(6, QStringLiteral("Overflow")); }
Outcome divisionByZero() { return make(11, QStringLiteral("Division by zero")); }
Outcome typeMismatch() { return make(13, QStringLiteral("Type mismatch")); }

Outcome fileNotFound(const QString &path)
{
    return make(53, QStringLiteral("File not found: %1").arg(path));
}

Outcome permissionDenied(const QString &path)
{
    return make(70, QStringLiteral("Permission denied: %1").arg(path));
}

Outcome fileAccess(const QString &path)
{
    return make(75, QStringLiteral("Path/File access error: %1").arg(path));
}

Outcome unreadableKept(const QString &path, const QString &why)
{
    // Both values go in with one arg call, so a "%2" inside the path stays literal.
    return make(75, QStringLiteral("Path/File access error: %1 cannot be read (%2); it is left where it is").arg(path, why));
}

Outcome answerTooLarge(const QString &path, qint64 limit, const Result<QString> &movedTo)
{
    const QString what = QStringLiteral("Path/File access error: %1 is larger than %2 bytes, no answer").arg(path).arg(limit);
    // Number 75 holds whether or not the move worked; only the ending differs, with the new name
    // on success and the move's own reason on failure.
    return make(75, movedTo ? what + QStringLiteral("; moved aside as ") + *movedTo
                            : what + QStringLiteral("; it could not be moved aside: ") + movedTo.reason());
}

Outcome pathNotFound(const QString &path)
{
    return make(76, QStringLiteral("Path not found: %1").arg(path));
}

Outcome objectNotSet()
{
    return make(91, QStringLiteral("Object variable or With block variable not set"));
}

Outcome invalidUseOfNull() { return make(94, QStringLiteral("Invalid use of Null")); }

Outcome itemNotFound(const QString &name)
{
    return make(3265, QStringLiteral("Item not found in this collection: %1").arg(name));
}

QString errorLine(const Outcome &error)
{
    // overflow() gives "6: Overflow".
    return QString::number(error.number()) + QStringLiteral(": ") + error.reason();
}

} // namespace SwitchErrors
