#pragma once

#include "CallFlow.h"

namespace Telephony {

// The check-in line (ringdesk.CheckIn): the identified caller's running reservations are
// marked as moved in (SLockStart), and the caller hears until when each holds and where.
class CheckinFlow : public CallFlow
{
public:
    CheckinFlow(VoiceManager &manager, const QString &programDir);

protected:
    void ringDialogue() override;

private:
    void CheckInPerson();
    void checkIn();
};

} // namespace Telephony
