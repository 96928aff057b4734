#pragma once

#include "CallFlow.h"

class DbRow;

namespace Telephony {

// The immediate-reservation line (ringdesk.Immediate): the caller identifies themself,
// names a room that may be booked by telephone (linked to event type "TSH") and books it
// from now, extends their own running booking of it, or ends other callers' telephone
// bookings of it that are no longer protected.
class ImmediateFlow : public CallFlow
{
public:
    ImmediateFlow(VoiceManager &manager, const QString &programDir);

    int nRoom() const { return m_room; }
    QString strRoomName() const { return m_roomName; }

protected:
    void ringDialogue() override;
    void afterIdentified() override;

private:
    void IdentifyRoom();
    void MakeReservation();
    void makeReservation();
    void extendOwn(const DbRow &row);
    bool bump(const DbRow &row);
    void addNew(const QDateTime &end);
    void confirm();
    void speakHolder(const DbRow &row);

    int m_room = 0;
    QString m_roomName;
};

} // namespace Telephony
