/*
 * Turns one answer file into one telephone call for each monitor command. The check claims an
 * answer in the judged data folder, reads from it the kind, the two extensions and the result into
 * members, and the dialling step works from those members alone. The answer is disposed of after
 * the call, whether that succeeded or failed, so it is not called twice. Errors in handling an
 * answer are logged inside the check; errors before that end the check and are logged by the
 * command's entry point.
 */
#include "CallbackFlow.h"

#include "Clock.h"
#include "DataFolder.h"
#include "Settings.h"
#include "TeleValue.h"
#include "TelephonySettings.h"
#include "VoiceKit.h"
#include "VoiceLine.h"

#include <QCoreApplication>

namespace Telephony {

namespace {

const QString kCheckIn = QStringLiteral("CHECKIN");
const QString kCheckOut = QStringLiteral("CHECKOUT");

// The result counts as a success in any case of letters ("ok", "Ok"); other text, including the
// default "0", counts as a failed forwarding.
bool isOk(const QString &result)
{
    return result.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0;
}

} // namespace

CallbackFlow::CallbackFlow(VoiceManager &manager, const QString &programDir)
    : CallFlow(manager, Kind::Callback, programDir)
{
}

void CallbackFlow::monitorCommandReceived(const QString &)
{
    // Any command text means "Process".
    try {
        CheckAnswerFiles();
    } catch (const CallError &error) {
        log(errorLine(error, QStringLiteral(" in Sub CheckAnswerFiles")), 1);
    }
}

// Handles at most one answer for each command; further ones wait for the next command.
void CallbackFlow::CheckAnswerFiles()
{
    log(QStringLiteral("Checking"), 5);
    // This is the kind of answer, apart from the base class's kind of line. It is cleared first so
    // that nothing remains from the previous answer.
    m_kind = AnswerFile::Kind::None;
    // The data directory and whom to call come from the settings: nobody is called on what a
    // refused settings file would read as.
    if (!settingsRead()) {
        log(QStringLiteral("Waiting"), 5);
        return;
    }
    // The answers are claimed, renamed and removed in the folder judged, through its descriptor,
    // which stays held until the answer is disposed of.
    const Result<DataFolder> judged = judgedDataFolder();
    if (!judged) {
        log(QStringLiteral("Waiting"), 5);
        return;
    }
    // Names process and line, such as 4321-line2, so that two lines of one process claim under
    // different names. The number is 0 while the object has no line.
    const QString claimer = QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-line")
                            + QString::number(voice() ? voice()->phoneLine() : 0);
    QStringList notes;
    const Result<std::optional<AnswerFile>> claimed =
        AnswerFile::claimNext(judged->folderPath(), claimer, m_answerStamps, Clock::instance().instant(), &notes,
                              judged->shown(judged->folderPath()));
    // The notes are logged before the claim's outcome is looked at, so they reach the trace even
    // when the claim failed.
    for (const QString &note : std::as_const(notes))
        log(judged->shown(note), 4);
    if (!claimed)
        throw CallError::from(claimed.outcome(), QStringLiteral("ringdesk"));
    // An empty optional is no error: there was no answer to take, and the check ends quietly.
    if (claimed->has_value()) {
        const AnswerFile &answer = **claimed;
        if (answer.takenOver())
            log(QStringLiteral("Taken Over ") + answer.name(), 3);
        // Handled once, whatever happens: a bad answer neither stops the ones after it nor
        // has anyone called again for it.
        try {
            handle(answer);
        } catch (const CallError &error) {
            log(errorLine(error, QStringLiteral(" in Sub CheckAnswerFiles")), 1);
            // Hangs up on the line itself: the base class's hangUp() throws when the voice call
            // fails, and a throw from this handler would skip the disposal below.
            if (voice())
                voice()->hangUp();
        }
        if (const Outcome disposed = answer.dispose(); !disposed)
            log(QStringLiteral("Error ") + QString::number(disposed.number()) + QLatin1Char(' ')
                    + judged->shown(disposed.reason()),
                1);
    }
    log(QStringLiteral("Waiting"), 5);
}

// The kind is found by trying the sections in turn: the check-in section wins if its user
// extension is not zero, else the check-out section is read. A missing extension reads as "0" and
// so counts as absent. For example, 0 under CHECKIN and 123 under CHECKOUT gives a check-out for
// 123; zero in both is logged as unrecognized and nobody is called.
void CallbackFlow::handle(const AnswerFile &answer)
{
    log(QStringLiteral("Found ") + answer.name(), 4);
    if (!answer.readable())
        log(QStringLiteral("Unreadable Response ") + answer.name(), 3);
    const auto counts = [](const QString &extension) {
        return ToDouble(extension, QStringLiteral("User Extension")) != 0;
    };
    QString section = kCheckIn;
    m_userExtension = answer.value(kCheckIn, QStringLiteral("User Extension"), QStringLiteral("0"));
    log(QStringLiteral("Extension ") + m_userExtension, 5);
    if (counts(m_userExtension)) {
        m_kind = AnswerFile::Kind::CheckIn;
        log(QStringLiteral("Check In Response "), 5);
    } else {
        section = kCheckOut;
        m_userExtension = answer.value(kCheckOut, QStringLiteral("User Extension"), QStringLiteral("0"));
        if (!counts(m_userExtension)) {
            log(QStringLiteral("Unrecognized Response ") + answer.name(), 3);
            return;
        }
        m_kind = AnswerFile::Kind::CheckOut;
        log(QStringLiteral("Check Out Response "), 5);
    }
    // Both values come from the section that supplied the user extension, so the two sections are
    // never mixed in one call.
    m_deskExtension = answer.value(section, QStringLiteral("Desk Extension"), QStringLiteral("0"));
    log(QStringLiteral("Desk ") + m_deskExtension, 5);
    m_result = answer.value(section, QStringLiteral("Result"), QStringLiteral("0"));
    log(QStringLiteral("Result ") + m_result, 5);
    PlaceCallback();
}

void CallbackFlow::PlaceCallback()
{
    if (m_kind == AnswerFile::Kind::None)
        return;
    QString number = m_userExtension;
    // The alternate settings are read only after a failed result. With result "0", extension 123,
    // Alternate 1 and alternate number 500, the line dials 500 but still spells 123 to whoever
    // answers. Without an alternate number the extension itself is dialled.
    if (!isOk(m_result)
        && settingNumber(TelephonySettings::Callback::Alternate) > 0)
        number = setting(TelephonySettings::Callback::AlternateNumber.key, m_userExtension);

    // A failure of the call request throws; a busy or unanswered number is an ordinary result and
    // is sorted out below.
    const Result<int> called = voice()->call(number);
    if (!called)
        throw CallError::from(called.outcome(), QStringLiteral("Voice"));
    const QString about = number + QStringLiteral(" (User Ext. = ") + m_userExtension + QStringLiteral(" Desk Ext. = ")
                          + m_deskExtension + QLatin1Char(')');
    // What each result of the dial is logged as; results not listed are not logged.
    struct Logged
    {
        int result;
        const char *text;
    };
    static const Logged logged[] = {
        {VoiceKit::vvpBusy, "Busy Signal When Calling "},
        {VoiceKit::vvpCallError, "Error When Calling "},
        {VoiceKit::vvpFax, "Fax Tone When Calling "},
        {VoiceKit::vvpNoDialTone, "No Dial Tone Signal When Calling "},
        {VoiceKit::vvpNoRing, "No Ring When Calling "},
        {VoiceKit::vvpOperatorIntercept, "Operator Intercept When Calling "},
        {VoiceKit::vvpStopped, "Stopped When Calling "},
        {VoiceKit::vvpTimeOut, "Timeout When Calling "},
        {VoiceKit::vvpRuntimeError, "Runtime Error When Calling "},
    };
    // Only a connected call is spoken to. The phrases form one sentence, so their order matters:
    // extension, outcome, ringing or not ringing, desk.
    if (*called == VoiceKit::vvpConnected) {
        log(QStringLiteral("Connected to ") + about, 5);
        play(QStringLiteral("YourExtension"));
        spell(m_userExtension);
        play(isOk(m_result) ? QStringLiteral("IsNow") : QStringLiteral("ReportedError"));
        play(m_kind == AnswerFile::Kind::CheckIn ? QStringLiteral("RingingAt") : QStringLiteral("NotRingingAt"));
        spell(m_deskExtension);
        log(QStringLiteral("Finished Call ") + about, 5);
    }
    for (const Logged &entry : logged) {
        if (entry.result == *called)
            log(QLatin1String(entry.text) + about, 3);
    }
    // Reached for every result of the dial, connected or not; when a step above throws, the
    // caller's handler hangs up instead.
    hangUp();
}

} // namespace Telephony
