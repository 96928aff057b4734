#pragma once

#include "Outcome.h"
#include "Prompt.h"

#include <QString>

#include <functional>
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
    // What failed in the program's terms (the statement and the database's own message), for
    // whoever mends it: written to standard error when the box is shown, never into the box.
    QString detail;
};

// The text of the error box: the description, then for each caption given, in the order
// module, procedure, task, a CR LF and "Module = ", "Procedure = " or "Task = " with it.
QString ErrorBoxText(const AppError &error, const std::optional<QString> &module = {},
                     const std::optional<QString> &procedure = {},
                     const std::optional<QString> &task = {});

// Shows the error box (Abort, Retry, Ignore; exclamation icon) and gives its answer back.
// Abort ends the program at once (EndProgramAtOnce): in a program it does not return; in a
// test it returns Abort with the quit requested. Otherwise the progress window is hidden and
// the caller decides (Retry runs the failing step again). While the program ends at once
// (Aborting()) every box is written to standard error and answered Ignore.
Prompt::Answer ReportError(const AppError &error, std::optional<QString> module = {},
                           std::optional<QString> procedure = {}, std::optional<QString> task = {});

// True while an error box is up: a check that runs on a timer waits for its next turn rather
// than open a box of its own over it.
bool ErrorBoxUp();

// True once the program ends at once (AppControl::ending(): Abort in the error box, the
// shutdown check after the start): nothing more is asked of the user, and what a window would
// tell on its way goes to standard error instead (LogPassedOver).
bool Aborting();

// Writes `text`, which is not told because the program is ending, to standard error.
void LogPassedOver(const QString &text);

// Writes the detail of `error` (when it says more than the box) to standard error, with the
// captions of the procedure it failed in: what the box shows, and every box that tells of a
// database failure, leaves the statement out.
void LogErrorDetail(const AppError &error, const std::optional<QString> &module = {},
                    const std::optional<QString> &procedure = {}, const std::optional<QString> &task = {});

// The error convention of every procedure that handles errors: an empty task becomes
// "undefined", the box shows all three captions, and the answer comes back so callers write
//   while (!step()) if (HandleError(e, "Module", "Proc", task) != Prompt::AnswerRetry) break;
Prompt::Answer HandleError(const AppError &error, const QString &module, const QString &procedure,
                           const QString &task);

// What a box about a failed database call adds to name the file the user must mend: a CR LF
// and "Database file: " with `path`, translated by `translate`. Nothing for a failure of
// another kind (a setting), which names no statement.
QString DatabaseFileLine(const Outcome &failure, const QString &path,
                         const std::function<QString(const QString &)> &translate);

// A failed database call in the user's words, by its number: another program keeps the
// database locked, the disk is full, the file is read-only ... A number without words of its
// own gives the failure's reason (its statement is never part of it).
QString DatabaseFailureInWords(const Outcome &failure);
// The same failure's cause alone, without what the user may do about it now ("Try again in a
// moment"): for a reader after the fact, where nobody was there to do it (an end at once).
QString DatabaseFailureCause(const Outcome &failure);

// The Failed outcome of a database call as an error in hand: its number, its description in the
// user's words, source "Database", and its reason and statement as the detail.
AppError FromDatabaseFailure(const Outcome &failure);

// What a plain box (a grid's own, with OK alone) tells of an outcome that was not done: a
// refusal's reason as it stands, a failure in the words the error box gives it (FromOutcome),
// its statement written to standard error. Every face words a failure so, never by its text.
QString InUsersWords(const Outcome &outcome);

// A failure of the programs' own checks (a setting that is no number, a file missing) as an
// error in hand (source "Deskora"); one that came from the database (it names its statement),
// as FromDatabaseFailure.
AppError FromOutcome(const Outcome &failure);
