/*
 * Opens the port once, then tries the set-up until it succeeds or the attempts run out, logging a
 * line for each failure. A failed open is final and is not retried. On success the port stays open
 * and closing it falls to the caller.
 */
#include "AdaptorStartup.h"

#include "AdaptorResult.h"
#include "CallHopLog.h"
#include "McaAdaptor.h"

namespace {
// For step "Initialize MCA" and number 8012 this gives "Initialize MCA: Error 8012: " and then
// that number's text. Unknown is 0 and has no error to name, so run words it separately.
QString errorText(const QString &step, int number)
{
    return step + QStringLiteral(": Error ") + QString::number(number) + QStringLiteral(": ")
           + AdaptorResult::text(number);
}
} // namespace

bool AdaptorStartup::run(McaAdaptor &adaptor, CallHopLog &log)
{
    const int opened = adaptor.OpenPort();
    if (opened != AdaptorResult::Done) {
        QString line = opened == AdaptorResult::Unknown ? QStringLiteral("Initialize Com: unknown error.")
                                                        : errorText(QStringLiteral("Initialize Com"), opened);
        // The number alone leaves the reader guessing which port and why (not in the port's
        // group, no such device, held by another program): the line names both.
        if (!adaptor.refusal().isEmpty())
            line += QStringLiteral(" (") + adaptor.device() + QStringLiteral(": ") + adaptor.refusal() + QLatin1Char(')');
        log.PostMessage(line);
        return false;
    }
    for (int attempt = 1; attempt <= SetupAttempts; ++attempt) {
        const int result = adaptor.InitAdapter();
        if (result == AdaptorResult::Done)
            return true;
        log.PostMessage(result == AdaptorResult::Unknown
                            ? QStringLiteral("Initialize MCA: Unknown problem. Check telephone, cables, MCA settings "
                                             "and MCA power supply.")
                            : errorText(QStringLiteral("Initialize MCA"), result));
    }
    log.PostMessage(QStringLiteral("Could not Initialize MCA after 5 tries"));
    // The caller gets only false and returns without closing, so the port opened above has to be
    // closed here.
    adaptor.ClosePort();
    return false;
}
