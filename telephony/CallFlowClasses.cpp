/*
 * Registers one factory per call flow with the voice service; a factory builds a new flow for the
 * voice manager handed to it.
 */
#include "CallFlowClasses.h"

#include "AdvanceFlow.h"
#include "CallbackFlow.h"
#include "CheckinFlow.h"
#include "ImmediateFlow.h"
#include "VoiceService.h"

namespace Telephony {

namespace {

// `kind` only chooses the identifier; the object's own kind comes from its constructor, so the two
// must agree. The factory keeps a copy of `programDir`.
template<typename Flow>
void registerFlow(VoiceService &service, CallFlow::Kind kind, const QString &programDir)
{
    service.registerClass(QStringLiteral("ringdesk.") + CallFlow::className(kind),
                          [programDir](VoiceManager &manager) { return std::make_unique<Flow>(manager, programDir); });
}

} // namespace

void RegisterCallFlows(VoiceService &service, const QString &programDir)
{
    registerFlow<ImmediateFlow>(service, CallFlow::Kind::Immediate, programDir);
    registerFlow<AdvanceFlow>(service, CallFlow::Kind::Advance, programDir);
    registerFlow<CheckinFlow>(service, CallFlow::Kind::Checkin, programDir);
    registerFlow<CallbackFlow>(service, CallFlow::Kind::Callback, programDir);
}

} // namespace Telephony
