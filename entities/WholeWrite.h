#pragma once

#include "Database.h"
#include "Outcome.h"
#include "Prompt.h"

#include <QString>

#include <functional>

// Runs `body` in one transaction of `db`: committed when it returns Done, rolled back
// otherwise. A refusal comes back as the body gave it, nothing reported: the caller shows
// its reason. A failure (Failed, or a failed begin or commit) is reported through the error
// box with module "Internal Data", `procedure` and the last task the body set, after the
// rollback; Retry runs the whole body again, any other answer gives the failure back.
// Nothing may prompt inside the body. `task` lets the body name the step it is on.
Outcome WriteWhole(Database &db, const QString &procedure, const std::function<Outcome(QString *task)> &body);
// The same, reported under the window's own module caption.
Outcome WriteWhole(Database &db, const QString &procedure, const QString &module,
                   const std::function<Outcome(QString *task)> &body);

// Reports a failed read outside a whole write through the error box, with module
// "Internal Data", and gives it back as a Failed outcome.
Outcome ReportDbFailure(const Outcome &failure, const QString &procedure, const QString &task = QString());

// The refusal of an operation the user cancelled or answered No to: nothing to show.
inline Outcome Declined()
{
    return Outcome::refused(QStringLiteral("Cancelled by the user"));
}

// A refusal shown to the user as it stands: the message box first, then the outcome.
Outcome RefuseWithMessage(const QString &reason, Prompt::Icon icon = Prompt::NoIcon);
