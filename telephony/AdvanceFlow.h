#pragma once

#include "CallFlow.h"
#include "DisplayEntry.h"

#include <QList>

#include <memory>

class SearchProfileList;

namespace Telephony {

// The advance-reservation line (ringdesk.Advance): the identified caller hears the list of
// their reservations that have not ended, numbered from 1, and may add one (searched
// through their search profiles), change one, delete one, hear the list again or hang up.
// Only the caller's own reservations are touched, and never a permanent one; desks and
// offices (numbers above 256) may be changed and deleted, shared rooms only listed.
class AdvanceFlow : public CallFlow
{
public:
    AdvanceFlow(VoiceManager &manager, const QString &programDir);
    ~AdvanceFlow() override;

    const QList<DisplayEntry> &ReservationList() const { return m_list; }
    bool AllowAdd() const { return m_allowAdd; }
    bool AllowChange() const { return m_allowChange; }
    bool AllowDelete() const { return m_allowDelete; }

protected:
    void ringDialogue() override;
    void afterIdentified() override;
    void identificationFailed(const CallError &error) override;

private:
    void BuildReservationList();
    void PlayList();
    void playList();
    void deleteReservation();
    void NewReservation();
    void runAdd();
    void ChangeReservation();
    void runChange();
    void changeRunning(const DisplayEntry &entry);
    void changeFuture(const DisplayEntry &entry);

    // Loads the entry's reservation into the working record: false after "CouldNotFind"
    // when it is gone, or "NotValid" when it is no longer the caller's own or has become
    // permanent.
    bool loadOwn(const DisplayEntry &entry, bool *missing);
    // The failure handling of the add, the change and the list: stop the line, write the
    // error line with `label`, play "Error".
    void stepFailed(const CallError &error, const QString &label);
    // An hour keyed after `question`; above 23 counts as 0.
    int keyedHour(const QString &question);
    bool hoursAsked();
    // "Confirm", the period, and the room unless room names are off.
    void confirmPeriod();
    SearchProfileList &profiles();

    QList<DisplayEntry> m_list;
    bool m_allowAdd = false;
    bool m_allowChange = false;
    bool m_allowDelete = false;
    std::unique_ptr<SearchProfileList> m_profiles;
};

} // namespace Telephony
