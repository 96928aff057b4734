#pragma once

#include <QString>

#include <functional>

class Database;

// How the body of a whole write ended.
enum class WriteResult {
    Done,    // committed
    Refused, // the body found a reason not to go on: rolled back, nothing reported
    Failed,  // a statement failed: rolled back, then reported
};

// Runs `body` in one transaction of `db`: committed when it returns Done, rolled back
// otherwise. A failure (Failed, or a failed begin or commit) is reported through the error
// box with module "Internal Data", `procedure` and the last task the body set, after the
// rollback; Retry runs the whole body again. Nothing may prompt inside the body.
// `task` (optional) lets the body name the step it is on.
WriteResult WriteWhole(Database &db, const QString &procedure,
                       const std::function<WriteResult(QString *task)> &body);

// Reports the last failure of `db` (a read outside a whole write) through the error box,
// with module "Internal Data". Returns the answer (4 Retry, 5 Ignore, 3 Abort).
int ReportDbFailure(Database &db, const QString &procedure, const QString &task = QString());
