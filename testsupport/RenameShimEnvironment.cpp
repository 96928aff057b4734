#include "RenameShimEnvironment.h"

namespace RenameShim {

QProcessEnvironment environment(const Step &step)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DESKORA_BUILD_DIR "/tests/libdeskora_renameshim.so"));
    // A sanitized program wants its runtime first among the libraries; the shim comes first.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    const auto set = [&env](const char *name, const QString &value) {
        if (value.isEmpty())
            env.remove(QLatin1String(name));
        else
            env.insert(QLatin1String(name), value);
    };
    set("DKR_SHIM_NOREPLACE", step.refusal);
    set("DKR_SHIM_AT", step.at);
    set("DKR_SHIM_KILL", step.kill == Kill::AfterLink      ? QStringLiteral("after-link")
                         : step.kill == Kill::BeforeUnlink ? QStringLiteral("before-unlink")
                                                           : QString());
    set("DKR_SHIM_TAKE", step.takeName ? QStringLiteral("1") : QString());
    set("DKR_SHIM_MOVE_ONTO_OLD", step.moveOntoOld);
    return env;
}

} // namespace RenameShim
