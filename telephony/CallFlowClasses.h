#pragma once

#include <QString>

class VoiceService;

namespace Telephony {

// Registers ringdesk's four creatable classes with the voice service under their program
// identifiers "ringdesk.Immediate", "ringdesk.Advance", "ringdesk.Checkin" and
// "ringdesk.Callback" (compared without regard to case: "ringdesk.CheckIn" is the check-in
// class). Their prompt files and recordings lie in `programDir`.
void RegisterCallFlows(VoiceService &service, const QString &programDir);

} // namespace Telephony
