/*
 * Plays a telephone line in memory: a test or call script queues the caller's keys, silences,
 * hang-ups and dialling results, and the digit, play and dial operations use them up. What would
 * be heard goes as words into a transcript and in short form into the list of things played. An
 * error set from outside waits in m_pendingError until an operation collects it through
 * takeError(). call() can be made to wait by holdNextCall(), until releaseCall(), stop() or
 * setError() is called from another thread. The mutex covers that wait, not the script or the
 * record.
 */
#include "SimulatedLine.h"

#include "NativePath.h"
#include "ProcessLived.h"
#include "SiteFile.h"
#include "SpokenText.h"
#include "VoiceKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

Outcome lineError(int code, const QString &text)
{
    return Outcome::failed(text, code);
}

} // namespace

void SimulatedLine::addKeys(const QString &keys)
{
    m_answers.append({Answer::Keys, keys});
}

void SimulatedLine::addSilence()
{
    m_answers.append({Answer::Silence, QString()});
}

void SimulatedLine::addHangUp()
{
    m_answers.append({Answer::HangUp, QString()});
}

// The name is folded here because phrase() compares folded names. An occurrence of 2 drops the
// call at the second play since pickUp() last cleared the counts; anything below 1 is taken as 1.
void SimulatedLine::hangUpAtPhrase(const QString &phrase, int occurrence)
{
    m_hangUps.append({phrase.toCaseFolded(), qMax(1, occurrence)});
}

// Unlike a scripted hang-up, an action is not used up: it runs at each play of its phrase, queued
// or not, on the thread that plays it.
void SimulatedLine::atPhrase(const QString &phrase, std::function<void()> action)
{
    m_actions.append({phrase.toCaseFolded(), std::move(action)});
}

void SimulatedLine::addCallResult(int result)
{
    m_callResults.append(result);
}

// Holds one call only. Clearing m_released keeps a release left from earlier from ending the new
// hold at once.
void SimulatedLine::holdNextCall()
{
    QMutexLocker lock(&m_holdMutex);
    m_holdNext = true;
    m_released = false;
}

// A release that comes after holdNextCall() but before call() still counts: call() finds
// m_released set and does not wait.
void SimulatedLine::releaseCall()
{
    QMutexLocker lock(&m_holdMutex);
    m_released = true;
    m_holdWake.wakeAll();
}

// The code is set under the mutex, so a held call cannot miss it between testing its condition and
// going to sleep. With no call held, the next takeError() reports it.
void SimulatedLine::setError(int code)
{
    QMutexLocker lock(&m_holdMutex);
    m_pendingError = code;
    m_holdWake.wakeAll();
}

// Steps are added as their lines are read, so those before a bad line stay in the script when this
// fails. They join what was added before; nothing is cleared first.
Outcome SimulatedLine::loadScript(const QString &text)
{
    static const ProcessLived<const QHash<QString, int>> results(
        new QHash<QString, int>{{QStringLiteral("connected"), VoiceKit::vvpConnected},
                                {QStringLiteral("busy"), VoiceKit::vvpBusy},
                                {QStringLiteral("noanswer"), VoiceKit::vvpNoAnswer},
                                {QStringLiteral("noring"), VoiceKit::vvpNoRing},
                                {QStringLiteral("timeout"), VoiceKit::vvpTimeOut},
                                {QStringLiteral("fax"), VoiceKit::vvpFax},
                                {QStringLiteral("nodialtone"), VoiceKit::vvpNoDialTone},
                                {QStringLiteral("error"), VoiceKit::vvpCallError}});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).section(QLatin1Char('#'), 0, 0).simplified();
        // "keys" keeps its "#": the comment sign inside a key entry is the terminating key.
        const QString raw = lines.at(i).simplified();
        // "keys 12# note" adds "12#": the entry ends at the first space, not at the "#". The word
        // "keys" alone has no space after it here, so it falls through and is refused as no step.
        if (raw.startsWith(QLatin1String("keys "), Qt::CaseInsensitive)) {
            addKeys(raw.mid(5).section(QLatin1Char(' '), 0, 0));
            continue;
        }
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(QLatin1Char(' '));
        const QString step = words.first().toLower();
        bool ok = true;
        if (step == QLatin1String("silence") && words.size() == 1) {
            addSilence();
        } else if (step == QLatin1String("hangup") && words.size() == 1) {
            addHangUp();
        } else if (step == QLatin1String("hangup-at") && (words.size() == 2 || words.size() == 3)) {
            // The phrase must be a single word, as the line is split at spaces: "hangup-at main
            // menu 2" has four words and is refused.
            const int occurrence = words.size() == 3 ? words.at(2).toInt(&ok) : 1;
            if (ok && occurrence > 0)
                hangUpAtPhrase(words.at(1), occurrence);
            else
                ok = false;
        } else if (step == QLatin1String("call-result") && words.size() == 2) {
            const QString value = words.at(1).toLower();
            int result = results->value(value, 0);
            // A word that is no known name must be a number, so "call-result 7" queues 7 while
            // "call-result maybe" clears ok and fails the line.
            if (!results->contains(value))
                result = value.toInt(&ok);
            if (ok)
                addCallResult(result);
        } else {
            ok = false;
        }
        if (!ok)
            return Outcome::failed(QStringLiteral("Line %1 of the call script is not a step: %2").arg(i + 1).arg(line));
    }
    return Outcome::done();
}

void SimulatedLine::ring()
{
    m_transcript << QStringLiteral("(the telephone rings on line %1)").arg(m_phoneLine);
    raiseRing();
}

void SimulatedLine::dropLine()
{
    callerHangsUp();
}

// Empties only what was recorded. The remaining script, the phrase counts and the loaded prompt
// files stay.
void SimulatedLine::clearRecord()
{
    m_transcript.clear();
    m_played.clear();
    m_dialled.clear();
}

void SimulatedLine::setSystemVoiceFile(const QString &path)
{
    m_systemVoiceFile = path;
    // A missing system file leaves the built-in words; Initialize reports it.
    m_system.load(path);
}

int SimulatedLine::status() const
{
    return m_offHook ? VoiceKit::vvpBusyLine : VoiceKit::vvpIdle;
}

Outcome SimulatedLine::initialize()
{
    return Outcome::done();
}

// Phrase counts start again here, so scripted occurrences are counted from this pick-up. An error
// already pending makes the pick-up fail, yet the line is off hook by then and needs hangUp() to
// become idle.
Outcome SimulatedLine::pickUp()
{
    m_offHook = true;
    m_dropped = false;
    ++m_pickUps;
    m_phraseCounts.clear();
    m_transcript << QStringLiteral("(the line answers)");
    return takeError();
}

Outcome SimulatedLine::hangUp()
{
    if (m_offHook)
        m_transcript << QStringLiteral("(the line hangs up)");
    m_offHook = false;
    // A drop that arrived while nothing waited ends with the call.
    m_pendingError = 0;
    return Outcome::done();
}

// Only a call that is waiting now is stopped. Without one the request is not remembered, so it
// cannot cancel a later call.
Outcome SimulatedLine::stop()
{
    QMutexLocker lock(&m_holdMutex);
    if (m_callWaiting) {
        m_stopRequested = true;
        m_holdWake.wakeAll();
    }
    return Outcome::done();
}

// Collecting an error clears it, so each one fails a single operation.
Outcome SimulatedLine::takeError()
{
    // Taken at once: another thread may set the next one meanwhile.
    const int code = m_pendingError.exchange(0);
    if (code == 0)
        return Outcome::done();
    return lineError(code, code == VoiceKit::vvpLineDropped ? QStringLiteral("Line dropped")
                                                            : QStringLiteral("Voice error"));
}

// A play after the caller has gone is still recorded, marked in the transcript as heard by nobody,
// so a test can see that the program went on speaking.
void SimulatedLine::hear(const QString &compact, const QString &spoken)
{
    m_played << compact;
    m_transcript << (m_dropped ? QStringLiteral("(to nobody) ") : QString()) + spoken;
}

// Only the first drop counts until pickUp() or call() starts anew. m_dropped is set before the
// drop is raised, so code that calls back into the line already finds the caller gone.
void SimulatedLine::callerHangsUp()
{
    if (m_dropped)
        return;
    m_dropped = true;
    m_transcript << QStringLiteral("(the caller hangs up)");
    raiseLineDropped();
}

// A file is read once per line and then kept, so later changes on disk are not seen. A failed load
// is not kept and is tried again next time. The pointer leads into the table and holds only until
// another file is added.
const PromptFile *SimulatedLine::promptFile(const QString &path, Outcome *failure)
{
    auto found = m_promptFiles.find(path);
    if (found == m_promptFiles.end()) {
        PromptFile file;
        const Outcome loaded = file.load(path);
        if (!loaded) {
            *failure = loaded;
            return nullptr;
        }
        found = m_promptFiles.insert(path, file);
    }
    return &found.value();
}

// The order matters: the play is recorded and counted, then its actions run, then a scripted
// hang-up may fire, and last the pending error is collected. An error set by an action or during
// the hang-up is thus returned by this same play.
Outcome SimulatedLine::phrase(const QString &file, const QString &name, bool queued)
{
    Outcome failure;
    const PromptFile *prompts = promptFile(file, &failure);
    if (!prompts)
        return failure;
    if (!prompts->contains(name))
        return lineError(VoiceKit::vvpPhraseNotFound,
                         QStringLiteral("Phrase ") + name + QStringLiteral(" not found in ") + file);
    const PromptFile::Phrase found = prompts->phrase(name);
    hear(found.name, quoted(found.text) + QStringLiteral("  [") + found.name
                         + (queued ? QStringLiteral(", queued]") : QStringLiteral("]")));
    const QString key = name.toCaseFolded();
    const int count = ++m_phraseCounts[key];
    for (const auto &[phraseKey, action] : std::as_const(m_actions)) {
        if (phraseKey == key)
            action();
    }
    // Tested after the actions, since one of them may have dropped the line. Queued plays raise
    // the count too, but a hang-up fires only at an unqueued play whose count is exactly the
    // scripted one.
    if (!m_dropped && !queued) {
        // Each scripted hang-up ends one call: the next call goes on.
        for (qsizetype i = 0; i < m_hangUps.size(); ++i) {
            if (m_hangUps.at(i).phrase == key && m_hangUps.at(i).occurrence == count) {
                // Removed before the drop is raised, and the loop ends after it, so two equal
                // entries serve two calls and the index is not used on a changed list.
                m_hangUps.removeAt(i);
                callerHangsUp();
                break;
            }
        }
    }
    return takeError();
}

// A pending error or a dropped line returns before an answer is taken, leaving the script for the
// next call. An empty script counts as silence.
Result<QString> SimulatedLine::getDigits(int maxDigits, const QString &termDigits)
{
    if (const Outcome error = takeError(); !error)
        return error;
    if (m_dropped)
        return QString();
    const Answer answer = m_answers.isEmpty() ? Answer{Answer::Silence, QString()} : m_answers.takeFirst();
    if (answer.kind == Answer::HangUp) {
        callerHangsUp();
        const Outcome error = takeError();
        if (!error)
            return error;
        return QString();
    }
    if (answer.kind == Answer::Silence) {
        m_transcript << QStringLiteral("(the caller keys nothing)");
        return QString();
    }
    QString keys;
    // Keys "2201#" with "#" as terminator give "2201"; with maxDigits 3 they give "220". The
    // terminator is not returned, and keys left over are discarded rather than kept for the next
    // entry. A maxDigits of 0 or less sets no limit.
    for (const QChar key : answer.keys) {
        if (!termDigits.isEmpty() && termDigits.contains(key))
            break;
        keys += key;
        if (maxDigits > 0 && keys.size() >= maxDigits)
            break;
    }
    m_transcript << QStringLiteral("(the caller keys ") + answer.keys + QLatin1Char(')');
    return keys;
}

Outcome SimulatedLine::playIndexedFile(const QString &file, const QString &phrase)
{
    return this->phrase(file, phrase, false);
}

Outcome SimulatedLine::playStringQ(const QString &value)
{
    // "<file>|I|'<phrase>'"
    static const ProcessLived<const QRegularExpression> voiceString(
        new QRegularExpression(QStringLiteral("^(.*)\\|I\\|'([^']*)'$")));
    // The phrase may hold no apostrophe: a value such as "a.vap|I|'don't'" does not match and is
    // refused.
    const QRegularExpressionMatch match = voiceString->match(value);
    if (!match.hasMatch())
        return lineError(VoiceKit::vvpPhraseNotFound, QStringLiteral("Not a voice string: ") + value);
    return phrase(match.captured(1), match.captured(2), true);
}

// Only the file's presence is checked; its sound is not read. The record keeps the bare file name,
// so it does not depend on the folder.
Outcome SimulatedLine::playFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return lineError(VoiceKit::vvpFileError, QStringLiteral("Sound file ") + path + QStringLiteral(" not found"));
    hear(QStringLiteral("file:") + info.fileName(), QStringLiteral("(recording ") + info.fileName() + QLatin1Char(')'));
    return takeError();
}

Outcome SimulatedLine::playCharacters(const QString &text)
{
    hear(QStringLiteral("spell:") + text, SpokenText(&m_system).characters(text) + QStringLiteral("  [spelled]"));
    return takeError();
}

Outcome SimulatedLine::playDate(const QString &value, const QString &format)
{
    const QString spoken = SpokenText(&m_system).date(value, format);
    if (spoken.isEmpty())
        return lineError(VoiceKit::vvpCallError, QStringLiteral("Not a date: ") + value);
    const QStringList parts = value.simplified().split(QLatin1Char(' '));
    // "Wed Dec 16 09:14:00 2026" becomes "2026-Dec-16 09:14". Taking the fifth word relies on
    // date() having returned nothing for shorter values.
    const QString stamp = parts.at(4) + QLatin1Char('-') + parts.at(1) + QLatin1Char('-') + parts.at(2)
                          + QLatin1Char(' ') + parts.at(3).left(5);
    hear(QStringLiteral("date:") + format + QLatin1Char(' ') + stamp, spoken + QStringLiteral("  [date]"));
    return takeError();
}

Outcome SimulatedLine::playNumber(const QString &value)
{
    hear(QStringLiteral("number:") + value, SpokenText(&m_system).number(value) + QStringLiteral("  [number]"));
    return takeError();
}

Outcome SimulatedLine::recordFile(const QString &path)
{
    // Never an existing file, nor a link planted at its name. The recording is the site's, as
    // a new file of its folder is, but a person saying their name is for nobody else.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          SiteFile::creationMode(SiteFile::Others::Nothing));
    if (fd < 0)
        return lineError(VoiceKit::vvpFileError, QStringLiteral("Cannot record into ") + path + QStringLiteral(": ")
                                                     + SystemErrorText(errno));
    SiteFile::madeNew(fd, native, SiteFile::Others::Nothing);
    QFile file;
    // Once opened, the QFile owns the descriptor and closes it; if opening fails, it is still ours
    // to close.
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        file.write("simulated recording\n");
    else
        ::close(fd);
    file.close();
    m_transcript << QStringLiteral("(the caller's voice is recorded into ") + QFileInfo(path).fileName()
                        + QLatin1Char(')');
    return takeError();
}

// An error pending beforehand fails the call before a scripted result is used up or the number is
// recorded. One that arrives during the wait fails it after both, and the line stays off hook
// until hangUp().
Result<int> SimulatedLine::call(const QString &dialString)
{
    if (const Outcome error = takeError(); !error)
        return error;
    int result = m_callResults.isEmpty() ? VoiceKit::vvpConnected : m_callResults.takeFirst();
    m_dialled << dialString;
    m_offHook = true;
    m_dropped = false;
    {
        QMutexLocker lock(&m_holdMutex);
        if (m_holdNext) {
            m_holdNext = false;
            // A stop meant for an earlier call must not end this one.
            m_stopRequested = false;
            m_callWaiting = true;
            // The wait lets go of the mutex, so the other thread can set its flag. The loop tests
            // again after each wake, as a wake alone does not prove that a flag was set.
            while (!m_released && !m_stopRequested && m_pendingError == 0)
                m_holdWake.wait(&m_holdMutex);
            m_callWaiting = false;
            // The release is used up here, and a stop outranks it when both have arrived.
            m_released = false;
            if (m_stopRequested)
                result = VoiceKit::vvpStopped;
            m_stopRequested = false;
        }
    }
    // An error outranks the stop and the scripted result. It was left pending by the wait and is
    // collected here.
    if (const Outcome error = takeError(); !error) {
        m_transcript << QStringLiteral("(the line dials %1: %2)").arg(dialString, error.reason());
        return error;
    }
    m_transcript << QStringLiteral("(the line dials %1: result %2)").arg(dialString).arg(result);
    return result;
}
