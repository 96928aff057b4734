#pragma once

#include "AnswerFile.h"
#include "CallFlow.h"
#include "SharedFolderFiles.h"

namespace Telephony {

// The call-back line (ringdesk.Callback): at each monitor command it takes one answer of
// the switch interface from the data directory, telephones the person (or the alternate
// number after a failed forwarding), says whether their extension now rings at the desk,
// hangs up and disposes of the answer. It answers no rings.
class CallbackFlow : public CallFlow
{
public:
    CallbackFlow(VoiceManager &manager, const QString &programDir);

    void monitorCommandReceived(const QString &command) override;

private:
    void CheckAnswerFiles();
    void handle(const AnswerFile &answer);
    void PlaceCallback();

    AnswerFile::Kind m_kind = AnswerFile::Kind::None;
    QString m_userExtension;
    QString m_deskExtension;
    QString m_result;
    // The stamps of answers seen ahead of this clock, kept from one command to the next.
    SettleWatch m_answerStamps;
};

} // namespace Telephony
