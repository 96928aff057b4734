/*
 * Turns a Step into the environment of a child program that preloads the rename shim: the step's
 * fields become DKR_SHIM_ variables on top of the environment the test program itself runs in.
 */
#include "RenameShimEnvironment.h"

#include "BuildTree.h"

namespace RenameShim {

QProcessEnvironment environment(const Step &step)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), BuildTree::dir() + QStringLiteral("/tests/libdeskora_renameshim.so"));
    // A sanitized program wants its runtime first among the libraries; the shim comes first.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // Options already set are kept and this one is appended: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    // An empty value removes the variable, so that one inherited from the test's own environment
    // does not reach the child. A part of 0 is still passed for InsideWrite, since "0" is not
    // empty.
    const auto set = [&env](const char *name, const QString &value) {
        if (value.isEmpty())
            env.remove(QLatin1String(name));
        else
            env.insert(QLatin1String(name), value);
    };
    set("DKR_SHIM_NOREPLACE", step.refusal);
    set("DKR_SHIM_AT", step.at);
    const auto killAt = [](Kill kill) {
        switch (kill) {
        case Kill::Never:
            break;
        case Kill::AfterLink:
            return QStringLiteral("after-link");
        case Kill::BeforeUnlink:
            return QStringLiteral("before-unlink");
        case Kill::BeforeRename:
            return QStringLiteral("before-rename");
        case Kill::AfterCreate:
            return QStringLiteral("after-create");
        case Kill::StopBeforeRename:
            return QStringLiteral("stop-before-rename");
        case Kill::StopAfterCreate:
            return QStringLiteral("stop-after-create");
        case Kill::BeforeTruncate:
            return QStringLiteral("before-truncate");
        case Kill::InsideWrite:
            return QStringLiteral("inside-write");
        }
        // Kill::Never ends here, and the empty string makes set() remove DKR_SHIM_KILL.
        return QString();
    };
    set("DKR_SHIM_KILL", killAt(step.kill));
    set("DKR_SHIM_TAKE", step.takeName ? QStringLiteral("1") : QString());
    set("DKR_SHIM_MOVE_ONTO_OLD", step.moveOntoOld);
    set("DKR_SHIM_PART", step.kill == Kill::InsideWrite ? QString::number(step.part) : QString());
    return env;
}

} // namespace RenameShim
