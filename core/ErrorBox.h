#pragma once

#include "Outcome.h"
#include "Prompt.h"

#include <QString>

#include <optional>

// An error in hand: what the error box shows. `source` names the component that raised it
// ("Database" for the database layer, "Deskora" for the programs' own checks); the box's title
// is the source followed by " Error".
// The exit code of a program that ends on an error: Abort in the error box, a database it
// cannot find or open.
inline constexpr int ErrorExitCode = 1;

struct AppError
{
    int number = 0;
    QString description;
    QString source;
};

// The text of the error box: the description, then for each caption given, in the order
// module, procedure, task, a CR LF and "Module = ", "Procedure = " or "Task = " with it.
QString ErrorBoxText(const AppError &error, const std::optional<QString> &module = {},
                     const std::optional<QString> &procedure = {},
                     const std::optional<QString> &task = {});

// Shows the error box (Abort, Retry, Ignore; exclamation icon) and gives its answer back.
// Abort unloads everything and asks the program to quit; otherwise the progress window is
// hidden and the caller decides (Retry runs the failing step again).
Prompt::Answer ReportError(const AppError &error, std::optional<QString> module = {},
                           std::optional<QString> procedure = {}, std::optional<QString> task = {});

// The error convention of every procedure that handles errors: an empty task becomes
// "undefined", the box shows all three captions, and the answer comes back so callers write
//   while (!step()) if (HandleError(e, "Module", "Proc", task) != Prompt::AnswerRetry) break;
Prompt::Answer HandleError(const AppError &error, const QString &module, const QString &procedure,
                           const QString &task);

// The Failed outcome of a database call as an error in hand (its number and reason; source
// "Database").
AppError FromDatabaseFailure(const Outcome &failure);

// A failure of the programs' own checks (a setting that is no number, a file missing) as an
// error in hand (source "Deskora").
AppError FromOutcome(const Outcome &failure);
