/*
 * Leads a call on the immediate line from the ring to endCall: it greets, checks the hours of
 * service, identifies the caller, finds the keyed room and hands over to MakeReservation. The
 * steps share m_room, where 0 means that there is no room to book. IdentifyRoom reports its own
 * errors and leaves a number there only for a room that passed the event-type check, so
 * ringDialogue has nothing but m_room to look at.
 */
#include "ImmediateFlow.h"

#include "Database.h"
#include "TeleValue.h"
#include "TelephonySettings.h"
#include "VoiceLine.h"

#include <QFileInfo>

namespace Telephony {

ImmediateFlow::ImmediateFlow(VoiceManager &manager, const QString &programDir)
    : CallFlow(manager, Kind::Immediate, programDir)
{
}

void ImmediateFlow::ringDialogue()
{
    log(QStringLiteral("Ring Detected"), 5);
    pickUp();
    log(QStringLiteral("Playing Greeting"), 5);
    queue(QStringLiteral("ImmediateGreet"));
    // When beginCall returns false the dialogue stops at once and does not reach the endCall
    // below.
    if (!beginCall(TelephonySettings::Immediate::Service))
        return;
    if (!InitPerson()) {
        log(QStringLiteral("No Person Found"), 5);
    } else {
        IdentifyRoom();
        if (m_room == 0) {
            log(QStringLiteral("No Room Found"), 5);
        } else {
            log(QStringLiteral("Ready to Make Reservation"), 5);
            MakeReservation();
        }
    }
    // nRoom() reports 0 between calls; m_roomName keeps its last value.
    m_room = 0;
    endCall(QStringLiteral("Waiting for Call"), userParam(), 5);
}

// The file is named last name first, then first name, the order in which speakHolder later looks a
// holder's recording up.
void ImmediateFlow::afterIdentified()
{
    if (settingNumber(TelephonySettings::Immediate::Record) != 1) {
        log(QStringLiteral("Recording Names Not Enabled"), 5);
        return;
    }
    log(QStringLiteral("Recording Names Enabled"), 5);
    const QString path = soundPath(caller().LastName() + caller().FirstName(), QStringLiteral(".vox"));
    // A name of which no safe file name is left cannot be recorded; one recording per
    // person, never replaced.
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    log(QStringLiteral("Recording") + caller().ProperName(), 5);
    play(QStringLiteral("RecordName"));
    // These options must be set before recordFile, the call that makes the recording.
    voice()->setRecordBeep(true);
    voice()->setRecordGain(true);
    voice()->setMaxSilence(2);
    voice()->setMaxNonSilence(5);
    check(voice()->recordFile(path), QStringLiteral("Voice"));
}

// Gives three tries to key a room, then lets it stand only if AssetEvent links it to TSH. A row
// found sets m_room, which also ends the loop.
void ImmediateFlow::IdentifyRoom()
{
    m_room = 0;
    try {
        for (int attempt = 1; attempt <= 3 && m_room == 0; ++attempt) {
            // Prompt, column and statement all follow this one reading, so they agree within a
            // try.
            const bool byName =
                settingNumber(TelephonySettings::Immediate::RoomID) == 0;
            play(byName ? QStringLiteral("EnterRoom") : QStringLiteral("EnterRmExt"));
            const QString keys = getDigits(10, QStringLiteral("#-"));
            const QString column = byName ? QStringLiteral("Name") : QStringLiteral("DefaultExtension");
            log(QStringLiteral("Executing: Select * from Asset where ") + column + QStringLiteral(" = \"") + keys
                    + QLatin1Char('"'),
                5);
            // The keyed text enters the statement only as the bound :v; the text logged above is
            // not the statement run. COLLATE BINARY makes the extension match exactly, letter case
            // included.
            const QString sql = byName ? QStringLiteral("SELECT AssetID, Name FROM Asset WHERE Name = :v")
                                       : QStringLiteral("SELECT AssetID, Name FROM Asset WHERE DefaultExtension = :v "
                                                        "COLLATE BINARY");
            const Result<DbRows> found = db().query(sql, {{QStringLiteral("v"), keys}});
            if (!found)
                throw CallError::from(found.outcome(), QStringLiteral("Database"));
            const DbRows &rows = *found;
            if (rows.isEmpty()) {
                log(QStringLiteral("No Asset Record Found"), 5);
                play(QStringLiteral("NotValid"));
                // m_room is still 0, so the loop goes on until the third try is used up.
                continue;
            }
            if (rows.first().isNull(QStringLiteral("Name")))
                throw CallError{94, QStringLiteral("Invalid use of Null (Name of asset ") + rows.first().text(QStringLiteral("AssetID")) + QLatin1Char(')'),
                                QStringLiteral("ringdesk")};
            // An AssetID above 32767 throws the overflow error, which the catch below reports.
            m_room = ToInt16(rows.first().text(QStringLiteral("AssetID")), QStringLiteral("AssetID"));
            m_roomName = rows.first().text(QStringLiteral("Name"));
        }
        if (m_room == 0)
            return;
        queue(QStringLiteral("ThankYou"));
        log(QStringLiteral("Executing: Select * from AssetEvent where AssetID = ") + QString::number(m_room)
                + QStringLiteral(" and EventType = \"TSH\""),
            5);
        const Result<DbRows> events = db().query(
            QStringLiteral("SELECT AssetID FROM AssetEvent WHERE AssetID = :id AND EventType = 'TSH'"), {{QStringLiteral("id"), m_room}});
        if (!events)
            throw CallError::from(events.outcome(), QStringLiteral("Database"));
        if (!events->isEmpty())
            return;
        log(QStringLiteral("Not Found, not a TSH Room "), 5);
        speakRoomName(m_roomName);
        play(QStringLiteral("NoSelfRes"));
        // ringDialogue tests m_room, so clearing it is what keeps an unlinked room from being
        // booked.
        m_room = 0;
    } catch (const CallError &error) {
        play(QStringLiteral("Error"));
        log(errorLine(error, QStringLiteral(" in Sub IdentifyRoom")), 3);
        forgetCaller();
        // No reservation is made for a room whose check failed half-way, nor for the
        // caller just forgotten.
        m_room = 0;
    }
}

} // namespace Telephony
