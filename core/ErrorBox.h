#pragma once

#include <QString>

#include <optional>

struct DbError;

// An error in hand: what the error box shows. `source` names the component that raised it
// ("Database" for the database layer, "Deskora" for the programs' own checks); the box's title
// is the source followed by " Error".
struct AppError
{
    int number = 0;
    QString description;
    QString source;
};

// The button of the last error box: 3 Abort, 4 Retry, 5 Ignore. Kept until the next box.
extern int ErrorBoxAnswer;

// The text of the error box: the description, then for each caption given, in the order
// module, procedure, task, a CR LF and "Module = ", "Procedure = " or "Task = " with it.
QString ErrorBoxText(const AppError &error, const std::optional<QString> &module = {},
                     const std::optional<QString> &procedure = {},
                     const std::optional<QString> &task = {});

// Shows the error box (Abort, Retry, Ignore; exclamation icon) and leaves the answer in
// ErrorBoxAnswer. Abort unloads everything and asks the program to quit; otherwise the
// progress window is hidden and the caller decides (Retry runs the failing step again).
void ReportError(const AppError &error, std::optional<QString> module = {},
                 std::optional<QString> procedure = {}, std::optional<QString> task = {});

// The error convention of every procedure that handles errors: an empty task becomes
// "undefined", the box shows all three captions, and the answer comes back so callers write
//   while (!step()) if (HandleError(e, "Module", "Proc", task) != 4) break;
int HandleError(const AppError &error, const QString &module, const QString &procedure,
                const QString &task);

// A database layer failure as an error in hand (source "Database").
AppError FromDbError(const DbError &error);
